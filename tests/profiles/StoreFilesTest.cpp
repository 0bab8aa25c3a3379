// What the store does with the player's files when they are not as it left
// them, when they cannot be saved, and when there is no folder to keep them
// in; and what it tells the player about each.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../foundation/RecordingLogSink.h"
#include "ProfileTestSupport.h"
#include "foundation/Paths.h"
#include "foundation/XLog2.h"
#include "profiles/FolderLock.h"
#include "profiles/Profiles.h"
#include "support/HomeSpellings.h"

using G2::Profiles;
using G2::ProfileSettings;
using G2::SaveStep;

namespace {

// Ids that carry this bit are the ones these tests expect to find in the saved files.
constexpr uint32_t P = G2::BProps::kPersistentBit;

// Lines logged, at every level, while the object lives.
class LoggedLines {
public:
    // Records every level, as the all-ones mask shows; draining at once drops lines logged before
    // this object existed.
    LoggedLines() : m_sink(globalLog().addSink(RecordingLogSink<4>::record, 0xFFFFFFFFu))
    {
        RecordingLogSink<4>::take();
    }
    ~LoggedLines() { globalLog().removeSink(m_sink); }
    // Only the text of each line recorded since the previous call; levels are dropped.
    std::vector<std::string> texts()
    {
        std::vector<std::string> texts;
        for (const LoggedLine& line : RecordingLogSink<4>::take())
            texts.push_back(line.text);
        return texts;
    }

private:
    int32_t m_sink;
};

// Said raw, these bytes would set a terminal's title and colour; a backslash
// ends them, printed doubled so that the printed form has one reading.
const std::string kEscapes = "\033]2;TITLE\007\033[31m\\";
// The form the store must print: each control byte as \x and two uppercase hex digits, and the
// backslash doubled, so a printed \x1B cannot be mistaken for an escaped byte.
const std::string kPrinted = "\\x1B]2;TITLE\\x07\\x1B[31m\\\\";

// Counts texts, not occurrences: a text holding part twice adds one.
size_t mentioning(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
    }));
}

// How many texts hold an escape or a bell byte.
size_t rawEscapesIn(const std::vector<std::string>& texts)
{
    // A text with both an escape and a bell counts twice; the tests only ever expect zero, which
    // this still tells apart.
    return mentioning(texts, "\033") + mentioning(texts, "\007");
}

// The texts a store tells the player, through the settings it makes.
struct Told {
    std::vector<std::string> texts;

    // The notice callback captures this Told, so it must outlive every store built with these
    // settings.
    ProfileSettings settings()
    {
        ProfileSettings settings;
        settings.notice = [this](const std::string& text) { texts.push_back(text); };
        return settings;
    }
    // The :: prefix picks the free function; an unqualified call would find this member instead.
    size_t mentioning(const std::string& part) const { return ::mentioning(texts, part); }
};

// Lists a folder without "." and "..": ".tollbeck" is kept because its second character is neither
// '.' nor the end. A folder that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.' || (entry->d_name[1] && entry->d_name[1] != '.'))
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// The files of home's folder, each with what it holds.
std::vector<std::string> contentsOf(const ProfileHome& home)
{
    std::vector<std::string> all;
    for (const std::string& name : home.files())
        all.push_back(name + ": " + home.read(name));
    return all;
}

// The game's lock on home's folder, made first.
std::unique_ptr<G2::FolderLock> gamesLock(const ProfileHome& home)
{
    // The folder has to exist before it can be locked. A failed take gives null and is reported
    // without stopping the test.
    home.open();
    G2::FolderLock::Outcome outcome;
    std::unique_ptr<G2::FolderLock> lock = G2::FolderLock::take(home.folder(), &outcome, nullptr);
    EXPECT_NE(lock, nullptr);
    return lock;
}

// A game's store of the home's folder, open, that has saved a level record
// of its player's: through `lock` when not null, else by the folder's name.
std::unique_ptr<Profiles> playingStore(Told& told, G2::FolderLock* lock)
{
    ProfileSettings settings = told.settings();
    // With a lock, the store saves through it; with null it works by the folder's name.
    settings.folder_lock = lock;
    auto store = std::make_unique<Profiles>("vorla", 4, settings);
    store->open();
    // A level record is made and saved so that the folder holds the root file and the player's
    // file before the test disturbs it.
    store->currentSlot().level(1, 0).set(1 | P, 1, 1);
    EXPECT_TRUE(store->save());
    return store;
}

// A game playing on a fresh home's folder, as playingStore: through its
// lock on the folder when `locked`.
struct PlayingGame {
    // Members are built in declaration order, the home before the lock and told before the store
    // whose notices go to it; destruction runs in reverse, so the store is gone before told and
    // the lock.
    explicit PlayingGame(bool locked)
    {
        home.open();
        if (locked)
            lock = gamesLock(home);
        store = playingStore(told, lock.get());
    }

    ProfileHome home;
    std::unique_ptr<G2::FolderLock> lock;
    Told told;
    std::unique_ptr<Profiles> store;
};

} // namespace

// An interrupted last rename must still leave the previous copy as a separate file: the slot file
// and .prev have different inodes and one link each, so a later in-place change of the file leaves
// the copy intact.
TEST(ProfileStoreFiles, ThePreviousCopyIsAFileOfItsOwnAtEveryMomentOfASave)
{
    ProfileHome home;
    const std::string slot = home.path("P00000000.prop");
    ProfileSettings settings;
    // From the second save on, the slot's saves stop right before their
    // last rename, where a kill may stop them too.
    bool interrupted = false;
    settings.save_fault = [&](SaveStep step, const std::string& path) {
        // Only the slot file's Replace step fails, and only once interrupted is set, so the first
        // save completes.
        return interrupted && step == SaveStep::Replace && path == slot ? EINTR : 0;
    };
    {
        Profiles store("vorla", 4, settings);
        store.open();
        store.currentSlot().set(2 | P, 1, 1);
        ASSERT_TRUE(store.save());
        interrupted = true;
        store.currentSlot().set(2 | P, 1, 2);
        EXPECT_FALSE(store.save());
        // shutdown() reports its own final save, which meets the same fault.
        EXPECT_FALSE(store.shutdown()) << "the save at the end failed too";
    }
    struct stat file, previous;
    ASSERT_EQ(::stat(slot.c_str(), &file), 0);
    ASSERT_EQ(::stat((slot + ".prev").c_str(), &previous), 0);
    EXPECT_NE(file.st_ino, previous.st_ino);
    EXPECT_EQ(file.st_nlink, 1u);

    // Changed in place, as an editor or a failing disk changes it.
    std::string bytes = home.read("P00000000.prop");
    // Flips one bit in place, without a new inode, as the comment above describes.
    bytes[bytes.size() / 2] ^= 0x10;
    home.write("P00000000.prop", bytes);
    Profiles store("vorla", 4);
    store.open();
    EXPECT_EQ(store.currentSlot().get(2 | P, 1), 1) << "the previous copy still holds the last save";
    EXPECT_TRUE(home.exists("P00000000.prop.corrupt"));
    store.shutdown();
}

