/*
 * Tests for saving profile files, reading them back and setting damaged ones aside.
 * writeProfileFile stages the file through a .tmp name. readProfileFile sorts what it finds into
 * Read, Missing, PreviousOnly, Damaged or Cut. quarantineFile moves damaged bytes to numbered
 * .corrupt names and keeps only the newest few distinct copies. Each test builds a ProfileHome
 * folder, opens a ProfileFolder on it and calls the functions. It then checks the result fields,
 * the names and bytes left in the folder, and the error lines an ErrorLog records. textOf and
 * containerOf produce exact plain or enciphered bytes, which feed the byte-level checks
 * isWholeDesContainer and readProfileBytes.
 */
#include "profiles/ProfileFile.h"

#include <gtest/gtest.h>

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
#include "foundation/FileSystem.h"
#include "foundation/Md5Digest.h"
#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "foundation/XLog2.h"
#include "support/ReadOnlyFolder.h"

using G2::ProfileFileStatus;
using G2::ProfileKey;

namespace {

// Fixed 8-byte key used by every test that needs an enciphered file; the "another key" case reads
// bytes written under a different key against it.
const ProfileKey kKey = {'t', 'e', 's', 't', 'k', 'e', 'y', '1'};

// Serialises a tree with Properties::write; the bit-flip test compares every successful read
// against this text, so two trees count as equal only when they print the same.
std::string textOf(const Properties& tree)
{
    SBufIO out;
    EXPECT_TRUE(tree.write(out));
    // The text is built from the buffer's size, not a terminator, so a NUL byte in a value would
    // survive.
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

// Parses plain text into a tree and writes it back through writeProfileText with the key, giving
// the enciphered container a keyed save would hold for that text.
std::string containerOf(const std::string& text, const ProfileKey& key)
{
    Properties tree;
    // The cast only satisfies SBufIO's non-const pointer; the buffer is only read.
    SBufIO in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
    G2::readProfileText(in, tree);
    SBufIO out;
    EXPECT_TRUE(G2::writeProfileText(tree, out, &key));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

// Errors logged while the object lives.
class ErrorLog {
public:
    // Records every Error-level line while the object lives; the take() right after registering
    // drops lines left in the recorder by earlier code, so take() later returns only this test's
    // lines.
    ErrorLog() : m_sink(globalLog().addSink(RecordingLogSink<1>::record, LogLevel::Error))
    {
        RecordingLogSink<1>::take();
    }
    // Removing the sink keeps later tests' errors out of the shared recorder.
    ~ErrorLog() { globalLog().removeSink(m_sink); }
    std::vector<LoggedLine> take() { return RecordingLogSink<1>::take(); }

private:
    // Handle from addSink; it is the only way to remove the sink again.
    int32_t m_sink;
};

} // namespace

TEST(ProfileFile, AWrittenFileReadsBackPlainOrEnciphered)
{
    ProfileHome home;
    home.write("probe", "");
    Properties tree;
    tree.setString("ok", "1");
    tree.add("bprops").add("3").setString("1", "5");
    // The same name is written twice, plain first and then enciphered, so the second pass also
    // covers replacing an existing file.
    for (const ProfileKey* key : {static_cast<const ProfileKey*>(nullptr), &kKey}) {
        const std::string path = home.path("file.prop");
        ASSERT_TRUE(G2::writeProfileFile(tree, *home.open(), "file.prop", {key}).written);
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Only owner read and write may remain; group and other bits must be clear.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // After a successful write the staging file must be gone.
        EXPECT_FALSE(home.exists("file.prop.tmp"));
        const std::string bytes = home.read("file.prop");
        // A child name is visible in the plain file and absent from the enciphered one, which
        // shows the key was really used.
        EXPECT_EQ(bytes.find("bprops") == std::string::npos, key != nullptr);

        // The last argument names the key a file must hold to count as a profile; the "no ok" case
        // below shows a file without it is Damaged.
        G2::ProfileFileResult result = G2::readProfileFile(*home.open(), "file.prop", key, "ok");
        EXPECT_EQ(result.status, ProfileFileStatus::Read);
        EXPECT_EQ(result.tree->getInt("ok", 0), 1);
        EXPECT_EQ(std::string(result.tree->findPath("bprops:3:1")->value()), "5");
    }
    // A missing file is not an error: the result carries an empty tree rather than none, so
    // callers can use result.tree without a null check.
    G2::ProfileFileResult missing = G2::readProfileFile(*home.open(), "none.prop", nullptr, "ok");
    EXPECT_EQ(missing.status, ProfileFileStatus::Missing);
    EXPECT_EQ(missing.tree->count(), 0);
}

TEST(ProfileFile, AMissingFileBesideItsPreviousCopyReadsTheCopyAndLeavesItInPlace)
{
    ProfileHome home;
    // Only the previous copy exists, under the main name plus ".prev".
    home.write("P00000000.prop.prev", "ok = 1\nname = Ana\n");
    ErrorLog errors;
    G2::ProfileFileResult result = G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok");
    EXPECT_EQ(result.status, ProfileFileStatus::PreviousOnly);
    EXPECT_EQ(result.previous, ProfileFileStatus::Read);
    EXPECT_STREQ(result.tree->getString("name", ""), "Ana");
    // Reading from the previous copy sets nothing aside, so no quarantine name is reported.
    EXPECT_EQ(result.quarantinedAs, "");
    EXPECT_EQ(home.files(), std::vector<std::string>{"P00000000.prop.prev"});
    std::vector<LoggedLine> lines = errors.take();
    // Exactly one error line is logged, and it names the missing main file, not the copy that was
    // read.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("read in place of the missing '" + home.path("P00000000.prop") + "'"),
              std::string::npos)
        << lines[0].text;
}

TEST(ProfileFile, TheContainerCheckAcceptsOnlyWholeContainers)
{
    const std::string small = containerOf("ok = 1\nname = Ana\n", kKey);
    const std::string big = containerOf("text = \"" + std::string(70000, 'x') + "\"\n", kKey);
    // The text after its integrity line of 39 bytes fills one block exactly.
    const std::string exact = containerOf("t = " + std::string(65528 - 5 - 39, 'y') + "\n", kKey);
    // Worked size: "t = " (4) plus 65484 y's plus "\n" (1) is 65489 bytes of text; the 39-byte
    // integrity line makes 65528, a multiple of 8 so no fill is added; the 8-byte header brings it
    // to 65536.
    ASSERT_EQ(exact.size(), 65536u) << "one full block and nothing after it";
    auto whole = [](const std::string& bytes) {
        return G2::isWholeDesContainer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       static_cast<int64_t>(bytes.size()));
    };
    EXPECT_TRUE(whole(small));
    EXPECT_TRUE(whole(big));
    EXPECT_TRUE(whole(exact));
    // Rejected inputs: nothing at all, one byte short, only 7 bytes, one byte too many, and a
    // multi-block container cut 4 bytes past its first 65536.
    EXPECT_FALSE(whole(""));
    EXPECT_FALSE(whole(small.substr(0, small.size() - 1)));
    EXPECT_FALSE(whole(small.substr(0, 7)));
    EXPECT_FALSE(whole(small + '\0'));
    EXPECT_FALSE(whole(big.substr(0, 65540)));
    // Same size as a good container; only the first four bytes are overwritten, and that alone
    // must make the check fail.
    std::string badLength = small;
    badLength[0] = 4;
    badLength[1] = badLength[2] = badLength[3] = 0;
    EXPECT_FALSE(whole(badLength));
}

