#include "foundation/ByteBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string content(const ByteBuffer& b) { return std::string(b.data(), static_cast<size_t>(b.length())); }

TEST(ByteBuffer, GrowsInSteps)
{
    ByteBuffer one;
    one.appendChar('x');
    EXPECT_EQ(1024, one.capacity());
    ByteBuffer big;
    EXPECT_NE(nullptr, big.extend(1025));
    EXPECT_EQ(2048, big.capacity());
    EXPECT_EQ(1025, big.length());
    // Growth keeps what was there.
    for (int i = 0; i < 3000; ++i)
        one.appendChar(static_cast<char>('a' + i % 26));
    EXPECT_EQ(3001, one.length());
    EXPECT_EQ(3072, one.capacity());
    EXPECT_EQ('x', one.data()[0]);
    EXPECT_EQ('a' + 2999 % 26, one.data()[3000]);
}

TEST(ByteBuffer, AppendsTextAndNumbers)
{
    ByteBuffer b;
    b.appendString("v=");
    b.appendDouble(0.1);
    b.appendChar(' ');
    b.appendDouble(1234567.0);
    b.appendChar(' ');
    b.appendULong(4294967295u);
    b.appendChar(' ');
    b.appendLong(INT32_MIN);
    b.appendText("abcdef", 3);
    EXPECT_EQ("v=0.1 1.23457e+06 4294967295 -2147483648abc", content(b));

    int32_t before = b.length();
    EXPECT_EQ(0, b.appendText(nullptr, 5));
    EXPECT_EQ(before, b.length());
    EXPECT_EQ(1, b.errorCount());
    // An impossible size is refused as a failed allocation, not wrapped.
    EXPECT_EQ(nullptr, b.extend(INT32_MAX));
    EXPECT_EQ(before, b.length());
    EXPECT_EQ(2, b.errorCount());
    EXPECT_EQ(nullptr, b.extend(-1));
}

TEST(ByteBuffer, GapsAndErasure)
{
    ByteBuffer b;
    b.appendString("abcd");
    ASSERT_TRUE(b.insertGap(10, 2));  // past the end: padded up to the position first
    EXPECT_EQ(12, b.length());
    EXPECT_EQ(std::string("abcd\0\0\0\0\0\0", 10), content(b).substr(0, 10));

    ByteBuffer c;
    c.appendString("held");
    ASSERT_TRUE(c.insertGap(2, 3));
    std::memcpy(c.data() + 2, "---", 3);
    EXPECT_EQ("he---ld", content(c));
    c.prependText("<<", 0);
    EXPECT_EQ("<<he---ld", content(c));
    ASSERT_NE(nullptr, c.prependGap(1));
    c.data()[0] = '!';
    EXPECT_EQ("!<<he---ld", content(c));
    EXPECT_FALSE(c.insertGap(-1, 1));

    ByteBuffer e;
    e.appendString("hello");
    EXPECT_TRUE(e.erase(2, 100));
    EXPECT_EQ("he", content(e));
    EXPECT_FALSE(e.erase(2, 1));   // nothing after the position
    EXPECT_FALSE(e.erase(-1, 1));
    EXPECT_FALSE(e.erase(0, -5));  // a negative count must not move memory
    EXPECT_TRUE(e.erase(0, 1));
    EXPECT_EQ("e", content(e));

    ByteBuffer a;
    a.appendString("abcde");
    EXPECT_EQ(8, a.alignLength(4));
    EXPECT_EQ(8, a.alignLength(4));
    EXPECT_EQ(8, a.alignLength(0));  // no division by zero
    a.truncate(3);
    EXPECT_EQ("abc", content(a));
    a.truncate(-1);  // would otherwise read as a sealed buffer
    EXPECT_EQ(3, a.length());
    EXPECT_FALSE(a.isSealed());
}