// A previous copy that cannot be read, replaced or staged does not stop the file itself from
// saving: three saves succeed, the planted object stays, and the player is told about the copy
// once.
TEST(ProfileStoreFiles, APreviousCopyThatCannotBeReadOrMadeIsLeftAsItIsAndTold)
{
    // FolderInTheWay: no previous copy, and a folder where its new one is
    // staged.
    enum class Kind { Fifo, Folder, NoPermission, FolderInTheWay };
    const struct {
        const char* name;
        bool damagedFile;
        Kind previous;
    } cases[] = {
        {"a FIFO beside a whole file", false, Kind::Fifo},
        {"a folder beside a whole file", false, Kind::Folder},
        {"a FIFO beside a damaged file", true, Kind::Fifo},
        {"a folder beside a damaged file", true, Kind::Folder},
        {"a good copy without read permission beside a damaged file", true, Kind::NoPermission},
        {"a folder in the way of a new copy beside a whole file", false, Kind::FolderInTheWay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.previous == Kind::NoPermission && ::geteuid() == 0)
            continue; // root reads it
        ProfileHome home;
        // The damaged variant has an unclosed quoted string, so its read fails and the previous
        // copy is the next candidate.
        home.write("P00000000.prop", c.damagedFile ? "ok = 1\nname = \"An" : "ok = 1\nsn = 1\nname = Ana\n");
        const std::string previous = home.path("P00000000.prop.prev");
        switch (c.previous) {
        case Kind::Fifo: ASSERT_EQ(::mkfifo(previous.c_str(), 0600), 0); break;
        case Kind::Folder: ASSERT_EQ(::mkdir(previous.c_str(), 0700), 0); break;
        case Kind::NoPermission:
            home.write("P00000000.prop.prev", "ok = 1\nsn = 1\nname = Ana\n");
            ASSERT_EQ(::chmod(previous.c_str(), 0), 0);
            break;
        case Kind::FolderInTheWay: ASSERT_EQ(::mkdir((previous + ".tmp").c_str(), 0700), 0); break;
        }
        Told told;
        {
            Profiles store("vorla", 4, told.settings());
            store.open();
            // Three saves, so that a notice repeated on each save would show as more than one
            // mention.
            for (int32_t i = 1; i <= 3; ++i) {
                store.currentSlot().set(2 | P, 1, i);
                EXPECT_TRUE(store.save()) << "the file itself is saved";
            }
            EXPECT_TRUE(store.shutdown());
        }
        struct stat info;
        // FolderInTheWay plants nothing at .prev itself; afterwards nothing is there, since no
        // copy could be staged.
        const bool planted = c.previous != Kind::FolderInTheWay;
        ASSERT_EQ(::lstat(previous.c_str(), &info) == 0, planted);
        if (planted) {
            EXPECT_EQ(S_ISFIFO(info.st_mode), c.previous == Kind::Fifo);
            EXPECT_EQ(S_ISDIR(info.st_mode), c.previous == Kind::Folder);
        }
        // The unreadable copy is made readable again to show the store left its bytes as planted.
        if (c.previous == Kind::NoPermission) {
            ASSERT_EQ(::chmod(previous.c_str(), 0600), 0);
            EXPECT_EQ(home.read("P00000000.prop.prev"), "ok = 1\nsn = 1\nname = Ana\n");
        }
        EXPECT_EQ(told.mentioning("'" + previous + "'"), 1u) << ::testing::PrintToString(told.texts);
        if (!planted) {
            EXPECT_EQ(told.mentioning("'" + previous + ".tmp' is in the way: Is a directory"), 1u);
        }
        const Properties file = home.tree("P00000000.prop");
        // The value set last, 3, reached the slot file under its store property.
        const Property* saved = file.findPath("bprops:2:1");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->value(), std::string("3"));
    }
}

// A file whose read stops at a stray '}' keeps what came before the brace; the file as it was is
// copied to .corrupt, the player is told once, the previous copy stays the last good save, and the
// store saves what it read.
TEST(ProfileStoreFiles, AFileReadOnlyUpToAStrayBraceIsCopiedAsideAndToldBeforeItIsSavedOver)
{
    ProfileHome home;
    {
        Profiles store("vorla", 4);
        store.open();
        store.currentSlot().level(1, 0).set(1 | P, 1, 1);
        store.currentSlot().level(2, 0).set(1 | P, 1, 1);
        ASSERT_TRUE(store.save());
        store.currentSlot().setName("Ana");
        EXPECT_TRUE(store.shutdown());
    }
    // Taken after the last shutdown; the .prev then holds the save before it, with both level
    // records.
    const std::string lastSave = home.read("P00000000.prop.prev");
    // The player edits the file without its integrity line and leaves a '}'
    // before the level records.
    std::string edited = home.read("P00000000.prop");
    // Drops everything through the first newline, the integrity line, so the edit is read as
    // hand-made text rather than as damage.
    edited.erase(0, edited.find('\n') + 1);
    const size_t levels = edited.find("levels");
    ASSERT_NE(levels, std::string::npos) << edited;
    edited.insert(levels, "}\n");
    home.write("P00000000.prop", edited);
    const int line = 1 + static_cast<int>(std::count(edited.begin(), edited.begin() + levels, '\n'));

    const std::string slot = home.path("P00000000.prop");
    Told told;
    {
        Profiles store("vorla", 4, told.settings());
        store.open();
        EXPECT_STREQ(store.currentSlot().name().c_str(), "Ana") << "what precedes the brace is read";
        // The level records followed the brace, so none was read.
        EXPECT_TRUE(store.currentSlot().levels().empty());
        EXPECT_TRUE(store.shutdown());
    }
    EXPECT_EQ(told.texts, std::vector<std::string>{"the profile file '" + slot + "' could not be read whole: the " +
                                                   "'}' on line " + std::to_string(line) +
                                                   " closes no block, and what follows it was not read; the file "
                                                   "as it was is kept as '" + slot + ".corrupt'"});
    EXPECT_EQ(home.read("P00000000.prop.corrupt"), edited);
    EXPECT_EQ(home.read("P00000000.prop.prev"), lastSave) << "the cut file never becomes the previous copy";
    EXPECT_EQ(home.tree("P00000000.prop").find("levels")->count(), 0) << "saved anew, as it was read";

    // Read whole from then on: nothing more is copied or told.
    Told again;
    {
        Profiles store("vorla", 4, again.settings());
        store.open();
        EXPECT_TRUE(store.shutdown());
    }
    EXPECT_TRUE(again.texts.empty()) << ::testing::PrintToString(again.texts);
    // A file read whole again gives no second copy, which would carry a number such as .2.
    EXPECT_FALSE(home.exists("P00000000.prop.2.corrupt"));
}