TEST(ProfileFile, ADamagedFileIsMovedAsideWholeAndLogged)
{
    const std::string good = "ok = 1\nname = Ana\nbprops =  {\n  3 =  {\n    1 = 5\n    }\n  }\n";
    const std::string enciphered = containerOf(good, kKey);
    struct Case {
        const char* name;
        std::string bytes;
        const ProfileKey* key;
    };
    // Every case must end as Damaged with an empty tree, the main file moved (not copied) to
    // ".corrupt" with its bytes unchanged, and one error line naming the file.
    const Case cases[] = {
        {"empty", "", nullptr},
        {"cut inside a block", good.substr(0, good.find("1 = 5")), nullptr},
        {"cut inside a quote", "ok = 1\nname = \"An", nullptr},
        {"no ok", "name = Ana\n", nullptr},
        {"binary garbage", std::string("\x01\xff{{\x00\x13=:=", 10), nullptr},
        // A NUL would make a child named "\0levels": the slot would load
        // without its level records.
        {"NUL before a child", std::string("ok = 1\nname = Ana\n\0levels = { 1 = { } }\n", 38), nullptr},
        {"control byte", "ok = 1\nname = A\x1bna\n", nullptr},
        {"integrity line of other content", "# md5 0123456789abcdef0123456789abcdef\n" + good, nullptr},
        {"include", "ok = 1\n<other.prop>\n", nullptr},
        {"plain under a key", good, &kKey},
        {"container cut short", enciphered.substr(0, enciphered.size() - 3), &kKey},
        {"another key", containerOf(good, ProfileKey{1, 2, 3, 4, 5, 6, 7, 8}), &kKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileHome home;
        home.write("P00000000.prop", c.bytes);
        const std::string path = home.path("P00000000.prop");
        ErrorLog errors;
        G2::ProfileFileResult result = G2::readProfileFile(*home.open(), "P00000000.prop", c.key, "ok");
        EXPECT_EQ(result.status, ProfileFileStatus::Damaged);
        EXPECT_EQ(result.tree->count(), 0);
        EXPECT_EQ(result.quarantinedAs, path + ".corrupt");
        EXPECT_FALSE(home.exists("P00000000.prop"));
        EXPECT_EQ(home.read("P00000000.prop.corrupt"), c.bytes);
        std::vector<LoggedLine> lines = errors.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(path), std::string::npos) << lines[0].text;
    }
}