TEST(ByteBuffer, SealingAndUnsealing)
{
    ByteBuffer b;
    b.appendString("content");
    EXPECT_EQ(-5, b.seal(-5));
    EXPECT_TRUE(b.isSealed());
    EXPECT_EQ(-5, b.length());
    EXPECT_EQ(7, b.capacity());  // shrunk to the content
    EXPECT_EQ(nullptr, b.extend(1));
    EXPECT_FALSE(b.insertGap(0, 1));
    EXPECT_EQ(7, b.reallocate(7));
    EXPECT_EQ(0, b.seal(-2));  // already sealed
    EXPECT_EQ(-5, b.unseal());
    EXPECT_EQ("content", content(b));
    EXPECT_EQ(0, b.seal(3));  // marker must be negative

    // An unsealed buffer keeps its length: no uninitialised bytes come into view.
    ByteBuffer empty;
    empty.extend(100);
    empty.truncate(0);
    EXPECT_EQ(0, empty.unseal());
    EXPECT_EQ(0, empty.length());
    EXPECT_EQ(1024, empty.capacity());

    // A block shrunk while sealed limits the restored length.
    ByteBuffer shrunk;
    shrunk.appendString("abcdef");
    shrunk.seal(-1);
    shrunk.reallocate(2);
    shrunk.unseal();
    EXPECT_EQ(2, shrunk.length());
}

TEST(ByteBuffer, DetachAndReferenceCounts)
{
    ByteBuffer b;
    b.appendString("abc");
    int32_t size = 0;
    char* block = b.detach(&size);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1024, size);
    EXPECT_EQ(0, std::memcmp(block, "abc", 3));
    std::free(block);
    EXPECT_EQ(0, b.length());
    EXPECT_EQ(0, b.capacity());
    EXPECT_EQ(nullptr, b.detach(&size));
    EXPECT_EQ(0, size);

    ByteBuffer* counted = ByteBuffer::create(false);
    EXPECT_EQ(1, counted->refCount());
    EXPECT_EQ(2, counted->addRef());
    counted->appendString("x");
    ByteBuffer::release(counted);
    EXPECT_EQ(1, counted->refCount());
    ByteBuffer::release(counted);  // deleted here; LeakSanitizer checks the rest

    ByteBuffer* uncounted = ByteBuffer::create(true);
    EXPECT_EQ(-1, uncounted->addRef());
    EXPECT_EQ(-1, uncounted->dropRef());
    ByteBuffer::release(uncounted);  // never deleted by release
    EXPECT_EQ(-1, uncounted->refCount());
    delete uncounted;
    ByteBuffer::release(nullptr);

    ByteBuffer zero(0);
    EXPECT_EQ(0, zero.dropRef());
}

TEST(ByteBuffer, AppendsFiles)
{
    std::string path = ::testing::TempDir() + "bytebuffer_file.bin";
    {
        std::ofstream f(path, std::ios::binary);
        f << std::string(3000, 'q') << '\n';
    }
    ByteBuffer b;
    b.appendString("head");
    EXPECT_EQ(4 + 3001, b.appendFile(path.c_str()));
    EXPECT_EQ('q', b.data()[4]);
    EXPECT_EQ('\n', b.data()[4 + 3000]);

    std::string emptyPath = ::testing::TempDir() + "bytebuffer_empty.bin";
    { std::ofstream f(emptyPath, std::ios::binary); }
    EXPECT_EQ(0, b.appendFile(emptyPath.c_str()));
    EXPECT_EQ(0, b.appendFile((path + ".missing").c_str()));
    EXPECT_EQ(0, b.appendFile(::testing::TempDir().c_str()));  // a folder
    EXPECT_EQ(0, b.appendFile(nullptr));
    EXPECT_EQ(4 + 3001, b.length());
    std::remove(path.c_str());
    std::remove(emptyPath.c_str());
}

// Kernel attribute files announce 4096 bytes and deliver a few: the buffer must keep
// only what was read, not the announced size with garbage behind it.
TEST(ByteBuffer, ShortReadKeepsWhatWasRead)
{
    const char* path = "/sys/devices/system/cpu/online";
    std::ifstream probe(path, std::ios::binary);
    std::string real((std::istreambuf_iterator<char>(probe)), std::istreambuf_iterator<char>());
    if (real.empty() || real.size() >= 4096)
        GTEST_SKIP() << "no short-reading file here";
    ByteBuffer b;
    b.appendString("x");
    EXPECT_EQ(static_cast<int32_t>(1 + real.size()), b.appendFile(path));
    EXPECT_EQ("x" + real, content(b));
}

} // namespace
