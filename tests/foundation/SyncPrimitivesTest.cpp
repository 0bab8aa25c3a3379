/*
 * Tests the threading and time helpers: Monitor, Mutex, SyncQueue, ThreadLocalSlot and the
 * millisecond clock. Other threads are joined before the results they set are checked. The clock
 * cases check that millisecond counts wrap modulo 2^32 and that unsigned differences stay right
 * across the wrap.
 */
#include "foundation/Clock.h"
#include "foundation/Monitor.h"
#include "foundation/ThreadLocalSlot.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Both waits report true, the second one even though it only times out.
TEST(MonitorTest, ANotifyBeforeTheWaitIsKept)
{
    Monitor monitor;
    monitor.lock();
    monitor.notify();
    // Would block for ever if the early notify were dropped.
    EXPECT_TRUE(monitor.wait(Monitor::Forever));
    // The event reset itself: this wait runs to its timeout, lock held.
    EXPECT_TRUE(monitor.wait(5));
    monitor.unlock();
}

// A second thread cannot take either lock while this thread holds it. The holder can take mutex
// again and must then unlock it twice.
TEST(MonitorTest, TryLockFailsOnlyWhileAnotherThreadHoldsTheLock)
{
    Monitor monitor;
    Mutex mutex;
    monitor.lock();
    mutex.lock();
    bool monitor_taken = true, mutex_taken = true;
    std::thread([&] {
        monitor_taken = tryLockMutex(monitor);
        mutex_taken = tryLockMutex(mutex);
    }).join();
    EXPECT_FALSE(monitor_taken);
    EXPECT_FALSE(mutex_taken);
    // The log's mutex is re-entered by the thread that holds it.
    EXPECT_TRUE(tryLockMutex(mutex));
    mutex.unlock();
    mutex.unlock();
    monitor.unlock();
    EXPECT_TRUE(tryLockMutex(monitor));
    monitor.unlock();
}

// Items put before the consumer starts are kept and taken in put order. Afterwards the queue is
// empty and tryTake returns nullptr.
TEST(SyncQueueTest, TwoPutsBeforeTheConsumerWaitsAreBothTaken)
{
    SyncQueue<int> queue;
    int a = 1, b = 2;
    queue.put(&a);
    queue.put(&b);
    std::vector<int*> taken;
    std::thread consumer([&] {
        taken.push_back(queue.take());
        taken.push_back(queue.take());
    });
    consumer.join();
    EXPECT_EQ(taken, (std::vector<int*>{&a, &b}));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(queue.tryTake(), nullptr);
}

TEST(SyncQueueTest, AConsumerReceivesEveryItemInOrder)
{
    constexpr int kItems = 2000;
    std::vector<int> values(kItems);
    SyncQueue<int> queue;
    std::vector<int> received;
    std::thread consumer([&] {
        while (int* item = queue.take())
            received.push_back(*item);
    });
    for (int i = 0; i < kItems; ++i) {
        values[i] = i;
        queue.put(&values[i]);
    }
    // A null item ends the consumer's loop; take hands it back like any other item.
    queue.put(nullptr);
    consumer.join();
    ASSERT_EQ(received.size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
        ASSERT_EQ(received[i], i);
}

// A new thread sees nullptr in the slot, and its own set does not change the value this thread
// stored.
TEST(ThreadLocalSlotTest, EachThreadSeesOnlyItsOwnValue)
{
    ThreadLocalSlot slot;
    ASSERT_TRUE(slot.isValid());
    int mine = 0, theirs = 0;
    EXPECT_EQ(slot.get(), nullptr);
    slot.set(&mine);
    void* seen_before = &mine;
    void* seen_after = nullptr;
    std::thread([&] {
        seen_before = slot.get();
        slot.set(&theirs);
        seen_after = slot.get();
    }).join();
    EXPECT_EQ(seen_before, nullptr);
    EXPECT_EQ(seen_after, &theirs);
    EXPECT_EQ(slot.get(), &mine);
}

TEST(ClockTest, MillisecondsWrapAndDifferencesSurviveTheWrap)
{
    struct Case {
        std::int64_t seconds, nanoseconds;
        std::uint32_t millis;
    };
    // Each count is seconds*1000 plus whole milliseconds of the nanoseconds, modulo 2^32. For
    // example, 4294967 s and 295999999 ns give 4294967295, the largest value, and one more
    // millisecond wraps to 0.
    const Case cases[] = {
        {0, 0, 0u},
        {1, 999999999, 1999u},
        {4294967, 295999999, 4294967295u},
        {4294967, 296000000, 0u},
        {4294967 * 3 + 1, 0, static_cast<std::uint32_t>((4294967ull * 3 + 1) * 1000)},
        {9223372036854775LL, 807000000, static_cast<std::uint32_t>(9223372036854775807ull)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monotonicMillis(c.seconds, c.nanoseconds), c.millis) << c.seconds;

    // These give 4294967290 ms and, after the wrap, 4 ms; the unsigned difference is still 10.
    const std::uint32_t before = monotonicMillis(4294967, 290000000);
    const std::uint32_t after = monotonicMillis(4294967, 300000000);
    EXPECT_EQ(static_cast<std::uint32_t>(after - before), 10u);
}

TEST(ClockTest, SleepingLastsAtLeastItsTime)
{
    // Unsigned subtraction keeps the elapsed time right even if the clock wraps during the sleep.
    const std::uint32_t start = currentMillis();
    sleepMillis(20);
    EXPECT_GE(static_cast<std::uint32_t>(currentMillis() - start), 20u);
    // Zero and negative durations just return.
    sleepMillis(0);
    sleepMillis(-5);
}

TEST(ClockTest, SleepingUntilADeadlineEndsInOrAfterItsMillisecond)
{
    const std::uint32_t deadline = currentMillis() + 20;
    sleepUntilMillis(deadline);
    // Read as signed, the difference is 0 or more once the deadline's millisecond has been
    // reached.
    EXPECT_GE(static_cast<std::int32_t>(currentMillis() - deadline), 0);
    // Past deadlines, one just behind and one far behind (read across the
    // clock's wrap), return at once rather than sleeping for ages.
    sleepUntilMillis(currentMillis() - 1);
    sleepUntilMillis(currentMillis() - 0x7FFFFFFFu);
}

}  // namespace