TEST(ProfileFile, AStrayBraceEndsTheTextAndTheFileIsCopiedAsideAsItWas)
{
    // Written before the integrity line, or edited by hand; the line, when
    // there, counts.
    const std::string text = "ok = 1\nname = Ana\nbprops = { 3 = { 1 = 5 } }\n}\nname = Bea\n";
    // A digest of the exact text makes the integrity line match, so in the second case the cut
    // comes from the brace and not from a checksum mismatch.
    Md5Digest digest;
    digest.update(text.data(), static_cast<int32_t>(text.size()));
    const struct {
        const char* name;
        std::string bytes;
        int32_t line;
    } cases[] = {
        {"without the integrity line", text, 4},
        {"with it", std::string(G2::kIntegrityPrefix) + digest.hexDigest() + "\n" + text, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileHome home;
        home.write("P00000000.prop", c.bytes);
        const std::string path = home.path("P00000000.prop");
        ErrorLog errors;
        G2::ProfileFileResult result = G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok");
        // A Cut read keeps what came before the brace: name stays "Ana", and the later "name =
        // Bea" is dropped.
        EXPECT_EQ(result.status, ProfileFileStatus::Cut);
        EXPECT_EQ(result.cutAtLine, c.line);
        EXPECT_STREQ(result.tree->getString("name", ""), "Ana");
        const Property* pair = result.tree->findPath("bprops:3:1");
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->value(), std::string("5"));
        EXPECT_EQ(result.quarantinedAs, path + ".corrupt");
        // The damaged bytes are copied, not moved, so both the file and its copy remain.
        EXPECT_EQ(home.files(), (std::vector<std::string>{"P00000000.prop", "P00000000.prop.corrupt"}));
        EXPECT_EQ(home.read("P00000000.prop"), c.bytes) << "the file itself is left to the caller";
        EXPECT_EQ(home.read("P00000000.prop.corrupt"), c.bytes);
        std::vector<LoggedLine> lines = errors.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(path), std::string::npos) << lines[0].text;
    }
}

