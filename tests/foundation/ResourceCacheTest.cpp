// The resource cache: name resolution, loader choice, loading once, counting
// users, remembering failures, and the not-found exception.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/IODomain.h"
#include "foundation/Paths.h"
#include "foundation/ResourceCache.h"

namespace {

// Makes a resource per load: an int holding the load number; counts frees.
class CountingLoader : public Loader {
public:
    // A failing loader returns nullptr without touching status; the cache reports LOAD_FAILED on
    // its own.
    CountingLoader(const char* cls, const char* const* extensions, bool fail = false)
        : Loader(cls, extensions), m_fail(fail)
    {
    }
    // Records each call's path and query. A working load returns a new int holding the running
    // load count, so the first load yields 1.
    void* load(RCache&, const char* path, const char* query, int32_t& status) override
    {
        ++loads;
        lastPath = path;
        lastQuery = query;
        if (m_fail)
            return nullptr;
        status = 0;
        return new int(loads);
    }
    // Counts frees and deletes the int made by load.
    void free(void* resource) override
    {
        ++frees;
        delete static_cast<int*>(resource);
    }
    int loads = 0;
    int frees = 0;
    std::string lastPath;
    std::string lastQuery;

private:
    bool m_fail;
};

// Extension lists end with nullptr.
const char* const PNG[] = {"png", nullptr};
const char* const WAV[] = {"wav", "ogg", nullptr};

// Two gets of one name load once, return the same pointer and give the entry two references. The
// loader receives the base folder joined to the name.
TEST(ResourceCache, FetchTwiceLoadsOnceAndCountsTwo)
{
    CountingLoader loader("TestSurface", PNG);
    RCacheStatic cache("/data", nullptr);
    int32_t status = -1;
    void* a = cache.get("TestSurface", "logo.png", &status);
    void* b = cache.get("TestSurface", "logo.png", &status);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(status, -1); // not written on success
    EXPECT_EQ(loader.loads, 1);
    EXPECT_EQ(loader.lastPath, "/data/logo.png");
    ASSERT_NE(cache.findEntry("logo.png"), nullptr);
    EXPECT_EQ(cache.findEntry("logo.png")->references, 2u);

    std::string name;
    EXPECT_TRUE(cache.nameOf(a, name));
    EXPECT_EQ(name, "logo.png");
    // The first release only drops a reference and returns false. The second frees the resource
    // through the loader, returns true and removes the entry.
    EXPECT_FALSE(cache.release(a));
    EXPECT_EQ(loader.frees, 0);
    EXPECT_TRUE(cache.release(a));
    EXPECT_EQ(loader.frees, 1);
    EXPECT_EQ(cache.entryCount(), 0u);
    // Not held any more: reported as released, nothing changes.
    EXPECT_TRUE(cache.release(a));
    EXPECT_TRUE(cache.releaseByName("logo.png"));
}

TEST(ResourceCache, FailuresAreRememberedAndReported)
{
    CountingLoader failing("TestSound", WAV, true);
    CountingLoader working("TestSurface", PNG);
    RCacheStatic cache("/data", nullptr);

    int32_t status = -1;
    EXPECT_EQ(cache.get("TestSound", "a.wav", &status), nullptr);
    EXPECT_EQ(status, RCache::LOAD_FAILED);
    status = -1;
    EXPECT_EQ(cache.get("TestSound", "a.wav", &status), nullptr);
    EXPECT_EQ(status, RCache::LOAD_FAILED);
    // The failure is cached: the second get returns null with the same status without calling the
    // loader.
    EXPECT_EQ(failing.loads, 1);
    // Releasing the failed entry forgets it: the next request tries again.
    EXPECT_TRUE(cache.releaseByName("a.wav"));
    cache.get("TestSound", "a.wav", &status);
    EXPECT_EQ(failing.loads, 2);

    // No loader for the extension (case-exact), and the empty name.
    EXPECT_EQ(cache.get("TestSound", "b.WAV", &status), nullptr);
    EXPECT_EQ(status, RCache::NO_LOADER);
    // The empty name is refused with EMPTY_NAME and leaves no entry.
    EXPECT_EQ(cache.get("TestSound", "", &status), nullptr);
    EXPECT_EQ(status, RCache::EMPTY_NAME);
    EXPECT_EQ(cache.findEntry(""), nullptr);

    // Without a status pointer a failed get throws NotFound carrying the status. A null class
    // appears as '?' in the message.
    try {
        cache.get(nullptr, "b.WAV");
        FAIL() << "no exception";
    } catch (const RCache::NotFound& e) {
        EXPECT_EQ(e.status(), RCache::NO_LOADER);
        EXPECT_STREQ(e.what(), "[RCache: ERROR 5 - No se pudo cargar '?':'b.WAV']");
    }
    EXPECT_THROW(cache.get("TestSound", ""), RCache::NotFound);
    EXPECT_THROW(cache.get("TestSound", "a.wav"), RCache::NotFound);

    // What could not be read, in name order, with the class asked of it,
    // whether or not a loader took it; a loaded entry is none of it.
    cache.get("TestSurface", "c.png", &status);
    // The empty-name request left no entry and c.png loaded, so only a.wav and b.WAV are listed,
    // with 'a' before 'b'.
    const std::vector<RCacheStatic::Failure> failures = cache.failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].name, "a.wav");
    EXPECT_EQ(failures[0].resourceClass, "TestSound");
    EXPECT_EQ(failures[0].status, RCache::LOAD_FAILED);
    EXPECT_EQ(failures[1].name, "b.WAV");
    EXPECT_EQ(failures[1].resourceClass, "TestSound");
    EXPECT_EQ(failures[1].status, RCache::NO_LOADER);
}