// When the cut file cannot be copied aside, it is listed as unreadable, save() fails, and the file
// keeps its bytes; the player is told why.
TEST(ProfileStoreFiles, AFileReadOnlyUpToAStrayBraceThatCannotBeCopiedIsNeverSavedOver)
{
    ProfileHome home;
    const std::string edited = "ok = 1\nsn = 1\nname = Ana\n}\nlevels = { 0000000000000001 = { 1 = { 1 = 1 } } }\n";
    home.write("P00000000.prop", edited);
    const std::string slot = home.path("P00000000.prop");
    // In the way of the copy's staging file.
    ASSERT_EQ(::mkdir((slot + ".corrupt.tmp").c_str(), 0700), 0);
    Told told;
    {
        Profiles store("vorla", 4, told.settings());
        store.open();
        store.currentSlot().setName("Bea");
        EXPECT_FALSE(store.save());
        EXPECT_EQ(store.unreadableFiles(), std::vector<std::string>{slot});
        store.shutdown();
    }
    EXPECT_EQ(home.read("P00000000.prop"), edited);
    EXPECT_FALSE(home.exists("P00000000.prop.corrupt"));
    ASSERT_FALSE(told.texts.empty());
    EXPECT_EQ(told.texts[0], "the profile file '" + slot + "' could not be read whole: the '}' on line 4 closes no "
                             "block, and what follows it was not read; it could not be copied aside ('" + slot +
                             ".corrupt.tmp' is in the way: Is a directory), so it is left as it is and not saved");
}

// A damaged file whose .corrupt name cannot be made is left as it is and not saved, and the notice
// carries the system's reason, here ENAMETOOLONG.
TEST(ProfileStoreFiles, ADamagedFileThatCannotBeSetAsideIsSaidWithTheSystemsReason)
{
    ProfileHome home;
    {
        Profiles store("vorla", 4);
        store.open();
        store.currentSlot().setName("Ana");
        ASSERT_TRUE(store.shutdown());
    }
    const std::string saved = home.read("P00000000.prop");
    // Half the saved bytes: the integrity line no longer matches.
    const std::string damaged = saved.substr(0, saved.size() / 2);
    home.write("P00000000.prop", damaged);
    // A planted copy whose next number makes a name longer than the disk
    // takes.
    const long longest = ::pathconf(home.folder().c_str(), _PC_NAME_MAX);
    // The digits fill the planted name to exactly the longest the folder takes; the next number
    // needs one more digit and so a name one character too long. With 255 allowed and 23 fixed
    // characters, that is 232 nines.
    const std::string digits(size_t(longest) - std::string("P00000000.prop..corrupt").size(), '9');
    home.write("P00000000.prop." + digits + ".corrupt", "planted");
    const std::string slot = home.path("P00000000.prop");
    Told told;
    {
        Profiles store("vorla", 4, told.settings());
        store.open();
        store.shutdown();
    }
    EXPECT_EQ(home.read("P00000000.prop"), damaged);
    EXPECT_EQ(told.mentioning("'" + slot + "' is damaged (integrity line does not match) and could not be set aside (" +
                              std::strerror(ENAMETOOLONG) + "); it is left as it is and not saved"),
              1u)
        << ::testing::PrintToString(told.texts);
}