TEST(ProfileFile, ATooLargeFileCountsAsDamaged)
{
    ProfileHome home;
    home.write("P00000000.prop", "ok = 1\n");
    const std::string path = home.path("P00000000.prop");
    // truncate lengthens the file one byte past the limit, filling the rest with zero bytes, so
    // the read sees an oversized file.
    ASSERT_EQ(::truncate(path.c_str(), G2::kMaxProfileFileBytes + 1), 0);
    ErrorLog errors;
    EXPECT_EQ(G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok").status, ProfileFileStatus::Damaged);
    EXPECT_TRUE(home.exists("P00000000.prop.corrupt"));
}

TEST(ProfileFile, QuarantineNeverReplacesAnEarlierOne)
{
    ProfileHome home;
    const std::string path = home.path("root.prop");
    for (int i = 1; i <= 3; ++i)
        home.write("root.prop", "damage " + std::to_string(i)), G2::quarantineFile(*home.open(), "root.prop");
    // files() lists names in sorted order, which puts the numbered copies before the bare
    // ".corrupt" one.
    EXPECT_EQ(home.files(), (std::vector<std::string>{"root.prop.2.corrupt", "root.prop.3.corrupt",
                                                       "root.prop.corrupt"}));
    EXPECT_EQ(home.read("root.prop.corrupt"), "damage 1");
    EXPECT_EQ(home.read("root.prop.3.corrupt"), "damage 3");
    // Setting aside a file that does not exist reports an empty name.
    EXPECT_EQ(G2::quarantineFile(*home.open(), "missing.prop"), "");
}

TEST(ProfileFile, OnlyTheNewestDamagedCopiesOfAFileAreKept)
{
    ProfileHome home;
    const std::string path = home.path("root.prop");
    for (int i = 1; i <= 5; ++i) {
        home.write("root.prop", "damage " + std::to_string(i));
        EXPECT_NE(G2::quarantineFile(*home.open(), "root.prop"), "");
    }
    // After five damages only the newest three remain; the bare ".corrupt" copy and ".2" were
    // removed as the oldest.
    EXPECT_EQ(home.files(), (std::vector<std::string>{"root.prop.3.corrupt", "root.prop.4.corrupt",
                                                       "root.prop.5.corrupt"}));
    EXPECT_EQ(home.read("root.prop.5.corrupt"), "damage 5");

    // Copies left by many earlier runs, and another file's.
    ProfileHome crowded;
    // Worked case: with copies 1 to 120 present, the next copy is 121, one past the highest, and
    // only 119, 120 and 121 survive.
    for (int n = 1; n <= 120; ++n)
        crowded.write(n == 1 ? "root.prop.corrupt" : "root.prop." + std::to_string(n) + ".corrupt", "old");
    // This name belongs to a different file, root.prop.prev, so pruning root.prop's copies must
    // leave it alone.
    crowded.write("root.prop.prev.corrupt", "previous");
    crowded.write("root.prop", "damage");
    EXPECT_EQ(G2::quarantineFile(*crowded.open(), "root.prop"), crowded.path("root.prop.121.corrupt"));
    EXPECT_EQ(crowded.files(), (std::vector<std::string>{"root.prop.119.corrupt", "root.prop.120.corrupt",
                                                          "root.prop.121.corrupt", "root.prop.prev.corrupt"}));
    EXPECT_EQ(crowded.read("root.prop.121.corrupt"), "damage");
}

// Each planted number, including ones past the 64-bit limit and one with leading zeros read as 41,
// must give next numbers of exactly planted plus one, two and three.
TEST(ProfileFile, DamagedCopiesNeverShareANameWhateverNumberTheNewestOneCarries)
{
    // Names left by a hand or another program, with numbers of any length.
    const struct {
        const char* planted;
        const char* next[3];
    } numbers[] = {
        {"999999999999999999", {"1000000000000000000", "1000000000000000001", "1000000000000000002"}},
        {"9999999999999999999", {"10000000000000000000", "10000000000000000001", "10000000000000000002"}},
        {"18446744073709551615", {"18446744073709551616", "18446744073709551617", "18446744073709551618"}},
        {"0000000000000000000000000000041", {"42", "43", "44"}},
    };
    // moved uses quarantineFile, which takes the file away. Otherwise a read of a stray-brace file
    // copies it and leaves the file in place.
    for (const bool moved : {true, false}) {
        for (const auto& n : numbers) {
            SCOPED_TRACE(std::string(moved ? "moved aside, " : "copied aside, ") + n.planted);
            ProfileHome home;
            home.write("P00000000.prop." + std::string(n.planted) + ".corrupt", "planted");
            ErrorLog errors;
            for (int i = 0; i < 3; ++i) {
                // Each round's bytes differ in the name, so the rule that skips copying bytes
                // already kept never applies here.
                const std::string damage = "ok = 1\n}\nname = damage " + std::to_string(i) + "\n";
                home.write("P00000000.prop", damage);
                const std::string copy = "P00000000.prop." + std::string(n.next[i]) + ".corrupt";
                if (moved)
                    EXPECT_EQ(G2::quarantineFile(*home.open(), "P00000000.prop"), home.path(copy));
                else
                    EXPECT_EQ(G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok").quarantinedAs,
                              home.path(copy));
                EXPECT_EQ(home.read(copy), damage);
            }
            // The newest three are kept, each with its own damage.
            std::vector<std::string> kept;
            for (int i = 0; i < 3; ++i) {
                kept.push_back("P00000000.prop." + std::string(n.next[i]) + ".corrupt");
                EXPECT_EQ(home.read(kept.back()), "ok = 1\n}\nname = damage " + std::to_string(i) + "\n");
            }
            // Only the copying path leaves the main file itself behind; the planted copy is gone
            // in both paths, pruned as the oldest.
            if (!moved)
                kept.push_back("P00000000.prop");
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(home.files(), kept);
        }
    }
}

TEST(ProfileFile, ACutFileKeptAlreadyIsNotCopiedAgain)
{
    // Starts that each read the cut file and end before they save it: an
    // older, different damaged copy must not be pushed out by copies of the
    // same bytes.
    ProfileHome home;
    const std::string cut = "ok = 1\nname = Ana\n}\nname = Bea\n";
    home.write("P00000000.prop.corrupt", "older damage");
    home.write("P00000000.prop", cut);
    const std::string path = home.path("P00000000.prop");
    ErrorLog errors;
    // One more start than the number of kept copies: if each start copied the same cut bytes
    // again, "older damage" would be pushed out.
    for (int start = 1; start <= G2::kKeptCorruptCopies + 1; ++start) {
        SCOPED_TRACE(start);
        G2::ProfileFileResult result = G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok");
        EXPECT_EQ(result.status, ProfileFileStatus::Cut);
        // Every start reports the copy made by the first one, ".2", instead of making a new copy.
        EXPECT_EQ(result.quarantinedAs, path + ".2.corrupt");
        EXPECT_EQ(errors.take().size(), 1u) << "each start names the copy";
    }
    EXPECT_EQ(home.files(),
              (std::vector<std::string>{"P00000000.prop", "P00000000.prop.2.corrupt", "P00000000.prop.corrupt"}));
    EXPECT_EQ(home.read("P00000000.prop.corrupt"), "older damage");
    EXPECT_EQ(home.read("P00000000.prop.2.corrupt"), cut);

    // Other bytes are copied as before.
    home.write("P00000000.prop", cut + "# edited\n");
    // Changed bytes are not yet kept, so they get the next number, 3.
    EXPECT_EQ(G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok").quarantinedAs, path + ".3.corrupt");
}

// The distinct damages the copies of root.prop hold, sorted.
std::vector<std::string> keptDamages(const ProfileHome& home)
{
    std::vector<std::string> damages;
    // Counts only root.prop's copies; reading each name and then removing duplicates below makes
    // two names of one file count as one damage.
    for (const std::string& file : home.files())
        if (file.compare(0, 9, "root.prop") == 0 && endsWith(file.c_str(), G2::kCorruptSuffix))
            damages.push_back(home.read(file));
    std::sort(damages.begin(), damages.end());
    damages.erase(std::unique(damages.begin(), damages.end()), damages.end());
    return damages;
}

TEST(ProfileFile, ASecondNameOfADamagedCopyIsNeitherMadeNorCountedAsAnotherCopy)
{
    // A move aside without the no-replace rename, killed between its link
    // and its unlink, leaves the damaged file under its own name and the
    // newest copy's; a start that ran before this was known moved such a
    // file again, giving it two copy names.
    const struct {
        const char* state;
        const char* linkedFrom;
        const char* copy;  // what the next start moves the file to
        std::vector<std::string> files;
    } cases[] = {
        {"the file under a copy's name too", "root.prop", "root.prop.3.corrupt",
         {"root.prop.2.corrupt", "root.prop.3.corrupt", "root.prop.corrupt"}},
        {"a copy under two names", "root.prop.2.corrupt", "root.prop.4.corrupt",
         {"root.prop.2.corrupt", "root.prop.3.corrupt", "root.prop.4.corrupt", "root.prop.corrupt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ProfileHome home;
        home.write("root.prop.corrupt", "damage 1");
        home.write("root.prop.2.corrupt", "damage 2");
        home.write("root.prop", "damage 3");
        // The hard link gives an existing file a second name, ".3.corrupt": in the first case the
        // main file, in the second the ".2" copy.
        ASSERT_EQ(::link(home.path(c.linkedFrom).c_str(), home.path("root.prop.3.corrupt").c_str()), 0);
        ErrorLog errors;
        const G2::ProfileFileResult result = G2::readProfileFile(*home.open(), "root.prop", nullptr, "ok");
        EXPECT_EQ(result.status, ProfileFileStatus::Damaged);
        // First case: the main file already has the name ".3.corrupt", so that name is reported
        // and the main name is gone. Second case: ".3" is only a second name of ".2", so the new
        // copy takes ".4".
        EXPECT_EQ(result.quarantinedAs, home.path(c.copy));
        EXPECT_EQ(home.files(), c.files);
        // Three distinct damages remain, however many names they have.
        EXPECT_EQ(keptDamages(home), (std::vector<std::string>{"damage 1", "damage 2", "damage 3"}));
        // Each later damage pushes out the oldest distinct one, every name of it.
        for (int damage = 4; damage <= 6; ++damage) {
            home.write("root.prop", "damage " + std::to_string(damage));
            EXPECT_NE(G2::quarantineFile(*home.open(), "root.prop"), "");
            std::vector<std::string> newest;
            // Expected survivors are the newest kKeptCorruptCopies damages, ending at the one just
            // written.
            for (int kept = damage - G2::kKeptCorruptCopies + 1; kept <= damage; ++kept)
                newest.push_back("damage " + std::to_string(kept));
            EXPECT_EQ(keptDamages(home), newest) << damage;
        }
        // Once the extra names have been pushed out, each kept damage has a single name.
        EXPECT_EQ(home.files().size(), size_t(G2::kKeptCorruptCopies));
    }
}

TEST(ProfileFile, ADamagedFileThatCannotBeMovedAsideSaysWhy)
{
    ProfileHome home;
    const std::unique_ptr<G2::ProfileFolder> folder = home.open();
    // Room for its previous copy's suffix, not for a damaged copy's.
    const long longest = ::pathconf(home.folder().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 20);
    // Worked size: with a 255-byte name limit the name is 250 bytes long; ".prev" brings it to
    // exactly 255, but ".corrupt" makes 258, which the disk refuses.
    const std::string name = std::string(size_t(longest) - 10, 'p') + ".prop";
    home.write(name, "damage");
    ErrorLog errors;
    const G2::ProfileFileResult result = G2::readProfileFile(*folder, name, nullptr, "ok");
    EXPECT_EQ(result.status, ProfileFileStatus::Damaged);
    // The move failed, so no copy name is reported; the file stays where it was with its bytes,
    // and the status is still Damaged.
    EXPECT_EQ(result.quarantinedAs, "");
    // The store says it to the player with this.
    EXPECT_EQ(result.asideFailure, std::strerror(ENAMETOOLONG));
    EXPECT_EQ(home.read(name), "damage");
    const std::vector<LoggedLine> lines = errors.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("could not be moved aside: " + std::string(std::strerror(ENAMETOOLONG))),
              std::string::npos)
        << lines[0].text;
}

TEST(ProfileFile, AStagingNameLongerThanTheDiskTakesIsSaidAsOneThatCannotBeMade)
{
    ProfileHome home;
    const std::unique_ptr<G2::ProfileFolder> folder = home.open();
    const long longest = ::pathconf(home.folder().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 20);
    // Two bytes under the limit: the name itself fits, but adding ".tmp" exceeds it by two.
    const std::string name(size_t(longest) - 2, 'p');
    Properties tree;
    tree.setString("ok", "1");
    const G2::ProfileWriteResult result = G2::writeProfileFile(tree, *folder, name);
    EXPECT_FALSE(result.written);
    // A failure to make the staging file is worded as "cannot be made", followed by the system's
    // error text.
    EXPECT_EQ(result.cause, "'" + home.path(name + ".tmp") + "' cannot be made: " + std::strerror(ENAMETOOLONG));
}

TEST(ProfileFile, ATextTheReaderWouldRefuseIsNotWritten)
{
    ProfileHome home;
    home.write("P00000000.prop", "ok = 0\n");
    Properties tree;
    tree.setString("ok", "1");
    // A value as long as the whole read limit makes the written text larger than a read would
    // accept, so the write refuses it.
    tree.setString("name", std::string(size_t(G2::kMaxProfileFileBytes), 'x').c_str());
    ErrorLog errors;
    const G2::ProfileWriteResult result = G2::writeProfileFile(tree, *home.open(), "P00000000.prop");
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.cause.find("MiB the game reads"), std::string::npos) << result.cause;
    // The refusal happens before anything touches the folder: no staging file is made and the old
    // file is not replaced.
    EXPECT_EQ(home.files(), std::vector<std::string>{"P00000000.prop"});
    EXPECT_EQ(home.read("P00000000.prop"), "ok = 0\n");
    EXPECT_EQ(errors.take().size(), 1u);
}

TEST(ProfileFile, AFailedSaveLeavesTheOldFileAsItWas)
{
    ProfileHome home;
    home.write("P00000000.prop", "ok = 0\n");
    Properties tree;
    tree.setString("ok", "1");
    // A folder in the way of the temporary file makes the write fail even
    // for root, who ignores permissions.
    ASSERT_EQ(::mkdir(home.path("P00000000.prop.tmp").c_str(), 0700), 0);
    ErrorLog errors;
    const G2::ProfileWriteResult result = G2::writeProfileFile(tree, *home.open(), "P00000000.prop");
    EXPECT_FALSE(result.written);
    // An existing directory at the staging name is reported as "in the way", with the system's
    // error text.
    EXPECT_EQ(result.cause, "'" + home.path("P00000000.prop.tmp") + "' is in the way: Is a directory");
    EXPECT_EQ(home.read("P00000000.prop"), "ok = 0\n");
    EXPECT_EQ(errors.take().size(), 1u);
}

TEST(ProfileFile, OnAReadOnlyFileSystemTheStagingFileIsSaidToBeUnmakeableNotInTheWay)
{
    ProfileHome home;
    home.write("P00000000.prop", "ok = 0\n");
    // Read up to its stray brace: its copy aside is staged as a save is.
    home.write("P00000001.prop", "ok = 1\n}\nname = Ana\n");
    // The lambda runs with the folder appearing read-only; when that cannot be arranged here,
    // run.skipped says why and the test is skipped.
    const ReadOnlyRun run = runSeeingFolderReadOnly(home.folder(), [&] {
        Properties tree;
        tree.setString("ok", "1");
        const std::unique_ptr<G2::ProfileFolder> folder = home.open();
        G2::ProfileWrite how;
        // Asking to keep the previous copy does not change the failure; creating the staging file
        // fails first.
        how.keepPrevious = true;
        return G2::writeProfileFile(tree, *folder, "P00000000.prop", how).cause + "\n" +
               G2::readProfileFile(*folder, "P00000001.prop", nullptr, "ok").asideFailure;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    // Both the save and the read's copy aside fail while creating their staging files: the save's
    // ".tmp", and the copy's ".corrupt.tmp".
    const std::string cause = "' cannot be made: " + std::string(std::strerror(EROFS));
    EXPECT_EQ(run.output, "'" + home.path("P00000000.prop.tmp") + cause + "\n'" +
                              home.path("P00000001.prop.corrupt.tmp") + cause);
    // Neither failure leaves a staging or copy file behind, and the old file keeps its bytes.
    EXPECT_EQ(home.files(), (std::vector<std::string>{"P00000000.prop", "P00000001.prop"}));
    EXPECT_EQ(home.read("P00000000.prop"), "ok = 0\n");
}

TEST(ProfileFile, EveryCutAndEveryBitFlipOfAWrittenFileIsFound)
{
    Properties tree;
    tree.setString("ok", "1");
    tree.setString("current", "0000000300000001");
    // The literal is split because a hex escape would otherwise take the following "a" as part of
    // its value.
    tree.setString("name", "Ana Mar\xc3\xad" "a");
    tree.add("bprops").add("3").setString("1", "5");
    tree.add("levels").add("0000000300000001").add("bprops").add("32771").setString("6", "1200");
    const std::string expected = textOf(tree);
    for (const ProfileKey* key : {static_cast<const ProfileKey*>(nullptr), &kKey}) {
        SCOPED_TRACE(key ? "enciphered" : "plain");
        SBufIO out;
        ASSERT_TRUE(G2::writeProfileText(tree, out, key));
        const std::string written(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
        // What the store would take from bytes: null when it sets them aside.
        auto load = [key](std::string bytes) -> std::unique_ptr<Properties> {
            auto read = std::make_unique<Properties>();
            const char* reason = nullptr;
            if (!G2::readProfileBytes(bytes, key, *read, &reason) || !read->find("ok"))
                return nullptr;
            return read;
        };
        std::unique_ptr<Properties> whole = load(written);
        ASSERT_TRUE(whole);
        EXPECT_EQ(textOf(*whole), expected);

        int cutsLoaded = 0, flips = 0, flipsLoaded = 0, flipsChanged = 0;
        // Every proper prefix, from empty up to one byte short, must be refused.
        for (size_t length = 0; length < written.size(); ++length)
            cutsLoaded += load(written.substr(0, length)) != nullptr;
        // Each bit of each byte is flipped once. Any flipped file that still loads must print
        // exactly the expected text, so no flip may change a value unnoticed.
        for (size_t i = 0; i < written.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit, ++flips) {
                std::string bytes = written;
                bytes[i] = static_cast<char>(bytes[i] ^ (1 << bit));
                if (std::unique_ptr<Properties> read = load(bytes)) {
                    ++flipsLoaded;
                    flipsChanged += textOf(*read) != expected;
                }
            }
        }
        EXPECT_EQ(cutsLoaded, 0) << "of " << written.size() << " cuts";
        EXPECT_EQ(flipsChanged, 0) << "of " << flips << " flips";
        // Only bits the container's header does not use may flip unnoticed.
        EXPECT_LE(flipsLoaded, key ? 32 : 0);
    }
}
