/*
 * Exercises the virtual file system through a fixture domain: mounts at the root and below, driver
 * registration by name, path resolution, stat and exists, listing, and the reference counts of
 * memory directory nodes. CountingDriver mounts like "mem" while counting its calls, and
 * makeDirectories builds folder chains for later mounts. Mounts below the root and path lookups
 * need a root volume, so most tests mount one first.
 */
#include "foundation/BasicIO.h"
#include "foundation/VFS.h"
#include "foundation/VFSMemory.h"
#include "support/VfsSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace VFS;

namespace {

// A "mem" look-alike that counts its mounts.
class CountingDriver : public Driver {
public:
    explicit CountingDriver(const char* name) : Driver(name) {}
    // The root is a memory directory that is read-only when MountReadOnly is set; the source text
    // is ignored, and mounts counts each time the domain reaches the driver.
    Volume* mount(const char*, Node** root, uint32_t flags) override {
        ++mounts;
        *root = new DirMemoryNode((flags & MountReadOnly) != 0);
        return new Volume(this);
    }
    int mounts = 0;
};

class VfsDomain : public VfsTest {
protected:
    // Makes the folders of path below the root.
    void makeDirectories(const std::string& path) {
        // Walks the components from the root, reusing a child that exists and making one that does
        // not; a failed ASSERT returns only from this helper. An empty path changes nothing.
        NodeRef at(domain.resolve("/"));
        size_t start = 0;
        while (start < path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string name = path.substr(start, end - start);
            NodeRef next(at->findChild(name.c_str()));
            if (!next)
                next.reset(at->makeDirectory(name.c_str()));
            ASSERT_TRUE(next) << name;
            at = std::move(next);
            start = end + 1;
        }
    }
};

} // namespace