// When the current file is damaged and its previous copy reads only up to a stray brace, the copy
// is copied aside before anything is saved; if that copy cannot be made, neither file is saved and
// the same notice comes at every start.
TEST(ProfileStoreFiles, APreviousCopyReadOnlyUpToAStrayBraceIsCopiedAsideBeforeItIsSavedOver)
{
    // The root file's keys and the slot's level records follow the brace.
    const struct {
        const char* name;
        const char* file;
        const char* afterBrace;
        // A folder in the way of the copy's staging file.
        bool copyBlocked;
    } cases[] = {
        {"the slot file", "P00000000.prop", "levels", false},
        {"the root file", "root.prop", "bprops", false},
        {"the slot file, no copy possible", "P00000000.prop", "levels", true},
        {"the root file, no copy possible", "root.prop", "bprops", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileHome home;
        {
            Profiles store("vorla", 4);
            store.open();
            store.set(5 | P, 1, 1);
            store.currentSlot().level(1, 0).set(1 | P, 1, 1);
            store.currentSlot().level(2, 0).set(1 | P, 1, 1);
            ASSERT_TRUE(store.save());
            store.currentSlot().setName("Ana");
            store.set(6 | P, 1, 1);
            EXPECT_TRUE(store.shutdown());
        }
        // The previous copy edited by hand without its integrity line, a '}'
        // left before what matters; the file itself cut in half.
        const std::string previousName = std::string(c.file) + ".prev";
        std::string previous = home.read(previousName);
        previous.erase(0, previous.find('\n') + 1);
        const size_t brace = previous.find(c.afterBrace);
        ASSERT_NE(brace, std::string::npos) << previous;
        previous.insert(brace, "}\n");
        home.write(previousName, previous);
        // Line of the inserted brace: 1 plus the newlines before it.
        const int line = 1 + static_cast<int>(std::count(previous.begin(), previous.begin() + brace, '\n'));
        const std::string current = home.read(c.file);
        // Half the current file, so its integrity line fails and the previous copy is read.
        const std::string damaged = current.substr(0, current.size() / 2);
        home.write(c.file, damaged);
        if (c.copyBlocked) {
            // A folder at the copy's staging name blocks the copy aside with EISDIR.
            ASSERT_EQ(::mkdir(home.path(previousName + ".corrupt.tmp").c_str(), 0700), 0);
        }

        // A start that ends, then one that plays and ends.
        const std::string path = home.path(c.file);
        const std::string readInPart = "the profile file '" + path + "' is damaged (integrity line does not match)" +
                                       (c.copyBlocked ? "" : ": it was set aside as '" + path + ".corrupt'") +
                                       "; its previous copy '" + path + ".prev' was read in its place, but only " +
                                       "up to the '}' on line " + std::to_string(line) + ", which closes no block";
        Told told;
        // Two starts, each changing a level: the second shows whether the first one saved over the
        // files.
        for (int start = 1; start <= 2; ++start) {
            Profiles store("vorla", 4, told.settings());
            store.open();
            store.currentSlot().level(3, 0).set(1 | P, 1, start);
            store.shutdown();
        }
        if (c.copyBlocked) {
            // Every start falls back to the copy, and saves over neither.
            const std::string said =
                readInPart + ", and could not be copied aside ('" + path +
                ".prev.corrupt.tmp' is in the way: Is a directory): both are left as they are and not saved";
            EXPECT_EQ(told.texts, (std::vector<std::string>{said, said}));
            EXPECT_EQ(home.read(c.file), damaged);
            EXPECT_EQ(home.read(previousName), previous);
        } else {
            ASSERT_FALSE(told.texts.empty());
            EXPECT_EQ(told.texts[0], readInPart + "; the previous copy as it was is kept as '" + path +
                                         ".prev.corrupt'");
            EXPECT_EQ(home.read(previousName + ".corrupt"), previous) << "what follows the brace is kept";
            // Once the copy was set aside, the store saved a new file in place of the damaged
            // half.
            EXPECT_NE(home.read(c.file), damaged);
        }
    }
}

// A missing file is read from its previous copy in every form that copy can take; whatever is read
// survives the two saves that follow, in both the file and the new .prev.
TEST(ProfileStoreFiles, AMissingFileIsReadFromItsPreviousCopyWhichKeepsItsRecordsThroughTheNextSaves)
{
    // A start that set a damaged file aside and ended before its first save
    // leaves the file missing and its previous copy there.
    enum class Previous { Read, Cut, CutNotCopied, Damaged, Unreadable, Missing };
    const struct {
        const char* name;
        Previous previous;
    } kinds[] = {
        {"a whole previous copy", Previous::Read},
        {"a previous copy read up to a stray brace", Previous::Cut},
        {"a previous copy read up to a stray brace that cannot be copied aside", Previous::CutNotCopied},
        {"a damaged previous copy", Previous::Damaged},
        {"a FIFO for a previous copy", Previous::Unreadable},
        {"no previous copy either", Previous::Missing},
    };
    // Run once for the root file and once for slot 0's file.
    for (const std::string file : {"root.prop", "P00000000.prop"}) {
        const bool root = file == "root.prop";
        // The file's records: a key of the store's, or two level records.
        auto holdsRecords = [root](const Properties& tree) {
            if (root) {
                const Property* key = tree.findPath("bprops:5:1");
                return key && key->value() == std::string("1");
            }
            return tree.findPath("levels:0000000000000001") && tree.findPath("levels:0000000000000002");
        };
        auto readRecords = [root](Profiles& store) {
            return root ? store.get(5 | P, 1) == 1
                        : store.currentSlot().findLevel(1, 0) && store.currentSlot().findLevel(2, 0);
        };
        for (const auto& kind : kinds) {
            SCOPED_TRACE(file + ", " + kind.name);
            ProfileHome home;
            {
                Profiles store("vorla", 4);
                store.open();
                store.set(5 | P, 1, 1);
                store.currentSlot().setName("Ana");
                store.currentSlot().level(1, 0).set(1 | P, 1, 1);
                store.currentSlot().level(2, 0).set(1 | P, 1, 1);
                ASSERT_TRUE(store.shutdown());
            }
            const std::string lastSave = home.read(file);
            ASSERT_EQ(::unlink(home.path(file).c_str()), 0);
            const std::string previousName = file + ".prev";
            const std::string path = home.path(file);
            const std::string previous = path + ".prev";
            // Edited by hand without its integrity line, a '}' left at its end.
            const std::string edited = lastSave.substr(lastSave.find('\n') + 1) + "}\nlost = 1\n";
            // The brace sits on the second-to-last line: with n newlines in edited, the brace line
            // is n - 1, written as 1 + n - 2.
            const std::string cutLine = std::to_string(1 + std::count(edited.begin(), edited.end(), '\n') - 2);
            // Half the last save, so the copy's integrity line fails.
            const std::string damaged = lastSave.substr(0, lastSave.size() / 2);
            const std::string readInPart = "the profile file '" + path + "' is missing; its previous copy '" +
                                           previous + "' was read in its place, but only up to the '}' on line " +
                                           cutLine + ", which closes no block";
            std::vector<std::string> said;
            switch (kind.previous) {
            case Previous::Read:
                home.write(previousName, lastSave);
                said = {"the profile file '" + path + "' is missing; its previous copy '" + previous +
                        "' was read in its place"};
                break;
            case Previous::Cut:
                home.write(previousName, edited);
                said = {readInPart + "; the previous copy as it was is kept as '" + previous + ".corrupt'"};
                break;
            case Previous::CutNotCopied:
                home.write(previousName, edited);
                ASSERT_EQ(::mkdir((previous + ".corrupt.tmp").c_str(), 0700), 0);
                said = {readInPart + ", and could not be copied aside ('" + previous +
                        ".corrupt.tmp' is in the way: Is a directory): it is left as it is, and the file is not saved"};
                break;
            case Previous::Damaged:
                home.write(previousName, damaged);
                said = {"the profile file '" + path + "' is missing; its previous copy '" + previous +
                        "' is damaged (integrity line does not match) and was set aside as '" + previous +
                        ".corrupt'"};
                break;
            case Previous::Unreadable:
                ASSERT_EQ(::mkfifo(previous.c_str(), 0600), 0);
                said = {"the profile file '" + path + "' is missing; its previous copy '" + previous +
                        "' cannot be read (not a regular file) and is left as it is"};
                break;
            case Previous::Missing: break;
            }
            // Whether the copy's records are read, and whether the file is
            // saved.
            const bool read = kind.previous == Previous::Read || kind.previous == Previous::Cut ||
                              kind.previous == Previous::CutNotCopied;
            const bool kept = kind.previous != Previous::CutNotCopied;
            const bool restored = read && kept;

            // A start that reads the file and saves twice.
            Told told;
            {
                Profiles store("vorla", 4, told.settings());
                store.open();
                EXPECT_EQ(readRecords(store), read);
                EXPECT_EQ(told.texts, said);
                EXPECT_EQ(store.unreadableFiles().size(), kept ? 0u : 1u);
                // Two saves: after the second, .prev is the first save's file, so the check below
                // shows the copy's records went through the rotation too.
                for (int32_t save = 1; save <= 2; ++save) {
                    store.set(6 | P, 1, save);
                    store.currentSlot().level(3, 0).set(1 | P, 1, save);
                    EXPECT_EQ(store.save(), kept) << "save " << save;
                }
                EXPECT_TRUE(store.shutdown());
            }
            EXPECT_EQ(told.texts, said) << "nothing more is told";
            EXPECT_EQ(home.exists(file), kept);
            if (restored) {
                EXPECT_TRUE(holdsRecords(home.tree(file))) << home.read(file);
                // The new .prev comes from the first save, which already held the records read
                // from the copy.
                EXPECT_TRUE(holdsRecords(home.tree(previousName))) << home.read(previousName);
            }
            switch (kind.previous) {
            case Previous::Cut:
                EXPECT_EQ(home.read(previousName + ".corrupt"), edited) << "what follows the brace is kept";
                break;
            case Previous::CutNotCopied: EXPECT_EQ(home.read(previousName), edited); break;
            case Previous::Damaged:
                EXPECT_EQ(home.read(previousName + ".corrupt"), damaged);
                // The damaged copy was set aside, and the second save placed the new file's copy
                // under the .prev name.
                EXPECT_TRUE(home.exists(previousName)) << "the new file's copy";
                break;
            case Previous::Unreadable: {
                struct stat info;
                ASSERT_EQ(::lstat(previous.c_str(), &info), 0);
                EXPECT_TRUE(S_ISFIFO(info.st_mode));
                break;
            }
            default: break;
            }

            // The next start reads the file itself, or the copy again.
            Told again;
            {
                Profiles store("vorla", 4, again.settings());
                store.open();
                EXPECT_EQ(readRecords(store), read);
                store.shutdown();
            }
            if (restored) {
                EXPECT_TRUE(again.texts.empty()) << ::testing::PrintToString(again.texts);
            }
            // Nothing was saved, so the next start meets the same files and tells the same thing
            // again.
            if (!kept) {
                EXPECT_EQ(again.texts, said);
            }
        }
    }
}

// A file that is a link to a missing target is reported with the target's name; the save replaces
// the link with a regular file in the folder and makes nothing where the link pointed.
TEST(ProfileStoreFiles, AFileThatIsALinkToNothingIsToldWithItsTargetAndTheSaveMakesAFileInItsPlace)
{
    for (const bool withPrevious : {true, false}) {
        SCOPED_TRACE(withPrevious ? "beside its previous copy" : "without a previous copy");
        ProfileHome home;
        {
            Profiles store("vorla", 4);
            store.open();
            store.currentSlot().setName("Ana");
            store.currentSlot().level(1, 0).set(1 | P, 1, 1);
            ASSERT_TRUE(store.shutdown());
        }
        const std::string slot = home.path("P00000000.prop");
        // The rename turns the last save into the previous copy; unlink leaves no copy at all.
        ASSERT_EQ(withPrevious ? ::rename(slot.c_str(), (slot + ".prev").c_str()) : ::unlink(slot.c_str()), 0);
        // The file moved by hand to a disk that is not there now, a link
        // left at its name.
        const std::string target = home.home() + "/elsewhere/P00000000.prop";
        ASSERT_EQ(::symlink(target.c_str(), slot.c_str()), 0);

        Told told;
        {
            Profiles store("vorla", 4, told.settings());
            store.open();
            // Level 1 exists only in the previous copy, so it is read exactly when there is one.
            EXPECT_EQ(store.currentSlot().findLevel(1, 0) != nullptr, withPrevious);
            store.currentSlot().level(2, 0).set(1 | P, 1, 1);
            EXPECT_TRUE(store.shutdown());
        }
        EXPECT_EQ(told.texts, std::vector<std::string>{"the profile file '" + slot + "' is a link to nothing ('" +
                                                       target + "'); " +
                                                       (withPrevious ? "its previous copy '" + slot +
                                                                           ".prev' was read in its place"
                                                                     : "there is no previous copy to read")});
        // Saved in the folder, never through the link.
        struct stat info;
        ASSERT_EQ(::lstat(slot.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_NE(::lstat((home.home() + "/elsewhere").c_str(), &info), 0) << "nothing is made where it points";
        const Properties saved = home.tree("P00000000.prop");
        // Level 1 is saved only when it was read from the copy; level 2, made in this start,
        // always is.
        EXPECT_EQ(saved.findPath("levels:0000000000000001") != nullptr, withPrevious) << home.read("P00000000.prop");
        EXPECT_NE(saved.findPath("levels:0000000000000002"), nullptr) << home.read("P00000000.prop");
    }
}

// Names read from the disk, whether a link's target or the path a folder was moved to, reach
// notices and the log only in their printed form, with no raw escape or bell byte.
TEST(ProfileStoreFiles, NamesReadFromTheDiskAreToldAndLoggedWithTheirControlCharactersEscaped)
{
    {
        SCOPED_TRACE("where a link to nothing at a file's name points");
        ProfileHome home;
        // Makes the profile folder, so the link can be placed at the slot's name inside it.
        home.open();
        const std::string slot = home.path("P00000000.prop");
        ASSERT_EQ(::symlink((home.home() + "/" + kEscapes).c_str(), slot.c_str()), 0);
        LoggedLines logged;
        Told told;
        Profiles store("vorla", 4, told.settings());
        store.open();
        EXPECT_TRUE(store.shutdown());
        const std::vector<std::string> lines = logged.texts();
        const std::string said = "'" + slot + "' is a link to nothing ('" + home.home() + "/" + kPrinted + "')";
        EXPECT_EQ(told.mentioning(said), 1u) << ::testing::PrintToString(told.texts);
        EXPECT_EQ(mentioning(lines, said), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(rawEscapesIn(told.texts), 0u) << ::testing::PrintToString(told.texts);
        EXPECT_EQ(rawEscapesIn(lines), 0u) << ::testing::PrintToString(lines);
    }
    {
        SCOPED_TRACE("the name a folder was moved to during play");
        PlayingGame game(true);
        const std::string moved = game.home.home() + "/" + kEscapes;
        // The folder is moved to a name with control bytes while the store holds it through the
        // game's lock.
        ASSERT_EQ(::rename(game.home.folder().c_str(), moved.c_str()), 0);
        LoggedLines logged;
        game.store->currentSlot().setName("Ana");
        EXPECT_TRUE(game.store->shutdown());
        const std::vector<std::string>& told = game.told.texts;
        EXPECT_EQ(mentioning(told, "its files are saved in the folder read, now '" + game.home.home() + "/" +
                                       kPrinted + "'"),
                  1u)
            << ::testing::PrintToString(told);
        EXPECT_EQ(rawEscapesIn(told), 0u) << ::testing::PrintToString(told);
        EXPECT_EQ(rawEscapesIn(logged.texts()), 0u);
    }
}

// A profile folder that is a link to a missing target, or to itself, is refused by the lock and by
// the store with the same reason, at the start and when the folder is retaken after being removed
// during play; nothing is made where the link points.
TEST(ProfileStoreFiles, APerUserFolderThatIsALinkLeadingNowhereIsToldSoAtTheStartAndWhenTakenAgain)
{
    const struct {
        const char* name;
        bool toItself;
    } cases[] = {
        // Its disk is not there now.
        {"a link to nothing", false},
        {"a link to itself", true},
    };
    // Puts the link at home's folder; what the player is told of it.
    auto linkAt = [](const ProfileHome& home, bool toItself) {
        // Pointing the link at its own path makes following it loop, which the system reports as
        // ELOOP.
        const std::string target = toItself ? home.folder() : home.home() + "/gone" + kEscapes;
        EXPECT_EQ(::symlink(target.c_str(), home.folder().c_str()), 0);
        return toItself ? "a link to '" + target + "' that cannot be followed (" + std::strerror(ELOOP) + ")"
                        : "a link to nothing ('" + home.home() + "/gone" + kPrinted + "')";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("at the start");
            ProfileHome home;
            // Only the last component, the application's folder, is the link; its parent is a real
            // folder.
            ASSERT_EQ(::mkdir((home.home() + "/.tollbeck").c_str(), 0700), 0);
            const std::string why = linkAt(home, c.toItself);
            G2::FolderLock::Outcome outcome;
            std::string detail;
            EXPECT_EQ(G2::FolderLock::take(home.folder(), &outcome, &detail), nullptr);
            EXPECT_EQ(detail, why);
            Told told;
            Profiles store("vorla", 4, told.settings());
            store.open();
            store.shutdown();
            ASSERT_FALSE(told.texts.empty());
            EXPECT_EQ(told.texts[0], "cannot make the profile folder '" + home.folder() + "' (" + why + ")");
            // The reason is the link, not EEXIST from trying to make a folder over it.
            EXPECT_EQ(told.mentioning(std::strerror(EEXIST)), 0u) << ::testing::PrintToString(told.texts);
            // The home holds only .tollbeck, so the target beginning "gone" was never made.
            EXPECT_EQ(namesIn(home.home()), std::vector<std::string>{".tollbeck"}) << "nothing is made where it points";
        }
        {
            SCOPED_TRACE("removed during play");
            PlayingGame game(true);
            // The folder is removed while the store holds it, and the link then takes its name.
            ASSERT_EQ(system(("rm -rf '" + game.home.folder() + "'").c_str()), 0);
            const std::string why = linkAt(game.home, c.toItself);
            game.store->currentSlot().setName("Ana");
            EXPECT_FALSE(game.store->save());
            EXPECT_EQ(game.told.texts, std::vector<std::string>{"the profile folder '" + game.home.folder() +
                                                                "' was removed during play, and the folder at its "
                                                                "name cannot be made or locked (" + why +
                                                                "): the profile files are not saved"});
        }
    }
}

// A folder moved away during play keeps receiving the store's files, whether the store reached it
// through the game's lock or opened it itself; a new folder made at the old name by another game
// is left untouched.
TEST(ProfileStoreFiles, AFolderMovedAwayKeepsItsFilesAndNoneGoesIntoANewFolderOfItsName)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "held by the game's lock" : "opened by the store");
        // The game locks the folder and lets the store save through the lock.
        PlayingGame game(locked);
        const ProfileHome& home = game.home;
        Profiles& store = *game.store;
        const std::vector<std::string>& told = game.told.texts;

        // The folder is moved away during play; another game makes a new
        // one of its name and saves there.
        const std::string moved = home.folder() + ".moved";
        ASSERT_EQ(::rename(home.folder().c_str(), moved.c_str()), 0);
        {
            Profiles other("vorla", 4);
            other.open();
            other.currentSlot().setName("Bea");
            ASSERT_TRUE(other.shutdown());
        }
        // What the other game left at the name, to compare once this store has saved.
        const std::vector<std::string> others = contentsOf(home);

        store.currentSlot().setName("Ana");
        store.currentSlot().level(2, 0).set(1 | P, 1, 1);
        EXPECT_TRUE(store.shutdown());
        EXPECT_EQ(contentsOf(home), others) << "nothing of the other game's is touched";
        EXPECT_EQ(told, std::vector<std::string>{"the profile folder '" + home.folder() + "' was moved away or "
                                                 "replaced since the game read it; its files are saved in the "
                                                 "folder read, now '" + moved + "', and none in another folder "
                                                 "of its name"});
        Profiles again("vorla", 4);
        // The other game's folder is moved aside and the moved one put back at the name, so the
        // next start reads what this store saved.
        ASSERT_EQ(::rename(home.folder().c_str(), (home.folder() + ".other").c_str()), 0);
        ASSERT_EQ(::rename(moved.c_str(), home.folder().c_str()), 0);
        again.open();
        EXPECT_STREQ(again.currentSlot().name().c_str(), "Ana");
        EXPECT_NE(again.currentSlot().findLevel(2, 0), nullptr);
        again.shutdown();
    }
}

