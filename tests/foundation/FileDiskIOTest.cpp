/*
 * Checks the file classes against a real temporary folder: FileDiskIO opens a whole file for
 * reading or for writing, and IFileDescIO reads a window of a file, either by path or on a
 * descriptor that the caller keeps. Each test writes its input with writeFile and reads it back
 * with readAll. It then compares bytes, offsets, sizes and permission bits with what the disk
 * holds. The tests also pin how failure looks: a closed object reads and writes 0 bytes, seeks to
 * -1 and reports size 0, and the creating and regular-file opens refuse names they would reuse,
 * follow or wait on.
 */
#include "foundation/FileDiskIO.h"

#include "foundation/DiskIODomain.h"
#include "foundation/PackageWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening for writing starts the file over, so a second call replaces the content. A failing
// ASSERT here returns from this helper only, and the calling test goes on.
void writeFile(const std::string& path, const std::string& text) {
    FileDiskIO out(path.c_str(), true);
    ASSERT_TRUE(out.isOpen());
    ASSERT_EQ(out.write(text.data(), static_cast<int32_t>(text.size())), static_cast<int32_t>(text.size()));
}

// Reads 64 bytes at a time from the current position until a read gives 0 or less, so a failed
// read ends the text just as the end of the file does.
std::string readAll(BasicIO& in) {
    std::string text;
    char buffer[64];
    for (int32_t got; (got = in.read(buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

// 2^32 + 5 = 4294967301 is an offset that no 32-bit type can hold; cut to 32 bits it would be 5.
constexpr int64_t kBeyond32Bits = (int64_t(1) << 32) + 5;

} // namespace

TEST(FileDiskIO, WritesReadsAndTruncates) {
    TempFolder folder;
    const std::string path = folder.file("a.bin");
    writeFile(path, "0123456789");
    {
        FileDiskIO in(path.c_str(), false);
        ASSERT_TRUE(in.isOpen());
        EXPECT_EQ(in.size(), 10);
        // Whence 2 counts from the end: 10 - 3 = 7, and the read from there gives the last three
        // bytes.
        EXPECT_EQ(in.seek(-3, 2), 7);
        EXPECT_EQ(in.tell(), 7);
        EXPECT_EQ(readAll(in), "789");
        EXPECT_EQ(in.seek(2, 99), 2); // an unknown whence counts from the start
        EXPECT_EQ(in.write("x", 1), 0); // opened for reading only
    }
    writeFile(path, "new");
    FileDiskIO in(path.c_str(), false);
    // Rewriting the 10-byte file with 3 bytes leaves 3 bytes, not "new3456789", so the write open
    // truncates.
    EXPECT_EQ(in.size(), 3);
    EXPECT_EQ(readAll(in), "new");
}

TEST(FileDiskIO, NewFilesAreSharedUnderTheUmaskUnlessPrivate) {
    TempFolder folder;
    // With umask 027 a shared file gets 0666 & ~027 = 0640, while a private one is 0600. The old
    // mask is put back at the end.
    const mode_t before = ::umask(027);
    VFS::PackageWriter package;
    ASSERT_TRUE(package.addBytes("a.txt", "a", 0));
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        mode_t mode;
    };
    // Four ways to make a file (the class itself, the disk domain and a package writer) must
    // agree; only FileAccess::Private narrows the bits.
    const Case cases[] = {
        {"shared", [](const std::string& p) { return FileDiskIO(p.c_str(), true).isOpen(); }, 0640},
        {"private", [](const std::string& p) { return FileDiskIO(p.c_str(), true, FileAccess::Private).isOpen(); },
         0600},
        {"domain", [](const std::string& p) { return diskIODomain()->openWrite(p.c_str()) != nullptr; }, 0640},
        {"package", [&package](const std::string& p) { return package.writeFile(p); }, 0640},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        ASSERT_TRUE(c.write(path)) << c.name;
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << c.name;
        // Only the permission bits are compared; the file-type bits of st_mode are masked off.
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.name;
    }
    ::umask(before);
}

TEST(FileDiskIO, FailedOpenReportsClosedAndDoesNothing) {
    TempFolder folder;
    const std::string missing = folder.file("missing/none.bin");
    // The parent folder does not exist, so the open fails for reading and for writing alike: a
    // write open does not make folders.
    for (bool forWriting : {false, true}) {
        FileDiskIO io(missing.c_str(), forWriting);
        EXPECT_FALSE(io.isOpen());
        EXPECT_EQ(io.descriptor(), -1);
        char byte;
        EXPECT_EQ(io.read(&byte, 1), 0);
        EXPECT_EQ(io.write("x", 1), 0);
        EXPECT_EQ(io.seek(0, 0), -1);
        EXPECT_EQ(io.size(), 0);
    }
}

TEST(FileDiskIO, OffsetsAndSizesAre64Bit) {
    TempFolder folder;
    const std::string path = folder.file("sparse.bin");
    {
        FileDiskIO out(path.c_str(), true);
        // Seeking past the end of the empty file and writing there makes a sparse file of
        // 4294967304 bytes. A size or offset cut to 32 bits would fail these checks.
        ASSERT_EQ(out.seek(kBeyond32Bits, 0), kBeyond32Bits);
        if (out.write("END", 3) != 3)
            GTEST_SKIP() << "the temporary folder takes no sparse files this large";
        EXPECT_EQ(out.size(), kBeyond32Bits + 3);
    }
    // The window starts beyond 32 bits and is 3 bytes long. seek(1, 0) is relative to the window,
    // so the read after it gives "ND".
    IFileDescIO window(path.c_str(), kBeyond32Bits, 3);
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(readAll(window), "END");
    EXPECT_EQ(window.seek(1, 0), 1);
    EXPECT_EQ(readAll(window), "ND");
}

TEST(IFileDescIO, ReadsAndSeeksOnlyInsideItsWindow) {
    TempFolder folder;
    const std::string path = folder.file("w.bin");
    writeFile(path, "0123456789");
    // A window of 5 bytes from offset 2 of "0123456789", that is "23456". Its size is the
    // window's, and a read of 3 followed by the rest splits it into "234" and "56".
    IFileDescIO window(path.c_str(), 2, 5);
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.size(), 5);
    char buffer[16];
    EXPECT_EQ(window.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(readAll(window), "56");
    // A window is read-only: write answers 0.
    EXPECT_EQ(window.write("x", 1), 0);

    struct Case {
        int64_t offset;
        int32_t whence;
        int64_t expected;
        const char* rest; // what reads give afterwards
    };
    // Each case starts at window position 2. Whence 0 counts from the window's start, 1 from the
    // current position and 2 from its end; any other whence is refused, unlike with FileDiskIO. A
    // target below 0 or past 5 answers -1 and leaves the position at 2, so the rest is "456". For
    // example, {-1, 2} gives 5 - 1 = 4 and the rest "6".
    const Case cases[] = {
        {0, 0, 0, "23456"}, {5, 0, 5, ""},  {6, 0, -1, "456"}, {-1, 0, -1, "456"},
        {-1, 2, 4, "6"},    {-1, 1, 1, "3456"}, {4, 1, -1, "456"}, {0, 7, -1, "456"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(window.seek(2, 0), 2);
        EXPECT_EQ(window.seek(c.offset, c.whence), c.expected) << c.offset << " whence " << c.whence;
        EXPECT_EQ(readAll(window), c.rest) << c.offset << " whence " << c.whence;
    }
}

TEST(IFileDescIO, OpenMeansAValidDescriptor) {
    TempFolder folder;
    // A path that cannot be opened leaves the window closed; it then reads 0 bytes and seeks to
    // -1.
    IFileDescIO missing(folder.file("none.bin").c_str(), 0, 10);
    EXPECT_FALSE(missing.isOpen());
    char byte;
    EXPECT_EQ(missing.read(&byte, 1), 0);
    EXPECT_EQ(missing.seek(0, 0), -1);

    IFileDescIO unattached;
    EXPECT_FALSE(unattached.isOpen());
    // attach answers the window's start offset on success, as the tests below show, and -1 for an
    // invalid descriptor, which leaves the window closed.
    EXPECT_EQ(unattached.attach(-1, 0, 10), -1);
    EXPECT_FALSE(unattached.isOpen());
}

namespace {

// A read-only descriptor on a new file of the folder holding content.
int openWritten(TempFolder& folder, const std::string& content) {
    const std::string path = folder.file("shared.bin");
    writeFile(path, content);
    return ::open(path.c_str(), O_RDONLY);
}

} // namespace

// Reads are positional: windows sharing one descriptor keep their own
// positions, and the descriptor's offset is the caller's.
TEST(IFileDescIO, WindowsSharingADescriptorReadIndependently) {
    TempFolder folder;
    const int fd = openWritten(folder, "0123456789");
    ASSERT_GE(fd, 0);
    {
        IFileDescIO first;
        IFileDescIO second;
        // The windows overlap: first covers "234567" (offsets 2 to 8) and second covers "56789" (5
        // to 10).
        ASSERT_EQ(first.attach(fd, 2, 6), 2);
        ASSERT_EQ(second.attach(fd, 5, 5), 5);
        char piece[2];
        std::string a, b;
        // Reads alternate between the windows, first taking 2 bytes and second 1 per round. Three
        // rounds give "23"+"45"+"67" and "5"+"6"+"7"; a shared position would have mixed them.
        for (int round = 0; round < 3; ++round) {
            a.append(piece, static_cast<size_t>(first.read(piece, 2)));
            b.append(piece, static_cast<size_t>(second.read(piece, 1)));
        }
        EXPECT_EQ(a, "234567");
        EXPECT_EQ(b, "567");
        EXPECT_EQ(first.seek(1, 0), 1);
        EXPECT_EQ(readAll(first), "34567");
        EXPECT_EQ(readAll(second), "89");
        // The reads left the offset alone; only attach placed it, at the second window's start, 5.
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 5) << "left where the last attach put it";
    }
    ::close(fd);
}

TEST(IFileDescIO, AttachedDescriptorStaysTheCallers) {
    TempFolder folder;
    const int fd = openWritten(folder, "abcdef");
    ASSERT_GE(fd, 0);
    {
        IFileDescIO window;
        EXPECT_EQ(window.attach(fd, 3, 2), 3);
        EXPECT_TRUE(window.isOpen());
        EXPECT_EQ(readAll(window), "de");
        EXPECT_EQ(window.attach(fd, 0, 1), 0); // re-attaching the same descriptor keeps it
        EXPECT_EQ(readAll(window), "a");
    }
    // F_GETFD answers -1 on a closed descriptor, so this shows that destroying the window left fd
    // open for the caller to close.
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    ::close(fd);
}

TEST(FileDiskIO, CreateNewNeverReplacesAFile) {
    TempFolder folder;
    const std::string path = folder.file("demo");
    {
        // createNew makes the file only when the name is free. The private access gives it 0600,
        // which is checked after the writer closes.
        auto first = FileDiskIO::createNew(path.c_str(), FileAccess::Private);
        ASSERT_TRUE(first->isOpen());
        EXPECT_EQ(first->write("first", 5), 5);
        // A second writer of the same name, even while the first is open.
        auto second = FileDiskIO::createNew(path.c_str());
        // The refused second writer still comes back as an object. It is closed and its writes do
        // nothing, so the first writer's content stays.
        EXPECT_FALSE(second->isOpen());
        EXPECT_EQ(second->write("x", 1), 0);
    }
    struct ::stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    FileDiskIO in(path.c_str(), false);
    EXPECT_EQ(readAll(in), "first");
    // A name in a missing folder is refused too.
    EXPECT_FALSE(FileDiskIO::createNew(folder.file("no/such/folder").c_str())->isOpen());
}

TEST(FileDiskIO, CreateNewNeverFollowsALink) {
    TempFolder folder;
    const std::string target = folder.file("target");
    writeFile(target, "keep");
    for (const char* link : {"to-target", "dangling"}) {
        SCOPED_TRACE(link);
        const std::string path = folder.file(link);
        // One link points to the file that must still read "keep", and the other to a name that
        // does not exist; createNew refuses both.
        ASSERT_EQ(::symlink(std::string(link) == "dangling" ? folder.file("nothing").c_str() : target.c_str(),
                            path.c_str()),
                  0);
        EXPECT_FALSE(FileDiskIO::createNew(path.c_str(), FileAccess::Private)->isOpen());
    }
    FileDiskIO kept(target.c_str(), false);
    EXPECT_EQ(readAll(kept), "keep");
    // Following the dangling link would have created "nothing", so it must still be absent.
    EXPECT_NE(::access(folder.file("nothing").c_str(), F_OK), 0);
}

TEST(FileDiskIO, OpenRegularRefusesOtherKindsOfFileWithoutWaiting) {
    TempFolder folder;
    const std::string file = folder.file("file");
    writeFile(file, "abc");
    ASSERT_EQ(::symlink(file.c_str(), folder.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0700), 0);
    // A symbolic link to a regular file is followed and opened like the file itself.
    for (const char* name : {"file", "link"}) {
        auto in = FileDiskIO::openRegular(folder.file(name).c_str());
        ASSERT_TRUE(in->isOpen()) << name;
        EXPECT_EQ(readAll(*in), "abc") << name;
    }
    // A FIFO nobody writes to would hold an ordinary open forever.
    const struct {
        const char* name;
        int error;
    } refused[] = {{"fifo", EINVAL}, {"folder", EINVAL}, {"missing", ENOENT}};
    // A FIFO and a folder are refused with EINVAL and a missing name with ENOENT. errno is cleared
    // first, so a stale value cannot pass the check.
    for (const auto& r : refused) {
        errno = 0;
        EXPECT_FALSE(FileDiskIO::openRegular(folder.file(r.name).c_str())->isOpen()) << r.name;
        EXPECT_EQ(errno, r.error) << r.name;
    }
}