TEST_F(VfsDomain, MountRulesAtTheRootAndBelow) {
    CountingDriver counting("count");
    // With no root volume a mount below fails before any driver call, which mounts still at 0
    // shows.
    EXPECT_FALSE(domain.mount("count:", "/a/b", 0)) << "nothing at the root yet";
    EXPECT_EQ(counting.mounts, 0);

    ASSERT_TRUE(domain.mount("count:", "/", 0));
    EXPECT_EQ(domain.stat("/", nullptr), 0x301u);
    EXPECT_FALSE(domain.mount("count:", "/", 0));
    EXPECT_FALSE(domain.mount("count:", "", 0)) << "\"\" is the root too";
    EXPECT_EQ(counting.mounts, 1) << "a second root mount never reaches the driver";

    EXPECT_FALSE(domain.mount("count:", "/a/b", 0)) << "'/a' does not exist";
    makeDirectories("a");
    ASSERT_TRUE(domain.mount("mem:", "/a/b", MountReadOnly));
    EXPECT_EQ(domain.stat("/a/b", nullptr), 0x303u);
    // Names compare without case, so /A/B is the /a/b already mounted.
    EXPECT_FALSE(domain.mount("mem:", "/A/B", 0)) << "the name is taken";
    EXPECT_TRUE(domain.mount("mem:", "c", 0));
    EXPECT_EQ(domain.volumeCount(), 3u);

    struct Refused {
        const char* source;
        const char* at;
    };
    const Refused refused[] = {
        {"mem", "/d"},       // no ':'
        {"nodriver:", "/d"}, // not registered
        {"mem:", "/a/"},     // no name to mount under
        {"mem:", "/zz/d"},   // missing parent
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(domain.mount(r.source, r.at, 0)) << r.source << " at " << r.at;
    EXPECT_EQ(domain.volumeCount(), 3u);
}

// Constructing a driver registers it under its name, replacing the one there, and destroying it
// removes the name altogether, so the earlier "mem" is not restored.
TEST_F(VfsDomain, DriversRegisterByExactNameAndUnregisterWhenDestroyed) {
    EXPECT_NE(Driver::find("mem"), nullptr);
    EXPECT_EQ(Driver::find("MEM"), nullptr);
    {
        CountingDriver replacement("mem");
        EXPECT_EQ(Driver::find("mem"), &replacement);
    }
    EXPECT_EQ(Driver::find("mem"), nullptr);
    // Later tests (and later repeats of this one) still have their "mem".
    static std::vector<std::unique_ptr<MemDriver>> again;
    // The static vector keeps the new driver alive until the process ends, so it stays registered.
    again.push_back(std::make_unique<MemDriver>());
    EXPECT_EQ(Driver::find("mem"), again.back().get());
}

TEST_F(VfsDomain, PathsResolveCaseInsensitivelyAndSkipSeparators) {
    ASSERT_TRUE(domain.mount("mem:", "/", 0));
    makeDirectories("Tex/Sub");
    NodeRef tex(domain.resolve("/Tex"));
    ASSERT_TRUE(tex);
    // Case, doubled slashes and a trailing slash do not matter; each form finds the same node.
    for (const char* path : {"tex", "/TEX", "//tex//", "tEx/"}) {
        NodeRef found(domain.resolve(path));
        EXPECT_EQ(found.get(), tex.get()) << path;
    }
    NodeRef sub(domain.resolve("///tex//sub"));
    EXPECT_TRUE(sub);
    EXPECT_FALSE(NodeRef(domain.resolve("/tex/missing")));
    EXPECT_FALSE(NodeRef(domain.resolve("/tex/sub/..")));
    // makeDirectory refuses a name that differs from an existing child only in case.
    EXPECT_EQ(tex->makeDirectory("SUB"), nullptr);
    NodeRef root(domain.resolve(""));
    EXPECT_EQ(root.get(), domain.root());
}

TEST_F(VfsDomain, StatExistsAndSizeOfMissingAndPresentNodes) {
    ASSERT_TRUE(domain.mount("mem:", "/", 0));
    makeDirectories("dir");
    ASSERT_TRUE(domain.mount("mem:", "/ro", MountReadOnly));

    uint32_t size = 1234;
    EXPECT_EQ(domain.stat("/missing", &size), 0xFFFFFFFFu);
    EXPECT_EQ(size, 1234u) << "a missing path leaves the size alone";
    EXPECT_EQ(domain.stat("/dir", &size), 0x301u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(domain.fileSize("/missing"), 0u);

    struct Case {
        const char* path;
        uint32_t mode;
        bool expected;
    };
    const Case cases[] = {
        {"/missing", 3, false},
        {"/dir", 0, false}, // a directory while none is wanted
        {"/dir", 1, false}, // writable, and writable ones not asked for
        {"/dir", 3, true},
        {"/ro", 1, true},   // read-only entries always count
        {"/ro", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(domain.exists(c.path, c.mode), c.expected) << c.path << " mode " << c.mode;

    // On these memory mounts, opening a directory to read, opening to write, remove, makeDirectory
    // and a preload of a missing path all fail, and fullPath returns a relative path unchanged.
    EXPECT_EQ(domain.openRead("/dir"), nullptr);
    EXPECT_EQ(domain.openWrite("/dir/x"), nullptr);
    EXPECT_FALSE(domain.remove("/dir"));
    EXPECT_FALSE(domain.makeDirectory("/new"));
    EXPECT_FALSE(domain.preload("/missing", true));
    EXPECT_STREQ(domain.fullPath("a/b"), "a/b");
}

TEST_F(VfsDomain, ListingSkipsDotNamesAndFollowsTheFlags) {
    ASSERT_TRUE(domain.mount("mem:", "/", 0));
    makeDirectories("b");
    makeDirectories("A/inner");
    makeDirectories(".hidden");
    ASSERT_TRUE(domain.mount("mem:", "/A/inner/deep", 0));

    struct Case {
        const char* path;
        const char* pattern;
        bool recursive;
        bool filesOnly;
        std::vector<std::string> expected;
    };
    // Dot names are left out, a recursive walk enters the volume mounted at /A/inner/deep, the
    // pattern is matched against the last name, and entries keep the form of the path asked for,
    // so "A" lists "A/inner"; with no files, filesOnly lists nothing.
    const Case cases[] = {
        {"/", "*", false, false, {"/A", "/b"}},
        {"/", "*", true, false, {"/A", "/A/inner", "/A/inner/deep", "/b"}},
        {"/", "in*", true, false, {"/A/inner"}},
        {"/", "*", true, true, {}},
        {"A", "*", false, false, {"A/inner"}},
        {"/missing", "*", true, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(domain.list(c.path, c.pattern, names, c.recursive, c.filesOnly),
                  static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(names, c.expected) << c.path << " " << c.pattern;
    }
    std::vector<std::string> names = {"kept"};
    // The return is the vector's size afterwards: "kept" plus /A and /b gives 3.
    EXPECT_EQ(domain.list("/", "*", names, false, false), 3) << "appends to what was there";
}

TEST_F(VfsDomain, MemoryDirectoriesKeepReferencesAndRefuseWritesWhenReadOnly) {
    // The read-only root refuses to make or remove children, yet addChild below still attaches
    // one.
    ASSERT_TRUE(domain.mount("mem:", "/", MountReadOnly));
    NodeRef root(domain.resolve("/"));
    EXPECT_EQ(root->makeDirectory("x"), nullptr);
    EXPECT_FALSE(root->removeChild("x"));

    // Mount points attach to read-only directories all the same.
    NodeRef loose(new DirMemoryNode(false));
    EXPECT_TRUE(root->addChild(loose.get(), "Loose"));
    EXPECT_FALSE(root->addChild(loose.get(), "LOOSE"));
    EXPECT_FALSE(root->addChild(loose.get(), ""));
    // After adding, extraRefs is 1; the reference that findChild hands back raises it to 2.
    EXPECT_EQ(loose->extraRefs(), 1);

    NodeRef found(root->findChild("loose"));
    EXPECT_EQ(found.get(), loose.get());
    EXPECT_EQ(loose->extraRefs(), 2);

    // A new iterator already stands on the first child; after the last, next returns false and
    // node and name read null.
    std::unique_ptr<Node::Iterator> it(root->newIterator());
    ASSERT_NE(it->node(), nullptr);
    EXPECT_STREQ(it->name(), "Loose");
    EXPECT_FALSE(it->next());
    EXPECT_EQ(it->node(), nullptr);
    EXPECT_EQ(it->name(), nullptr);
    EXPECT_FALSE(it->next());
}

TEST_F(VfsDomain, RemovingAChildLetsItGoOnceItsLastHolderReleases) {
    const int before = liveNodeCount();
    ASSERT_TRUE(domain.mount("mem:", "/", 0));
    makeDirectories("gone/below");
    NodeRef held(domain.resolve("/gone"));
    NodeRef root(domain.resolve("/"));
    EXPECT_TRUE(root->removeChild("GONE"));
    EXPECT_FALSE(root->removeChild("gone"));
    // Removal alone frees nothing: held keeps gone alive and gone keeps below. Releasing held
    // frees both, leaving before + 1.
    EXPECT_EQ(liveNodeCount(), before + 3) << "root, gone and below";
    held.reset();
    EXPECT_EQ(liveNodeCount(), before + 1);
}