// A folder removed during play is remade at its name through the game's lock, at 0700, and every
// in-use slot is written there, even one unchanged since its last save; the next start reads it
// all without a notice.
TEST(ProfileStoreFiles, AFolderRemovedDuringPlayIsSavedWholeInTheFolderTheLockTakesAtItsName)
{
    enum class Removal { Folder, WithItsParents, CopiedToAnotherDiskAndLinkedBack };
    const struct {
        const char* name;
        Removal removal;
    } cases[] = {
        {"removed", Removal::Folder},
        {"removed with the folders above it", Removal::WithItsParents},
        // As a move to another file system does it: a copy, then a delete.
        {"copied to another disk and linked back", Removal::CopiedToAnotherDiskAndLinkedBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayingGame game(true);
        const ProfileHome& home = game.home;
        Profiles& store = *game.store;
        const std::vector<std::string>& told = game.told.texts;
        // Without another file system the copy stays on this one: the link
        // back is what the game meets all the same.
        const std::string disk = otherDiskThan(home.home());
        TempFolder other(disk.empty() ? home.home() : disk);
        store.currentSlot().setName("Ana");
        ASSERT_TRUE(store.save());
        // Slot 2 becomes a new player that exists only in memory when the folder goes, so its file
        // shows the whole store was written.
        store.selectSlot(2);

        std::string now = home.folder();
        switch (c.removal) {
        case Removal::Folder:
            ASSERT_EQ(system(("rm -rf '" + home.folder() + "'").c_str()), 0);
            break;
        case Removal::WithItsParents:
            ASSERT_EQ(system(("rm -rf '" + home.home() + "/.tollbeck'").c_str()), 0);
            break;
        case Removal::CopiedToAnotherDiskAndLinkedBack:
            now = other.file("vorla");
            // Copy, remove, then link the old name to the copy, as a move to another file system
            // would leave it.
            ASSERT_EQ(system(("cp -a '" + home.folder() + "' '" + now + "' && rm -rf '" + home.folder() + "' && ln -s '" +
                              now + "' '" + home.folder() + "'")
                                 .c_str()),
                      0);
            break;
        }
        // Nothing changed in slot 0 since its save: it is written all the same.
        EXPECT_TRUE(store.shutdown());
        EXPECT_EQ(told, std::vector<std::string>{"the profile folder '" + home.folder() +
                                                 "' was removed during play; its files are saved in the folder now "
                                                 "at its name" +
                                                 (now == home.folder() ? "" : ", '" + now + "'")});
        EXPECT_TRUE(game.lock->isAtItsPath());
        struct stat info;
        ASSERT_EQ(::stat(now.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        for (const char* name : {"root.prop", "P00000000.prop", "P00000002.prop"})
            EXPECT_EQ(::lstat((now + "/" + name).c_str(), &info), 0) << name;

        // The store is destroyed before the lock, since it saves through the raw pointer it was
        // given.
        game.store.reset();
        game.lock.reset();
        Told again;
        Profiles next("vorla", 4, again.settings());
        next.open();
        EXPECT_EQ(next.currentIndex(), 2);
        EXPECT_STREQ(next.slot(0)->name().c_str(), "Ana");
        EXPECT_NE(next.slot(0)->findLevel(1, 0), nullptr);
        EXPECT_TRUE(next.slot(2)->inUse());
        next.shutdown();
        EXPECT_TRUE(again.texts.empty()) << ::testing::PrintToString(again.texts);
    }
}

// When the removed folder's name is taken again by another game's lock, or no lock of this game's
// can take it, the store saves nowhere, even after the other game has ended, so no file goes into
// someone else's folder.
TEST(ProfileStoreFiles, AFolderRemovedDuringPlayIsSavedNowhereWhenItsNameCannotBeTakenUnderTheOneGameRule)
{
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "another game holds the new folder" : "no lock of the game's");
        PlayingGame game(locked);
        const ProfileHome& home = game.home;
        Profiles& store = *game.store;
        const std::vector<std::string>& told = game.told.texts;
        ASSERT_EQ(system(("rm -rf '" + home.folder() + "'").c_str()), 0);

        // Another game makes a new folder of the name, locks it and saves.
        std::unique_ptr<G2::FolderLock> othersLock = locked ? gamesLock(home) : nullptr;
        Told othersTold;
        std::unique_ptr<Profiles> others =
            locked ? playingStore(othersTold, othersLock.get()) : std::make_unique<Profiles>("vorla", 4);
        const std::vector<std::string> before = contentsOf(home);

        store.currentSlot().setName("Ana");
        EXPECT_FALSE(store.save());
        // Not even once the other game has ended: its files are there.
        ASSERT_TRUE(others->shutdown());
        others.reset();
        othersLock.reset();
        const std::vector<std::string> othersFiles = contentsOf(home);
        EXPECT_FALSE(store.shutdown());
        EXPECT_EQ(contentsOf(home), othersFiles) << "nothing of the other game's is touched";
        if (locked) {
            EXPECT_EQ(before, othersFiles);
            EXPECT_EQ(told, std::vector<std::string>{"the profile folder '" + home.folder() +
                                                     "' was removed during play, and another game holds the folder "
                                                     "now at its name: the profile files are not saved, so that "
                                                     "none goes into that game's folder"});
        } else {
            // The store makes no folder at the name on its own.
            EXPECT_TRUE(othersFiles.empty()) << "no folder is made at the name";
            EXPECT_EQ(told, std::vector<std::string>{"the profile folder '" + home.folder() +
                                                     "' was removed during play: the profile files are not saved"});
        }
    }
}

// Each file and each cause is told once: a damaged root read from its copy gives one notice, and
// repeated failed saves add one notice per file and cause, however many saves fail.
TEST(ProfileStoreFiles, ThePlayerIsToldOnceWhatBecameOfEachFile)
{
    ProfileHome home;
    {
        Profiles store("vorla", 4);
        store.open();
        store.set(5 | P, 1, 1);
        ASSERT_TRUE(store.save());
        store.set(5 | P, 1, 2);
        store.shutdown();
    }
    // The player edits the root file and keeps its integrity line.
    std::string root = home.read("root.prop");
    const size_t value = root.find("current = 0");
    ASSERT_NE(value, std::string::npos) << root;
    // value + 10 is the digit after "current = ", ten characters in; changing it while keeping the
    // old integrity line makes the file damaged.
    root[value + 10] = '1';
    home.write("root.prop", root);

    Told told;
    ProfileSettings settings = told.settings();
    int writeError = 0;
    settings.save_fault = [&](SaveStep step, const std::string&) { return step == SaveStep::Write ? writeError : 0; };
    Profiles store("vorla", 4, settings);
    store.open();
    // The copy is the first save, with 1; the 2 was only in the damaged file.
    EXPECT_EQ(store.get(5 | P, 1), 1) << "read from the previous copy";
    const std::string rootPath = home.path("root.prop");
    const std::string slotPath = home.path("P00000000.prop");
    ASSERT_EQ(told.texts, std::vector<std::string>{"the profile file '" + rootPath +
                                                   "' is damaged (integrity line does not match): it was set "
                                                   "aside as '" + rootPath + ".corrupt'; its previous copy '" +
                                                   rootPath + ".prev' was read in its place"});

    // Saves that fail, again and again: each file and cause is told once.
    ASSERT_EQ(::mkdir((slotPath + ".tmp").c_str(), 0700), 0);
    store.currentSlot().setName("Ana");
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    ASSERT_EQ(::rmdir((slotPath + ".tmp").c_str()), 0);
    // A new cause, ENOSPC, is told once for the slot file and once for the root, across the two
    // failing saves.
    writeError = ENOSPC;
    EXPECT_FALSE(store.save());
    store.set(6 | P, 1, 1);
    EXPECT_FALSE(store.save());
    writeError = 0;
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(store.shutdown());
    EXPECT_EQ(told.texts, (std::vector<std::string>{
                              told.texts[0],
                              "cannot save the profile file '" + slotPath + "' ('" + slotPath +
                                  ".tmp' is in the way: Is a directory)",
                              "cannot save the profile file '" + slotPath + "' (No space left on device)",
                              "cannot save the profile file '" + rootPath + "' (No space left on device)",
                          }));
    EXPECT_STREQ(home.tree("P00000000.prop").getString("name", ""), "Ana");
}

// Without a usable home, whether unset, empty, relative or too long, the game plays with its slots
// in memory, saves report success with nothing written, and the player is told the reason once.
TEST(ProfileStoreFiles, WithoutAHomeFolderOfItsOwnNothingIsReadOrWritten)
{
    // One slash and 2047 letters make 2048 characters, one over the limit of 2047 quoted in the
    // reasons.
    const std::string tooLong = "/" + std::string(2047, 'h');
    const struct {
        const char* name;
        const char* userProfile; // null: unset
        const char* home;
        const char* why;
    } cases[] = {
        {"both unset", nullptr, nullptr, "HOME and USERPROFILE are unset or empty"},
        {"both empty", "", "", "HOME and USERPROFILE are unset or empty"},
        {"a relative home", nullptr, "players/ana", "the home folder 'players/ana' is not an absolute path"},
        {"a relative profile folder", "ana", "/root", "the home folder 'ana' is not an absolute path"},
        {"a home too long", nullptr, tooLong.c_str(), "HOME is too long: 2048 characters, at most 2047"},
        {"a profile folder too long", tooLong.c_str(), nullptr,
         "USERPROFILE is too long: 2048 characters, at most 2047"},
        {"both too long", tooLong.c_str(), tooLong.c_str(),
         "USERPROFILE and HOME are too long: at most 2047 characters"},
        {"a profile folder too long and a relative home", tooLong.c_str(), "players/ana",
         "USERPROFILE is too long: 2048 characters, at most 2047, and the home folder 'players/ana' is not an "
         "absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The working directory stands for the data folder.
        TempFolder data;
        ScopedWorkingDirectory inData(data.path());
        ScopedEnv userProfile("USERPROFILE", c.userProfile);
        ScopedEnv homeVariable("HOME", c.home);
        EXPECT_FALSE(userFolderIsOwn());
        Told told;
        {
            Profiles store("vorla", 4, told.settings());
            store.open();
            EXPECT_TRUE(store.currentSlot().inUse()) << "the game plays";
            store.currentSlot().set(2 | P, 1, 1);
            store.currentSlot().level(1, 0).set(1 | P, 1, 1);
            // With no folder there is nothing to fail, so save() reports success.
            EXPECT_TRUE(store.save()) << "nothing is to be saved";
            EXPECT_TRUE(store.shutdown());
        }
        EXPECT_TRUE(namesIn(data.path()).empty()) << ::testing::PrintToString(namesIn(data.path()));
        EXPECT_EQ(told.texts,
                  std::vector<std::string>{std::string("no usable home folder (") + c.why +
                                           "): the game plays without saving"});
    }
    ProfileHome home;
    // With a ProfileHome in place the home is usable again.
    EXPECT_TRUE(userFolderIsOwn());
}

// When USERPROFILE is too long but HOME is usable, HOME's folder is used, the player is told
// which, and the root file and the player's file are saved there.
TEST(ProfileStoreFiles, AProfileFolderTooLongForHomeIsToldWhereTheFilesGo)
{
    TempFolder home;
    ScopedEnv userProfile("USERPROFILE", ("/" + std::string(2047, 'u')).c_str());
    ScopedEnv homeVariable("HOME", home.path().c_str());
    Told told;
    {
        Profiles store("vorla", 4, told.settings());
        store.open();
        store.currentSlot().setName("Ana");
        EXPECT_TRUE(store.shutdown());
    }
    EXPECT_EQ(told.texts, std::vector<std::string>{"USERPROFILE is too long: 2048 characters, at most 2047; the home "
                                                   "folder '" + home.path() + "' of HOME is used in its place"});
    EXPECT_EQ(namesIn(home.path() + "/.tollbeck/vorla").size(), 2u) << "the root file and the player's";
}

// However HOME is spelt, the store keeps to the folder the game locked: its
// files go there, nothing is made elsewhere, and nothing is told moved. A
// fresh home is made where the system reads its name.
TEST(ProfileStoreFiles, TheStoreKeepsToTheFolderTheGameLockedHoweverHomeIsSpelt)
{
    TempFolder root;
    // Each spelling pairs the HOME text with the folder the system resolves it to, and says
    // whether that home is made fresh.
    std::vector<HomeSpelling> homes = homeSpellings(root.path());
    homes.push_back({"a fresh home with a backslash", root.path() + "/n\\m", root.path() + "/n\\m", true});
    // The spelling goes through a link and "..": the expected folder is root/y/f, where the system
    // reads the name, not root/x/f.
    homes.push_back({"a fresh home below a link's parent", root.path() + "/x/link/../f", root.path() + "/y/f", true});
    for (const HomeSpelling& home : homes) {
        SCOPED_TRACE(home.name);
        ScopedEnv userProfile("USERPROFILE", nullptr);
        ScopedEnv homeVariable("HOME", home.text.c_str());
        const std::vector<std::string> before = pathsBelow(root.path());
        // As the game starts: the lock first, on the folder it makes as the
        // store would, a fresh home and all.
        G2::FolderLock::Outcome outcome;
        // The lock is taken first, on the folder derived from HOME as the store would derive it.
        const std::unique_ptr<G2::FolderLock> lock = G2::FolderLock::take(programUserFolder(), &outcome, nullptr);
        EXPECT_NE(lock, nullptr);
        Told told;
        ProfileSettings settings = told.settings();
        settings.folder_lock = lock.get();
        {
            Profiles store("vorla", 4, settings);
            // The store keeps HOME's spelling in its folder name, yet its files go to the locked
            // folder.
            EXPECT_EQ(store.folder(), home.text + "/.tollbeck/vorla");
            store.open();
            store.currentSlot().setName("Ana");
            EXPECT_TRUE(store.shutdown());
        }
        EXPECT_EQ(told.texts, std::vector<std::string>{});
        EXPECT_EQ(namesIn(home.folder + "/.tollbeck/vorla").size(), 2u) << "the root file and the player's";
        // Nothing appears under the root outside the resolved home.
        EXPECT_EQ(madeOutside(root.path(), before, home.folder), std::vector<std::string>{});
        // Removing .tollbeck makes the next spelling start from the same tree.
        ASSERT_EQ(system(("rm -r '" + home.folder + "/.tollbeck'").c_str()), 0);
    }
}
