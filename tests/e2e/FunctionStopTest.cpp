// A stop at a function's entry holds the program after exactly that many
// entries while signals arrive, and the signals still reach the program.
// The traced program is a child forked from this one, which runs a loop of
// calls: this test's own file names the functions.

#include "FunctionStop.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <new>
#include <string>
#include <thread>

#include "GameRun.h"

// The functions the child calls in its loop, found by the stop by name.
extern "C" __attribute__((noinline)) void e2eCountedCall()
{
    asm volatile("");
}

#if defined(__x86_64__)
// Reads the word its argument points to, as its first instruction: given a
// page no one may read, it faults before anything else.
asm(R"(
    .text
    .globl e2eFaultingCall
    .type e2eFaultingCall, @function
e2eFaultingCall:
    movq (%rdi), %rax
    ret
    .size e2eFaultingCall, . - e2eFaultingCall
)");
extern "C" long e2eFaultingCall(const long* word);
#endif

namespace {

constexpr int kEntries = 38;
// The double count is a race: it needs a signal to come during the step
// over the breakpoint, which some calls miss.
constexpr int kTries = 10;
constexpr double kSeconds = 30;
// Sent at each call: a few signals with sigqueue() and their numbers, and
// one with kill(). Real-time ones, queued, never merged: every one sent is
// one the child handles.
const int kQueuedSignal = SIGRTMIN + 1;
const int kKilledSignal = SIGRTMIN + 2;
constexpr int kBurst = 3;

// What the child tells this process, in memory they share.
struct Tally {
    // The child's handlers are in place.
    std::atomic<int> ready{0};
    // Calls the child began.
    std::atomic<int> calls{0};
    std::atomic<int> queued{0};
    std::atomic<int> killed{0};
    // The sum of the queued signals' numbers.
    std::atomic<long> numbers{0};
};

// The child's tally: set before the fork, read in its handlers.
Tally* g_tally = nullptr;
sigjmp_buf g_afterFault;

void countKilled(int, siginfo_t*, void*)
{
    g_tally->killed.fetch_add(1);
}

void countQueued(int, siginfo_t* info, void*)
{
    // The number first: a count reached shows its numbers in.
    g_tally->numbers.fetch_add(info->si_value.sival_int);
    g_tally->queued.fetch_add(1);
}

void leaveFault(int, siginfo_t*, void*)
{
    siglongjmp(g_afterFault, 1);
}

void handle(int signal, void (*handler)(int, siginfo_t*, void*))
{
    struct sigaction action = {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Tells this process the child is ready, then waits for the breakpoint in
// `function`: no call is made before the stop counts it.
void readyFor(const void* function)
{
    g_tally->ready.store(1);
    while (*static_cast<const volatile uint8_t*>(function) != 0xCC) {
    }
}

// Calls e2eCountedCall, handling the signals Signals sends.
[[noreturn]] void callWhileSignalled()
{
    handle(kQueuedSignal, countQueued);
    handle(kKilledSignal, countKilled);
    readyFor(reinterpret_cast<const void*>(&e2eCountedCall));
    for (;;) {
        g_tally->calls.fetch_add(1);
        e2eCountedCall();
    }
}

// Calls e2eCountedCall, each call after a turn of a second thread: a
// program whose main thread cannot go on while its other threads are
// stopped.
[[noreturn]] void callInTurnWithAThread()
{
    static std::atomic<int> turn{0};
    // Odd: the second thread's turn, which hands it back.
    std::thread([] {
        for (;;) {
            const int now = turn.load();
            if (now % 2 == 1)
                turn.store(now + 1);
            std::this_thread::yield();
        }
    }).detach();
    readyFor(reinterpret_cast<const void*>(&e2eCountedCall));
    for (;;) {
        turn.fetch_add(1);
        while (turn.load() % 2 == 1)
            std::this_thread::yield();
        g_tally->calls.fetch_add(1);
        e2eCountedCall();
    }
}

#if defined(__x86_64__)
// Calls e2eFaultingCall on an unreadable page, leaving each fault's handler
// for the next call.
[[noreturn]] void callFaulting()
{
    const void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    handle(SIGSEGV, leaveFault);
    readyFor(reinterpret_cast<const void*>(&e2eFaultingCall));
    for (;;)
        if (sigsetjmp(g_afterFault, 1) == 0) {
            g_tally->calls.fetch_add(1);
            e2eFaultingCall(static_cast<const long*>(page));
        }
}
#endif

// A forked child running `body` with a tally shared with this process;
// killed when done with.
class Child {
public:
    explicit Child(void (*body)())
    {
        void* shared = mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        m_tally = new (shared) Tally;
        g_tally = m_tally;
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            body();
        }
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_tally)
            munmap(m_tally, sizeof(Tally));
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }
    const Tally& tally() const { return *m_tally; }
    // Whether the child has its handlers in place.
    bool ready() const
    {
        return m_pid > 0 && E2E::waitUntil(kSeconds, [&] { return m_tally->ready.load() != 0; });
    }
    // Whether the child is stopped, as SIGSTOP stops it.
    bool stopped() const
    {
        return E2E::waitUntil(kSeconds, [&] {
            int status = 0;
            return waitpid(m_pid, &status, WNOHANG | WUNTRACED) == m_pid && WIFSTOPPED(status);
        });
    }

private:
    Tally* m_tally = nullptr;
    pid_t m_pid = -1;
};

// Signals a child each time it begins a call, from a thread of its own,
// until stopped. Paced by the calls, not by a clock: signals coming faster
// than a traced child takes them (a stop each) would leave it no time for
// its calls, while a signal sent as a call begins is most often still
// pending as the trace steps over the breakpoint.
class Signals {
public:
    explicit Signals(const Child& child)
        : m_thread([this, &child] {
              for (int seen = 0; !m_done.load();) {
                  const int calls = child.tally().calls.load();
                  if (calls == seen) {
                      std::this_thread::sleep_for(std::chrono::microseconds(50));
                      continue;
                  }
                  seen = calls;
                  for (int i = 0; i < kBurst; ++i)
                      if (sigqueue(child.pid(), kQueuedSignal, sigval{m_queued + 1}) == 0)
                          m_numbers += ++m_queued;
                  m_killed += kill(child.pid(), kKilledSignal) == 0;
              }
          })
    {
    }
    ~Signals() { stop(); }
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    void stop()
    {
        m_done.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    // Once stopped: the signals sent, and the sum of the queued ones'
    // numbers.
    int queued() const { return m_queued; }
    long numbers() const { return m_numbers; }
    int killed() const { return m_killed; }

private:
    std::atomic<bool> m_done{false};
    int m_queued = 0;
    long m_numbers = 0;
    int m_killed = 0;
    std::thread m_thread;
};

// Stops the child at entry `calls` of `symbol`. Should the stop never
// return, the child is killed, which ends it.
E2E::FunctionStop stopAt(const Child& child, const char* symbol, int calls)
{
    auto stop = std::async(std::launch::async, [&] {
        return E2E::stopAtFunction(child.pid(), "/proc/self/exe", symbol, calls, nullptr, kSeconds);
    });
    if (stop.wait_for(std::chrono::duration<double>(2 * kSeconds)) != std::future_status::ready)
        kill(child.pid(), SIGKILL);
    return stop.get();
}

constexpr const char* kUntraceable = "this system lets no test trace a program";

TEST(FunctionStop, HoldsAtTheEntryAskedForWhileSignalsArrive)
{
    int wrong = 0;
    std::string first;
    for (int i = 0; i < kTries; ++i) {
        Child child(callWhileSignalled);
        ASSERT_TRUE(child.ready());
        Signals signals(child);
        const E2E::FunctionStop stop = stopAt(child, "e2eCountedCall", kEntries);
        signals.stop();
        if (stop == E2E::FunctionStop::Untraceable)
            GTEST_SKIP() << kUntraceable;
        ASSERT_TRUE(stop == E2E::FunctionStop::Stopped) << "try " << i;
        ASSERT_TRUE(child.stopped());
        const int held = child.tally().calls.load();
        if (held != kEntries && wrong++ == 0)
            first = "asked for " + std::to_string(kEntries) + " entries, held after " + std::to_string(held);
        // Those held for the stop come too, with their numbers.
        kill(child.pid(), SIGCONT);
        const Tally& tally = child.tally();
        EXPECT_TRUE(E2E::waitUntil(kSeconds, [&] {
            return tally.queued.load() == signals.queued() && tally.killed.load() == signals.killed();
        })) << "try " << i << ": handled " << tally.queued.load() << " of " << signals.queued()
            << " queued signals, " << tally.killed.load() << " of " << signals.killed() << " killed";
        EXPECT_EQ(signals.numbers(), tally.numbers.load()) << "try " << i << ": the queued signals' numbers";
    }
    EXPECT_EQ(0, wrong) << "held wrong in " << wrong << " of " << kTries << " tries, first " << first;
}

// A program stopped (as SIGSTOP stops it) is traced first and goes on
// after, every thread of it: let go before, it could pass the entries, or
// its ending, unseen.
TEST(FunctionStop, TakesAStoppedProgramAndLetsEveryThreadOfItGoOn)
{
    Child child(callInTurnWithAThread);
    ASSERT_TRUE(child.ready());
    kill(child.pid(), SIGSTOP);
    ASSERT_TRUE(child.stopped());
    const E2E::FunctionStop stop = stopAt(child, "e2eCountedCall", kEntries);
    if (stop == E2E::FunctionStop::Untraceable)
        GTEST_SKIP() << kUntraceable;
    ASSERT_TRUE(stop == E2E::FunctionStop::Stopped) << "the second thread went on";
    ASSERT_TRUE(child.stopped());
    EXPECT_EQ(kEntries, child.tally().calls.load());
}

#if defined(__x86_64__)
TEST(FunctionStop, DeliversTheFaultOfTheFirstInstruction)
{
    Child child(callFaulting);
    ASSERT_TRUE(child.ready());
    const E2E::FunctionStop stop = stopAt(child, "e2eFaultingCall", kEntries);
    if (stop == E2E::FunctionStop::Untraceable)
        GTEST_SKIP() << kUntraceable;
    ASSERT_TRUE(stop == E2E::FunctionStop::Stopped);
    ASSERT_TRUE(child.stopped());
    EXPECT_EQ(kEntries, child.tally().calls.load());
}
#endif

} // namespace
