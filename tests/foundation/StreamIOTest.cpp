/*
 * Tests the adapters that present standard streams as the library's byte stream. IStreamIO over an
 * istream reads, seeks and copies, but reports size 0 and refuses writes. OStreamIO over an
 * ostream writes, formats and seeks, but reads nothing. An OStreamIO built on a stream that failed
 * to open reports itself closed and refuses writes and seeks.
 */
#include "foundation/StreamIO.h"
#include "foundation/SBufIO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

TEST(IStreamIO, ReadsToTheEndAndStaysUsable) {
    std::istringstream text("hello");
    IStreamIO in(text);
    char buffer[16];
    EXPECT_EQ(in.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_TRUE(in.isOpen()); // reaching the end is not an error
    EXPECT_EQ(in.read(buffer, 1), 0);
    EXPECT_EQ(in.seek(1, 0), 1);
    EXPECT_EQ(in.getChar(), 'e');
    EXPECT_EQ(in.seek(-1, 2), 4);
    EXPECT_EQ(in.tell(), 4);
    EXPECT_EQ(in.seek(-10, 1), -1);
    EXPECT_EQ(in.tell(), 4); // a refused seek leaves the position
    EXPECT_EQ(in.size(), 0);
    EXPECT_EQ(in.write("x", 1), 0);
}

TEST(IStreamIO, CopiesUntilTheEndThoughItsSizeIsUnknown) {
    std::istringstream text(std::string(40000, 'q'));
    IStreamIO in(text);
    SBufIO out;
    // A reported size of 0 does not stop the copy; all 40000 bytes arrive.
    EXPECT_EQ(out.copyFrom(in, 0), 40000);
}

TEST(OStreamIO, WritesAndReportsFailure) {
    std::ostringstream text;
    OStreamIO out(text);
    EXPECT_EQ(out.putString("abc"), 3);
    EXPECT_EQ(out.printf("%d", 12), 2);
    EXPECT_EQ(text.str(), "abc12");
    EXPECT_EQ(out.tell(), 5);
    EXPECT_EQ(out.seek(1, 0), 1);
    // After seeking back, the write overwrites in place, so 'b' becomes 'X'.
    out.putChar('X');
    EXPECT_EQ(text.str(), "aXc12");
    char byte;
    EXPECT_EQ(out.read(&byte, 1), 0);

    std::ofstream nowhere("/nonexistent-folder/x/y.txt");
    OStreamIO broken(nowhere);
    EXPECT_FALSE(broken.isOpen());
    EXPECT_EQ(broken.write("abc", 3), 0);
    EXPECT_EQ(broken.seek(0, 0), -1);
}
