#include "profiles/Profiles.h"

#include <sys/random.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

#include "foundation/Contract.h"
#include "foundation/Paths.h"
#include "foundation/PrintableText.h"
#include "foundation/Properties.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"
#include "profiles/DecimalText.h"
#include "profiles/FolderLock.h"
#include "profiles/ProfileSyncTask.h"
#include "profiles/SyncTask.h"
#include "profiles/UserFolder.h"

namespace G2 {

namespace {

// The system's name in "sys".
constexpr const char* kSystemName = "Linux";

// Hexadecimal digits of a level record's name ("%08X%08X").
constexpr size_t kLevelNameDigits = 16;

// Bytes of a name that a log line quotes.
constexpr size_t kLoggedNameBytes = 40;

// Children every file of its kind holds; a file without it is damaged.
constexpr const char* kRootRequiredChild = "last_sn";
constexpr const char* kSlotRequiredChild = "ok";

// The named child's number within [min, max]; def when the child is
// missing or holds no number, or (logged) when the number is out of range.
int64_t readField(const Properties& tree, const char* name, int64_t def, int64_t min, int64_t max)
{
    const Property* child = tree.find(name);
    if (!child)
        return def;
    int64_t value = def;
    if (readNumber(child->value().c_str(), min, max, &value) == DecimalRead::OutOfRange)
        globalLog().log(LogLevel::Warning, "[Profiles] \"%s\" out of range, %lld used", name,
                        static_cast<long long>(def));
    return value;
}

uint32_t readUnsigned(const Properties& tree, const char* name, uint32_t def)
{
    return static_cast<uint32_t>(readField(tree, name, def, 0, UINT32_MAX));
}

int32_t readSigned(const Properties& tree, const char* name, int32_t def)
{
    return static_cast<int32_t>(readField(tree, name, def, INT32_MIN, INT32_MAX));
}

// The level id a "levels" child names (hexadecimal, either case, other
// characters counting as 0); false for a name of more than 16 digits, which
// would wrap into the id of another level.
bool levelIdOf(const Property& child, uint64_t* id)
{
    if (child.name().size() > kLevelNameDigits)
        return false;
    *id = parseHex64(child.name().c_str());
    return true;
}

// The first key name of tree's "bprops", or of a "levels" child's, that is
// not a whole key number (the signed or unsigned spelling of 32 bits); null
// when there is none.
const std::string* misnamedKey(const Properties& tree)
{
    auto misnamedIn = [](const Properties& node) -> const std::string* {
        const Property* block = node.find("bprops");
        if (!block)
            return nullptr;
        for (const Property& key : block->children()) {
            int64_t number;
            if (readWholeDecimal(key.name(), INT32_MIN, UINT32_MAX, &number) != DecimalRead::Ok)
                return &key.name();
        }
        return nullptr;
    };
    if (const std::string* name = misnamedIn(tree))
        return name;
    if (const Property* levels = tree.find("levels"))
        for (const Property& level : levels->children())
            if (const std::string* name = misnamedIn(level))
                return name;
    return nullptr;
}

// A level's 64-bit id, high half first.
uint64_t levelKey(uint32_t low, uint32_t high)
{
    return uint64_t(high) << 32 | low;
}

uint64_t levelId(const Profiles::Level& level)
{
    return levelKey(level.idLow(), level.idHigh());
}

// Fills bytes from the kernel's random source, else from the standard
// library's nondeterministic one.
void randomBytes(uint8_t* bytes, size_t n)
{
    size_t filled = 0;
    while (filled < n) {
        const ssize_t got = ::getrandom(bytes + filled, n - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled == n)
        return;
    std::random_device device;
    for (; filled < n; ++filled)
        bytes[filled] = static_cast<uint8_t>(device());
}

// " (why)" for a line that says something failed; nothing when why is unknown.
std::string because(const std::string& why)
{
    return why.empty() ? std::string() : " (" + why + ")";
}

} // namespace

std::string makeInstallationId()
{
    uint8_t bytes[8];
    randomBytes(bytes, sizeof bytes);
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (uint8_t b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

// --- level records and slots ------------------------------------------------

Profiles::Level::~Level() = default;

Profiles::Slot::~Slot() = default;

void Profiles::Slot::clear()
{
    BProps::clear();
    m_current_level = nullptr;
    m_levels.clear();
    m_level_index.clear();
    m_in_use = false;
    m_id = 0;
    m_sn = 0;
    setDirty(true);
}

void Profiles::Slot::create(const std::string& name)
{
    clear();
    m_name = name;
    m_sn = m_store->drawSerial();
    m_in_use = true;
}

void Profiles::Slot::setName(const std::string& name)
{
    m_name = name;
    setDirty(true);
}

void Profiles::Slot::setCheat(int32_t cheat)
{
    m_cheat = cheat;
    setDirty(true);
}

Profiles::Level* Profiles::Slot::findLevel(uint32_t low, uint32_t high) const
{
    auto found = m_level_index.find(levelKey(low, high));
    return found == m_level_index.end() ? nullptr : found->second;
}

Profiles::Level& Profiles::Slot::level(uint32_t low, uint32_t high)
{
    if (Level* found = findLevel(low, high))
        return *found;
    m_levels.push_back(std::make_unique<Level>(low, high));
    m_level_index.emplace(levelKey(low, high), m_levels.back().get());
    return *m_levels.back();
}

Profiles::Level& Profiles::Slot::selectLevel(uint32_t low, uint32_t high)
{
    m_current_level = &level(low, high);
    return *m_current_level;
}

bool Profiles::Slot::changed() const
{
    if (dirty())
        return true;
    for (const auto& level : m_levels)
        if (level->dirty())
            return true;
    return false;
}

void Profiles::Slot::markSaved()
{
    setDirty(false);
    for (const auto& level : m_levels)
        level->setDirty(false);
}

// --- merging a tree into a slot, and the slot's size -------------------------

struct Profiles::Slot::Incoming {
    struct LevelKeys {
        uint64_t id;
        BProps keys;
    };

    uint32_t id = 0;
    BProps keys;
    // One per level id, in the order the ids first come.
    std::vector<LevelKeys> levels;
};

struct Profiles::Slot::LevelTally {
    int64_t records = 0;
    int64_t pairs = 0;
    int64_t bytes = 0;

    // Counts a level record whose keys have those counts in (sign 1) or
    // out (-1).
    void add(const TextCounts& keys, int sign)
    {
        records += sign;
        pairs += sign * (1 + keys.keys + keys.pairs);
        // "<16 digits> = " and " {" on its line at depth 2, its "bprops" a
        // depth further in, the closing brace at that depth's indent.
        bytes += sign * (2 + int64_t(kLevelNameDigits) + 3 + 3 + BProps::blockBytes(keys, 3) + 4 + 2);
    }
};

Profiles::Slot::Incoming Profiles::Slot::incoming(const Properties& tree) const
{
    Incoming in;
    in.id = readUnsigned(tree, "id", m_id);
    in.keys.read(tree);
    const Property* levels = tree.find("levels");
    if (!levels)
        return in;
    // Room for every child: a level's keys are never copied.
    in.levels.reserve(levels->children().size());
    std::unordered_map<uint64_t, size_t> places;
    int32_t skipped = 0;
    for (const Property& child : levels->children()) {
        uint64_t id;
        if (!levelIdOf(child, &id)) {
            ++skipped;
            continue;
        }
        const auto [place, added] = places.emplace(id, in.levels.size());
        if (added)
            in.levels.push_back(Incoming::LevelKeys{id, BProps()});
        in.levels[place->second].keys.read(child);
    }
    if (skipped > 0)
        globalLog().log(LogLevel::Warning, "[Profiles] %d level names too long skipped", skipped);
    return in;
}

void Profiles::Slot::take(const Incoming& in)
{
    m_id = in.id;
    mergeKeys(in.keys);
    for (const Incoming::LevelKeys& part : in.levels)
        level(static_cast<uint32_t>(part.id), static_cast<uint32_t>(part.id >> 32)).mergeKeys(part.keys);
}

void Profiles::Slot::merge(const Properties& tree)
{
    take(incoming(tree));
}

bool Profiles::Slot::mergeReply(const Properties& reply)
{
    if (const std::string* name = misnamedKey(reply)) {
        globalLog().log(LogLevel::Warning,
                        "[Profiles] a reply naming a key \"%s\", not a whole key number, not merged into slot %d",
                        printableText(name->substr(0, kLoggedNameBytes)).c_str(), m_index);
        return false;
    }
    const Incoming in = incoming(reply);
    if (const char* passed = boundPassed(in)) {
        globalLog().log(LogLevel::Warning, "[Profiles] a reply that would take slot %d beyond %s not merged",
                        m_index, passed);
        return false;
    }
    take(in);
    // The service's id and values must survive an exit at which nothing
    // else changed.
    setDirty(true);
    return true;
}

const char* Profiles::Slot::boundPassed(const Incoming& in) const
{
    LevelTally levels = levelTally();
    for (const Incoming::LevelKeys& part : in.levels) {
        if (const Level* known = findLevel(static_cast<uint32_t>(part.id), static_cast<uint32_t>(part.id >> 32))) {
            levels.add(known->textCounts(), -1);
            levels.add(known->countsAfterMerging(part.keys), 1);
        } else {
            levels.add(part.keys.textCounts(), 1);
        }
    }
    const TextCounts keys = countsAfterMerging(in.keys);
    if (levels.records > kMaxSlotLevels)
        return "its level records";
    if (keys.keys + keys.pairs + levels.pairs > kMaxSlotPairs)
        return "its pairs";
    if (textBytes(in.id, keys, levels) > kMaxSlotBytes)
        return "its bytes";
    return nullptr;
}

Profiles::Slot::LevelTally Profiles::Slot::levelTally() const
{
    LevelTally tally;
    for (const auto& level : m_levels)
        tally.add(level->textCounts(), 1);
    return tally;
}

int64_t Profiles::Slot::pairCount() const
{
    return persistentPairs() + levelTally().pairs;
}

int64_t Profiles::Slot::textBytes() const
{
    return textBytes(m_id, textCounts(), levelTally());
}

int64_t Profiles::Slot::textBytes(uint32_t id, const TextCounts& keys, const LevelTally& levels) const
{
    Properties head;
    addHead(head, id);
    const int64_t bytes = static_cast<int64_t>(propertiesText(head).size());
    if (!m_in_use)
        return bytes;
    // "levels = ", then " {", the records and a closing line when there are
    // any.
    const int64_t levelsHead = int64_t(sizeof "levels = ") - 1;
    return bytes + BProps::blockBytes(keys, 1) + levelsHead + (levels.records == 0 ? 1 : 3 + levels.bytes + 2 + 2);
}

void Profiles::Slot::addHead(Properties& tree, uint32_t id) const
{
    tree.setInt("ok", m_in_use ? 1 : 0);
    if (!m_in_use)
        return;
    if (m_current_level)
        tree.setString("current", hex64ToText(levelId(*m_current_level)));
    tree.setUInt("sn", m_sn);
    tree.setUInt("id", id);
    tree.setInt("cheat", m_cheat);
    tree.setString("inst", m_store->installationId().c_str());
    tree.setString("sys", m_store->systemText().c_str());
    tree.setString("name", m_name.c_str());
}

void Profiles::Slot::load(const Properties& tree, int32_t index)
{
    m_index = index;
    m_in_use = readSigned(tree, "ok", 0) != 0;
    if (m_in_use) {
        m_sn = readUnsigned(tree, "sn", m_sn);
        m_cheat = readSigned(tree, "cheat", m_cheat);
        m_name = tree.getString("name", m_name.c_str());
        merge(tree);
        const uint64_t current = tree.getUHex64("current", 0);
        if (current != 0)
            selectLevel(static_cast<uint32_t>(current), static_cast<uint32_t>(current >> 32));
    }
    m_store->updateSlot(*this);
    markSaved();
}

std::unique_ptr<Properties> Profiles::Slot::toProperties()
{
    m_store->updateSlot(*this);
    return buildTree();
}

std::unique_ptr<Properties> Profiles::Slot::buildTree() const
{
    auto tree = std::make_unique<Properties>();
    addHead(*tree, m_id);
    if (!m_in_use)
        return tree;
    write(*tree);
    // Level ids are unique: each child is appended without a search.
    Property& levels = tree->add("levels");
    for (const auto& level : m_levels)
        level->write(levels.append(hex64ToText(levelId(*level))));
    return tree;
}

// --- the store --------------------------------------------------------------

Profiles::Profiles(const std::string& appFolder, int32_t slotCount, Settings settings)
    : m_settings(std::move(settings)), m_slot_count(slotCount > 0 ? slotCount : 1),
      m_slot_files(static_cast<size_t>(m_slot_count))
{
    VORLA_CONTRACT(slotCount > 0);
    // The text the game locks, never tidied: a tidied "a\b" or "link/.."
    // names another folder. Absolute whenever the player has a folder of
    // their own, so no later change of the working directory moves the files.
    m_folder = userAppFolder(appFolder.c_str(), false);
    for (int32_t i = 0; i <= m_slot_count; ++i) {
        m_slots.push_back(std::make_unique<Slot>(this));
        m_slots.back()->m_index = i < m_slot_count ? i : 0;
    }
    m_current_slot = m_slots[0].get();
    // The demo player draws serial number 1; the root file's counter then
    // replaces the count. It is never written, synchronised or found by
    // serial number, so player slots may carry 1 as well.
    m_slots[m_slot_count]->create("DEMO");
}

Profiles::~Profiles()
{
    if (m_open)
        shutdown();
    dropReplies();
}

void Profiles::updateSlot(Slot&) {}

void Profiles::open()
{
    VORLA_CONTRACT(!m_opened_once);
    if (m_opened_once)
        return;
    m_opened_once = true;
    load();
    selectSlot(m_current_index);
    m_queue = std::make_unique<Worker::Queue>(this);
    if (!m_queue->start())
        globalLog().log(LogLevel::Error, "[Profiles] the worker thread could not start");
    m_open = true;
}

bool Profiles::shutdown()
{
    if (!m_open)
        return true;
    m_open = false;
    if (m_queue && !m_queue->stop(m_settings.stop_timeout_ms))
        globalLog().log(LogLevel::Warning,
                        "[Profiles] the worker did not stop within %d ms; its task is abandoned",
                        m_settings.stop_timeout_ms);
    // After this the worker reaches neither the store nor its reply queue.
    m_queue.reset();
    dropReplies();
    save();
    return !m_write_failed;
}

void Profiles::dropReplies()
{
    while (Worker::Task* task = m_replies.tryTake())
        delete task;
    m_pending_syncs = 0;
}

std::string Profiles::rootName() const
{
    return key() ? "xoot.prop" : "root.prop";
}

std::string Profiles::slotName(int32_t i) const
{
    char name[32];
    std::snprintf(name, sizeof name, key() ? "X%08X.prop" : "P%08X.prop", static_cast<uint32_t>(i));
    return name;
}

std::string Profiles::rootPath() const
{
    return m_folder + "/" + rootName();
}

std::string Profiles::slotPath(int32_t i) const
{
    return m_folder + "/" + slotName(i);
}

std::string Profiles::systemText() const
{
    return m_settings.app_version + " - " + kSystemName;
}

void Profiles::load()
{
    setDirty(false);
    const std::string problem = userFolderProblem();
    m_no_folder = !problem.empty();
    if (m_no_folder) {
        tell("no usable home folder (" + problem + "): the game plays without saving");
    } else {
        // The player may look for their files where USERPROFILE points.
        if (const std::string note = userFolderNote(); !note.empty()) {
            globalLog().log(LogLevel::Warning, "[Profiles] %s", note.c_str());
            tell(note);
        }
        if (const std::string why = makeUserFolder(m_folder); !why.empty()) {
            globalLog().log(LogLevel::Error, "[Profiles] cannot make the folder '%s' (%s)", m_folder.c_str(),
                            why.c_str());
            tell("cannot make the profile folder '" + m_folder + "' (" + why + ")");
        }
        // Held from now on: the files are read and saved in this folder,
        // wherever it is moved.
        const FolderLock* lock = m_settings.folder_lock;
        m_files = lock ? std::make_unique<ProfileFolder>(lock->descriptor(), m_folder)
                       : std::make_unique<ProfileFolder>(m_folder);
    }
    // Without a folder every file reads as missing.
    auto read = [this](const std::string& name, const char* requiredChild) {
        if (m_files && m_files->isOpen())
            return readProfileFile(*m_files, name, key(), requiredChild);
        ProfileFileResult none;
        none.tree = std::make_unique<Properties>();
        return none;
    };
    ProfileFileResult rootFile = read(rootName(), kRootRequiredChild);
    loadRoot(*rootFile.tree);
    m_root_file = loadedFile(rootPath(), rootFile, *this);
    for (int32_t i = 0; i < m_slot_count; ++i) {
        ProfileFileResult slotFile = read(slotName(i), kSlotRequiredChild);
        m_slots[i]->load(*slotFile.tree, i);
        m_slot_files[i] = loadedFile(slotPath(i), slotFile, *m_slots[i]);
    }
    repairSerials();
}

Profiles::FileState Profiles::loadedFile(const std::string& path, const ProfileFileResult& file, BProps& record)
{
    FileState state;
    const bool damaged = file.status == ProfileFileStatus::Damaged || file.status == ProfileFileStatus::Restored;
    const bool cut = file.status == ProfileFileStatus::Cut;
    // Missing, but its previous copy is there.
    const bool previousOnly = file.status == ProfileFileStatus::PreviousOnly;
    const bool previousRead = file.previous == ProfileFileStatus::Read || file.previous == ProfileFileStatus::Cut;
    // A previous copy damaged or cut that could not be set aside is kept
    // like one that could not be read: what it holds is nowhere else.
    state.previous_locked =
        file.previous == ProfileFileStatus::Unreadable ||
        ((file.previous == ProfileFileStatus::Damaged || file.previous == ProfileFileStatus::Cut) &&
         file.previousQuarantinedAs.empty());
    // So is a damaged file that could not be moved aside, or a cut one that
    // could not be copied; and a missing one read from a cut copy that could
    // not be copied, so that the next start reads the copy again.
    state.locked = file.status == ProfileFileStatus::Unreadable ||
                   ((damaged || cut) && file.quarantinedAs.empty()) ||
                   (previousOnly && file.previous == ProfileFileStatus::Cut && state.previous_locked);
    state.whole = file.status == ProfileFileStatus::Read;
    // What a previous copy gave is saved at the next save; a cut file is
    // saved anew at once as well, so that it is copied aside once.
    if (file.status == ProfileFileStatus::Restored || (previousOnly && previousRead) || (cut && !state.locked))
        record.setDirty(true);
    if (file.status == ProfileFileStatus::Unreadable)
        tell("the profile file '" + path + "' cannot be read (" + file.reason +
             "); it is left as it is and not saved");
    if (file.status == ProfileFileStatus::Cut)
        tell("the profile file '" + path + "' could not be read whole: the '}' on line " +
             std::to_string(file.cutAtLine) + " closes no block, and what follows it was not read; " +
             (state.locked ? "it could not be copied aside" + because(file.asideFailure) +
                                 ", so it is left as it is and not saved"
                           : "the file as it was is kept as '" + printableText(file.quarantinedAs) + "'"));
    // A link to nothing at its name is said even without a previous copy.
    const bool absent = previousOnly || !file.linkTarget.empty();
    if (!damaged && !absent)
        return state;
    const std::string previous = path + kPreviousSuffix;
    const std::string found =
        damaged                   ? "damaged (" + file.reason + ")"
        : file.linkTarget.empty() ? std::string("missing")
                                  : "a link to nothing ('" + printableText(file.linkTarget) + "')";
    std::string text = "the profile file '" + path + "' is " + found;
    const std::string readInPart = "; its previous copy '" + previous +
                                   "' was read in its place, but only up to the '}' on line " +
                                   std::to_string(file.previousCutAtLine) + ", which closes no block";
    // A damaged file is left where it is with such a copy (readProfileFile).
    if (file.previous == ProfileFileStatus::Cut && state.previous_locked) {
        tell(text + readInPart + ", and could not be copied aside" + because(file.previousAsideFailure) + ": " +
             (previousOnly ? "it is left as it is, and the file is not saved"
                           : "both are left as they are and not saved"));
        return state;
    }
    if (damaged)
        text += state.locked ? " and could not be set aside" + because(file.asideFailure) +
                                   "; it is left as it is and not saved"
                             : ": it was set aside as '" + printableText(file.quarantinedAs) + "'";
    switch (file.previous) {
    case ProfileFileStatus::Read:
        text += "; its previous copy '" + previous + "' was read in its place";
        break;
    case ProfileFileStatus::Cut:
        text += readInPart + "; the previous copy as it was is kept as '" +
                printableText(file.previousQuarantinedAs) + "'";
        break;
    case ProfileFileStatus::Damaged:
        text += (previousOnly ? "; its previous copy '" + previous + "' is damaged ("
                              : std::string("; its previous copy is damaged too (")) +
                file.previousReason + ")" +
                (file.previousQuarantinedAs.empty() ? " and could not be set aside" +
                                                          because(file.previousAsideFailure) + ", so it is left as it is"
                                                    : " and was set aside as '" +
                                                          printableText(file.previousQuarantinedAs) + "'");
        break;
    case ProfileFileStatus::Unreadable:
        text += "; its previous copy '" + previous + "' cannot be read (" + file.previousReason +
                ") and is left as it is";
        break;
    default:
        text += "; there is no previous copy to read";
        break;
    }
    tell(text);
    return state;
}

void Profiles::tell(const std::string& text)
{
    if (m_settings.notice && m_told.insert(text).second)
        m_settings.notice(text);
}

std::vector<std::string> Profiles::unreadableFiles() const
{
    std::vector<std::string> paths;
    if (m_root_file.locked)
        paths.push_back(rootPath());
    for (int32_t i = 0; i < m_slot_count; ++i)
        if (m_slot_files[i].locked)
            paths.push_back(slotPath(i));
    return paths;
}

void Profiles::loadRoot(const Properties& tree)
{
    m_current_index = readSigned(tree, "current", 0);
    if (!isPlayerIndex(m_current_index)) {
        globalLog().log(LogLevel::Warning, "[Profiles] current slot %d out of range, 0 used",
                        m_current_index);
        m_current_index = 0;
    }
    m_last_sn = readUnsigned(tree, "last_sn", 0);
    m_spfn = readUnsigned(tree, "SPFN", 0);
    m_installation_id = tree.getString("inst", "");
    if (m_installation_id.empty()) {
        m_installation_id = makeInstallationId();
        setDirty(true);
    }
    read(tree);
}

void Profiles::repairSerials()
{
    for (int32_t i = 0; i < m_slot_count; ++i)
        if (m_slots[i]->inUse() && m_slots[i]->sn() > m_last_sn)
            m_last_sn = m_slots[i]->sn();
    for (int32_t i = 0; i < m_slot_count; ++i) {
        Slot& slot = *m_slots[i];
        if (!slot.inUse())
            continue;
        bool taken = slot.sn() == 0;
        for (int32_t j = 0; j < i && !taken; ++j)
            taken = m_slots[j]->inUse() && m_slots[j]->sn() == slot.sn();
        if (!taken)
            continue;
        slot.m_sn = drawSerial();
        // Written at the next save, so the number is drawn only once.
        slot.setDirty(true);
        globalLog().log(LogLevel::Info, "[Profiles] slot %d gets serial number %u", i, slot.sn());
    }
}

uint32_t Profiles::drawSerial()
{
    auto held = [this](uint32_t sn) {
        for (int32_t i = 0; i < m_slot_count; ++i)
            if (m_slots[i]->inUse() && m_slots[i]->sn() == sn)
                return true;
        return false;
    };
    do {
        ++m_last_sn;
    } while (m_last_sn == 0 || held(m_last_sn));
    setDirty(true);
    return m_last_sn;
}

Profiles::Slot* Profiles::slot(int32_t i)
{
    return i >= 0 && i <= m_slot_count ? m_slots[i].get() : nullptr;
}

bool Profiles::selectSlot(int32_t i)
{
    poll();
    if (!isPlayerIndex(i)) {
        globalLog().log(LogLevel::Warning, "[Profiles] slot %d does not exist", i);
        return false;
    }
    m_current_index = i;
    if (!m_demo_mode) {
        m_current_slot = m_slots[i].get();
        if (!m_current_slot->inUse())
            m_current_slot->create("Smith");
    }
    setDirty(true);
    return true;
}

void Profiles::setDemoMode(bool on)
{
    m_demo_mode = on;
    m_current_slot = on ? m_slots[m_slot_count].get() : m_slots[m_current_index].get();
}

Profiles::Slot* Profiles::findSlotBySn(uint32_t sn)
{
    for (int32_t i = 0; i < m_slot_count; ++i)
        if (m_slots[i]->inUse() && m_slots[i]->sn() == sn)
            return m_slots[i].get();
    return nullptr;
}

std::unique_ptr<Properties> Profiles::rootProperties() const
{
    auto tree = std::make_unique<Properties>();
    tree->setInt("current", m_current_index);
    tree->setUInt("last_sn", m_last_sn);
    tree->setUInt("SPFN", m_spfn);
    tree->setString("inst", m_installation_id.c_str());
    tree->setString("sys", systemText().c_str());
    write(*tree);
    return tree;
}

bool Profiles::save()
{
    m_write_failed = false;
    if (m_no_folder)
        return true;
    if (!followRemovedFolder()) {
        m_write_failed = true;
        return false;
    }
    bool saved = true;
    if (dirty()) {
        if (writeFile(*rootProperties(), rootName(), m_root_file))
            setDirty(false);
        else
            saved = false;
    }
    for (int32_t i = 0; i < m_slot_count; ++i) {
        Slot& slot = *m_slots[i];
        if (!slot.changed())
            continue;
        // Not even the hook runs for a file that is not to be written.
        if (m_slot_files[i].locked) {
            saved = false;
            continue;
        }
        if (writeFile(*slot.toProperties(), slotName(i), m_slot_files[i]))
            slot.markSaved();
        else
            saved = false;
    }
    return saved;
}

bool Profiles::followRemovedFolder()
{
    if (!m_files || !m_files->isRemoved())
        return true;
    const std::string removed = "the profile folder '" + m_folder + "' was removed during play";
    FolderLock* lock = m_settings.folder_lock;
    std::string detail;
    const FolderLock::Outcome outcome = lock ? lock->retake(&detail) : FolderLock::Outcome::Unavailable;
    std::string text;
    switch (outcome) {
    case FolderLock::Outcome::Taken: break;
    case FolderLock::Outcome::Busy:
        text = removed + ", and another game holds the folder now at its name: the profile files are not saved, so "
                         "that none goes into that game's folder";
        break;
    case FolderLock::Outcome::Unavailable:
        // Without a lock no other game's folder of the name is told apart.
        text = removed + (lock ? ", and the folder at its name cannot be made or locked (" + detail + ")" : "") +
               ": the profile files are not saved";
        break;
    }
    if (!text.empty()) {
        globalLog().log(LogLevel::Error, "[Profiles] %s", text.c_str());
        tell(text);
        return false;
    }
    m_files = std::make_unique<ProfileFolder>(lock->descriptor(), m_folder);
    m_folder_retaken = true;
    globalLog().log(LogLevel::Warning, "[Profiles] %s: saving into the folder now at its name", removed.c_str());
    // Nothing of the player's may be there yet, or only what was copied
    // there: everything the store holds is written.
    setDirty(true);
    for (int32_t i = 0; i < m_slot_count; ++i)
        if (m_slots[i]->inUse())
            m_slots[i]->setDirty(true);
    return true;
}

std::string Profiles::whereSaved() const
{
    const bool moved = !m_files->isAtItsPath();
    if (!moved && !m_folder_retaken)
        return std::string();
    const std::string now = m_files->currentPath();
    // Another game may have made and locked a new folder of that name.
    if (moved)
        return "the profile folder '" + m_folder + "' was moved away or replaced since the game read it; its files "
               "are saved in the folder read" + (now.empty() ? std::string() : ", now '" + printableText(now) + "'") +
               ", and none in another folder of its name";
    return "the profile folder '" + m_folder + "' was removed during play; its files are saved in the folder now "
           "at its name" + (now.empty() || now == m_folder ? std::string() : ", '" + printableText(now) + "'");
}

bool Profiles::writeFile(const Properties& tree, const std::string& name, FileState& file)
{
    if (file.locked)
        return false;
    const std::string path = m_folder + "/" + name;
    // Null before open().
    if (!m_files || !m_files->isOpen()) {
        m_write_failed = true;
        tell("cannot save the profile file '" + path + "' (its folder cannot be opened: " +
             std::strerror(m_files ? m_files->openError() : ENOENT) + ")");
        return false;
    }
    ProfileWrite how;
    how.key = key();
    how.keepPrevious = file.whole && !file.previous_locked;
    how.fault = &m_settings.save_fault;
    const ProfileWriteResult result = writeProfileFile(tree, *m_files, name, how);
    if (!result.previousLeft.empty())
        tell("the previous copy '" + path + kPreviousSuffix + "' of the profile file cannot be replaced (" +
             result.previousLeft + "); it is left as it is");
    if (!result.written) {
        m_write_failed = true;
        tell("cannot save the profile file '" + path + "' (" + result.cause + ")");
        return false;
    }
    file.whole = true;
    // Said once a file was saved there: never a save that did not happen.
    if (const std::string where = whereSaved(); !where.empty())
        tell(where);
    return true;
}

uint32_t Profiles::sync(int32_t i, const SyncTaskFactory& makeTask)
{
    m_sync_merged = false;
    if (!m_queue || !isPlayerIndex(i) || !m_slots[i]->inUse())
        return 0;
    if (m_pending_syncs >= kMaxPendingSyncs) {
        globalLog().log(LogLevel::Info, "[Profiles] %d synchronisations pending: slot %d waits for the next",
                        m_pending_syncs, i);
        return 0;
    }
    std::unique_ptr<SyncTask> task = makeTask(*m_slots[i]);
    if (!task)
        return 0;
    ++m_pending_syncs;
    return m_queue->post(std::move(task), &m_replies);
}

uint32_t Profiles::sync(int32_t i, const std::string& host, int32_t port)
{
    return sync(i, [&](Slot& slot) -> std::unique_ptr<SyncTask> {
        if (host.empty() || port < 1 || port > 65535)
            return nullptr;
        return std::make_unique<ProfileSyncTask>(slot, host, static_cast<uint16_t>(port),
                                                 m_settings.sync_timeouts);
    });
}

bool Profiles::poll()
{
    std::unique_ptr<Worker::Task> task(m_replies.tryTake());
    if (!task)
        return false;
    if (m_pending_syncs > 0)
        --m_pending_syncs;
    if (auto* sync = dynamic_cast<SyncTask*>(task.get())) {
        if (std::unique_ptr<Properties> response = sync->takeResponse()) {
            m_last_response = std::move(response);
            if (Slot* slot = findSlotBySn(sync->slotSn()))
                m_sync_merged = slot->mergeReply(*m_last_response);
        }
    }
    m_sync_finished = true;
    return true;
}

const Properties* Profiles::lastResponse()
{
    poll();
    return m_last_response.get();
}

} // namespace G2