// A 3000-character name pushes the message past its limit, so what() is cut to 1023 characters
// while keeping the status and class at the front.
TEST(ResourceCache, NotFoundMessageIsCutToFit)
{
    RCache::NotFound e("Surface", std::string(3000, 'x').c_str(), 4);
    EXPECT_EQ(std::string(e.what()).size(), 1023u);
    EXPECT_EQ(std::string(e.what()).rfind("[RCache: ERROR 4 - No se pudo cargar 'Surface':'xxx", 0), 0u);
}

TEST(ResourceCache, LoaderChoiceByClassAndExtension)
{
    const char* const BARE[] = {"README", nullptr};
    CountingLoader older("TestChoice", PNG);
    CountingLoader newer("TestChoice", PNG);
    CountingLoader bare("TestChoice", BARE);
    CountingLoader other("TestOther", PNG);

    // newer was constructed after older with the same class and extensions, so it is found first.
    EXPECT_EQ(findLoader("TestChoice", "/a/b.png"), &newer);
    EXPECT_EQ(findLoader("TestChoice", "/a/b.PNG"), nullptr);
    // An extension list entry without a dot, such as README, matches a bare name.
    EXPECT_EQ(findLoader("TestChoice", "README"), &bare);
    EXPECT_EQ(findLoader("TestChoice", nullptr), &bare); // newest of the class
    EXPECT_EQ(findLoader("testchoice", "/a/b.png"), nullptr);
    newer.registerLoader(); // already listed: stays where it is
    EXPECT_EQ(findLoader("TestChoice", "/a/b.png"), &newer);

    // A destroyed loader leaves the registry.
    {
        CountingLoader gone("TestGone", PNG);
        EXPECT_EQ(findLoader("TestGone", "x.png"), &gone);
    }
    EXPECT_EQ(findLoader("TestGone", "x.png"), nullptr);
}

// A child cache looks in its parent first. A name the parent holds comes from there without a
// second load, and the reference is counted on the parent's entry. A name only the child loads is
// resolved against the child's base folder.
TEST(ResourceCache, ParentsAreSearchedFirstAndReplacedEntriesAreFreed)
{
    CountingLoader loader("TestChain", PNG);
    RCacheStatic parent("/p", nullptr);
    RCacheStatic child("/c", &parent);
    int32_t status = 0;
    void* fromParent = parent.get("TestChain", "a.png", &status);
    EXPECT_EQ(child.get("TestChain", "a.png", &status), fromParent);
    EXPECT_EQ(loader.loads, 1);
    // Counted on the entry that was found, which the parent holds.
    EXPECT_EQ(parent.findEntry("a.png")->references, 2u);
    EXPECT_EQ(child.holderInChain("a.png"), &parent);
    EXPECT_EQ(child.holderInChain("none.png"), nullptr);

    child.get("TestChain", "b.png", &status);
    EXPECT_EQ(loader.lastPath, "/c/b.png");
    // newEntry on a name already held frees its resource and leaves a NOT_LOADED entry in its
    // place; this is the first free.
    RCacheEntry* fresh = child.newEntry("b.png");
    EXPECT_EQ(loader.frees, 1);
    EXPECT_EQ(fresh->status, RCache::NOT_LOADED);
    EXPECT_EQ(child.entryCount(), 1u);
    EXPECT_EQ(child.holderInChain("b.png"), &child);

    // Clearing the parent frees a.png, the one resource it still holds.
    parent.clear();
    EXPECT_EQ(loader.frees, 2);
}

// setBaseFolder drops a trailing slash and joins a subfolder. It turns '/' into the empty string,
// so resolved names still start with a single slash, and it expands '.' to its full path.
TEST(ResourceCache, NameResolution)
{
    FileFinder finder;
    finder.setBaseFolder("/data/", nullptr);
    EXPECT_STREQ(finder.baseFolder(), "/data");
    finder.setBaseFolder("/data", "sub");
    EXPECT_STREQ(finder.baseFolder(), "/data/sub");
    finder.setBaseFolder("/", nullptr);
    EXPECT_STREQ(finder.baseFolder(), "");
    EXPECT_EQ(finder.resolve("x.png", nullptr), "/x.png");
    finder.setBaseFolder(".", nullptr);
    EXPECT_EQ(std::string(finder.baseFolder()), std::string(fullPath(".")));

    finder.setBaseFolder("/data", nullptr);
    // resolve joins relative names to the base, keeps absolute ones and turns backslashes into
    // slashes. Names with a colon are left as they are. The query is split off at the first '?',
    // so any later '?' stays in the query.
    struct Case {
        const char* name;
        const char* path;
        const char* query;
    } cases[] = {
        {"img/a.png?x=1", "/data/img/a.png", "x=1"},
        {"/data/img/a.png", "/data/img/a.png", ""},
        {"\\data\\img\\a.png", "/data/img/a.png", ""},
        {"game:x", "game:x", ""},
        {"a\\b.png?q?r", "/data/a/b.png", "q?r"},
    };
    for (const Case& c : cases) {
        // Starts as 'unset' so each case shows that resolve overwrites it, with an empty string
        // when there is no query.
        std::string query = "unset";
        EXPECT_EQ(finder.resolve(c.name, &query), c.path) << c.name;
        EXPECT_EQ(query, c.query) << c.name;
    }

    // relativePath strips the base only when the path equals it or lies under it. /data2 shares
    // the base's leading text but is returned whole.
    struct Relative {
        const char* full;
        const char* expected;
    } relatives[] = {
        {"/data/img/a.png", "img/a.png"},
        {"/data", ""},
        {"/data2/x", "/data2/x"},
        {"/other/x", "/other/x"},
    };
    for (const Relative& r : relatives)
        EXPECT_EQ(finder.relativePath(r.full), r.expected) << r.full;
}

} // namespace
