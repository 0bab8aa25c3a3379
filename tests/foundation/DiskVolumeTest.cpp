/*
 * Tests disk volumes of the VFS: a temporary folder named data is mounted as "disk:<path>" in the
 * fixture's domain and checked through both paths and nodes. The tests cover how a mount target is
 * given, codec suffixes found under the plain file name, refusal of names that could reach outside
 * the folder, read-only mounts, the buffer rule of fullPath, and directory iteration. A file
 * outside.txt next to the mounted folder gives escape attempts something real to reach.
 */
#include "foundation/BasicIO.h"
#include "foundation/FileDiskIO.h"
#include "foundation/SBufIO.h"
#include "foundation/VFS.h"
#include "foundation/VFSDisk.h"
#include "foundation/ZipCodecs.h"
#include "support/TempFolder.h"
#include "support/VfsSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace VFS;

namespace {

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next step reads it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Encodes bytes through one codec into a disk file.
void writeEncoded(const std::string& path, char codec, const std::string& bytes) {
    FileDiskIO file(path.c_str(), true);
    // Declared after file, the encoder is destroyed first, so anything it still writes on
    // destruction reaches file while file still exists.
    std::unique_ptr<CodecIO> encoder(CodecFactory::find(codec)->newEncoder(&file, bytes.size(), false));
    encoder->write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

class DiskVolume : public VfsTest {
protected:
    void SetUp() override {
        VfsTest::SetUp();
        // data lies inside the temporary folder, and outside.txt sits next to it, beyond what
        // mountData exposes.
        data = folder.file("data");
        ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
        writeFile(data + "/plain.txt", "plain text");
        writeFile(folder.file("outside.txt"), "outside the mount");
    }
    // Mounts the data folder at the domain root with the given flags and reports whether the mount
    // succeeded.
    bool mountData(uint32_t flags = 0) { return domain.mount(("disk:" + data).c_str(), "/", flags); }

    TempFolder folder;
    std::string data;
};

} // namespace

TEST_F(DiskVolume, OneTrailingSeparatorMakesNoDifference) {
    char withSlash[1024] = {};
    char without[1024] = {};
    // Mounting with and without a trailing slash must give the same native root path, equal to
    // data itself.
    ASSERT_TRUE(domain.mount(("disk:" + data + "/").c_str(), "/", 0));
    EXPECT_GT(domain.nativePath("/", withSlash, sizeof withSlash), 0u);
    domain.unmountAll();
    ASSERT_TRUE(mountData());
    EXPECT_GT(domain.nativePath("/", without, sizeof without), 0u);
    EXPECT_STREQ(withSlash, without);
    EXPECT_STREQ(without, data.c_str());
    EXPECT_EQ(domain.stat("/", nullptr) & NodeDirectory, NodeDirectory);
    EXPECT_EQ(readAll(domain, "/plain.txt"), "plain text");
}

TEST_F(DiskVolume, MissingTargetFailsAndASingleFileMounts) {
    EXPECT_FALSE(domain.mount(("disk:" + data + "/nothing").c_str(), "/", 0));
    // A failed mount must leave no nodes behind: the live count returns to the fixture's baseline.
    EXPECT_EQ(liveNodeCount(), m_baseline);
    // A single file can be the mount target, and it then stands as the root path itself, 10 bytes
    // long.
    ASSERT_TRUE(domain.mount(("disk:" + data + "/plain.txt").c_str(), "/", 0));
    EXPECT_EQ(readAll(domain, "/"), "plain text");
    EXPECT_EQ(domain.fileSize("/"), 10u);
}

TEST_F(DiskVolume, CodecSuffixesAreFoundUnderThePlainName) {
    writeEncoded(data + "/tex.zz", 'z', "deflated in z");
    writeEncoded(data + "/tex.rz", 'r', "deflated in r, with a size");
    writeFile(data + "/notes.qz", "no codec q");
    ASSERT_TRUE(mountData());

    NodeRef tex(domain.resolve("/tex"));
    ASSERT_TRUE(tex);
    auto* file = dynamic_cast<FileDiskNode*>(tex.get());
    ASSERT_NE(file, nullptr);
    // Both tex.rz and tex.zz exist, and the lookup of /tex picks the 'r' one.
    EXPECT_EQ(file->codecId(), 'r') << "'r' comes first in the id list";
    EXPECT_EQ(readAll(domain, "/tex"), "deflated in r, with a size");
    std::unique_ptr<BasicIO> sized = domain.openRead("/tex");
    // 26 is the length of the decoded 'r' text.
    EXPECT_EQ(sized->size(), 26);

    ASSERT_EQ(::unlink((data + "/tex.rz").c_str()), 0);
    // With the .rz file removed, the same name falls through to the .zz file.
    EXPECT_EQ(readAll(domain, "/tex"), "deflated in z");
    EXPECT_EQ(readAll(domain, "/tex.zz"), "deflated in z") << "the full name decodes as well";

    NodeRef notes(domain.resolve("/notes.qz"));
    ASSERT_TRUE(notes);
    // q is not a codec id, so notes.qz is a plain file that is found only under its full name.
    EXPECT_EQ(dynamic_cast<FileDiskNode*>(notes.get())->codecId(), 0);
    EXPECT_EQ(readAll(domain, "/notes.qz"), "no codec q");
    EXPECT_FALSE(NodeRef(domain.resolve("/notes")));
    EXPECT_FALSE(NodeRef(domain.resolve("/PLAIN.TXT"))) << "disk names are case-sensitive";
}

TEST_F(DiskVolume, NamesThatCouldLeaveTheFolderAreRefused) {
    ASSERT_EQ(::mkdir((data + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(mountData());
    NodeRef sub(domain.resolve("/sub"));
    ASSERT_TRUE(sub);
    // A path that steps up through .. resolves to nothing, even when its target exists inside the
    // mount.
    EXPECT_EQ(readAll(domain, "/sub/../plain.txt"), "<missing>");
    EXPECT_EQ(readAll(domain, "/../outside.txt"), "<missing>");

    // Empty names, dot names, and names containing a slash or backslash are refused by every child
    // operation of a folder node.
    for (const char* name : {"", ".", "..", "../outside.txt", "a/b", "..\\outside.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sub->findChild(name), nullptr);
        EXPECT_EQ(sub->createFile(name), nullptr);
        EXPECT_FALSE(sub->removeChild(name));
        EXPECT_EQ(sub->makeDirectory(name), nullptr);
    }
    std::vector<std::string> names;
    auto* directory = static_cast<DirDiskNode*>(sub.get());
    // A scan pattern that starts by climbing out matches nothing.
    EXPECT_EQ(directory->scan("..\\*", names), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(readAll(domain, "/plain.txt"), "plain text") << "nothing was removed";
}

TEST_F(DiskVolume, WritesGoThroughWritableFoldersOnly) {
    ASSERT_TRUE(mountData());
    NodeRef root(domain.resolve("/"));
    {
        std::unique_ptr<BasicIO> out(root->createFile("new.txt"));
        ASSERT_TRUE(out);
        out->write("fresh", 5);
    }
    EXPECT_EQ(readAll(domain, "/new.txt"), "fresh");
    NodeRef made(root->makeDirectory("made"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isDirectory());
    EXPECT_EQ(domain.stat("/made", nullptr), 0x01u);
    EXPECT_TRUE(root->removeChild("new.txt"));
    EXPECT_FALSE(root->removeChild("new.txt"));
    // Every node reference is dropped before unmountAll, so no node of the old mount is held
    // across it.
    made.reset();
    root.reset();
    domain.unmountAll();

    // Remounted read-only, the root refuses to create files, make folders or remove entries, while
    // reading still works.
    ASSERT_TRUE(mountData(MountReadOnly | MountAsync));
    root.reset(domain.resolve("/"));
    EXPECT_EQ(root->flags(), 0x43u);
    EXPECT_EQ(root->createFile("no.txt"), nullptr);
    EXPECT_EQ(root->makeDirectory("no"), nullptr);
    EXPECT_FALSE(root->removeChild("plain.txt"));
    EXPECT_EQ(readAll(domain, "/plain.txt"), "plain text") << "read through a file window";
    root.reset();
}

TEST_F(DiskVolume, FullPathNeedsRoomForTheTerminator) {
    ASSERT_TRUE(mountData());
    NodeRef plain(domain.resolve("/plain.txt"));
    const std::string expected = data + "/plain.txt";
    std::vector<char> exact(expected.size(), '#');
    // With room only for the characters, fullPath returns 0 and leaves the buffer untouched; one
    // more byte for the NUL lets it write the path.
    EXPECT_EQ(plain->fullPath(exact.data(), exact.size()), 0u);
    EXPECT_EQ(std::string(exact.begin(), exact.end()), std::string(expected.size(), '#'));
    std::vector<char> room(expected.size() + 1, '#');
    EXPECT_EQ(plain->fullPath(room.data(), room.size()), expected.size());
    EXPECT_STREQ(room.data(), expected.c_str());
}

TEST_F(DiskVolume, IterationVisitsMountPointsAndDiskEntries) {
    ASSERT_EQ(::mkdir((data + "/zdir").c_str(), 0755), 0);
    writeFile(data + "/zdir/inner.txt", "inner");
    writeFile(data + "/.hidden", "dot");
    ASSERT_TRUE(mountData());
    ASSERT_TRUE(domain.mount("mem:", "/mounted", 0));

    std::vector<std::string> names;
    domain.list("/", "*", names, true, false);
    // With these arguments, list descends into zdir and omits .hidden, giving sorted full paths
    // that include the mem: mount point.
    EXPECT_EQ(names, (std::vector<std::string>{"/mounted", "/plain.txt", "/zdir", "/zdir/inner.txt"}));

    NodeRef root(domain.resolve("/"));
    std::unique_ptr<Node::Iterator> it(root->newIterator());
    std::vector<std::string> visited;
    for (; it->node(); it->next())
        visited.push_back(it->name());
    // The node iterator gives raw names in sorted order, including .hidden and the mount point.
    EXPECT_EQ(visited, (std::vector<std::string>{".hidden", "mounted", "plain.txt", "zdir"}));
    // Past the end the name is empty and next keeps returning false.
    EXPECT_STREQ(it->name(), "");
    EXPECT_FALSE(it->next());
}

TEST_F(DiskVolume, IterationSkipsEntriesThatCannotBeMadeIntoNodes) {
    // The root user is not bound by file permissions, so the locked file could still be opened and
    // the test would not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    writeFile(data + "/a-locked.txt", "locked");
    // With all permission bits cleared, a-locked.txt sorts before plain.txt, yet the iterator's
    // first node is plain.txt.
    ASSERT_EQ(::chmod((data + "/a-locked.txt").c_str(), 0), 0);
    ASSERT_TRUE(mountData());
    NodeRef root(domain.resolve("/"));
    std::unique_ptr<Node::Iterator> it(root->newIterator());
    ASSERT_NE(it->node(), nullptr);
    EXPECT_STREQ(it->name(), "plain.txt");
    EXPECT_FALSE(it->next());
}

TEST_F(DiskVolume, IterationSkipsEntriesThatAreNeitherFilesNorFolders) {
    // A pipe sorts first and is neither a file nor a folder, so no node can
    // be made for it; unlike a locked file this holds for every user.
    ASSERT_EQ(::mkfifo((data + "/a-pipe").c_str(), 0644), 0);
    ASSERT_TRUE(mountData());
    EXPECT_FALSE(NodeRef(domain.resolve("/a-pipe")));
    NodeRef root(domain.resolve("/"));
    std::unique_ptr<Node::Iterator> it(root->newIterator());
    ASSERT_NE(it->node(), nullptr);
    EXPECT_STREQ(it->name(), "plain.txt");
    EXPECT_FALSE(it->next());
    std::vector<std::string> names;
    // list counts only plain.txt, in agreement with the iterator.
    EXPECT_EQ(domain.list("/", "*", names, false, false), 1);
    EXPECT_EQ(names, std::vector<std::string>{"/plain.txt"});
}
