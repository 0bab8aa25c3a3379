#pragma once
// The per-user profile store: player slots, a demo slot and level records,
// each a keyed integer record, kept in one folder of profile files.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "profiles/BProps.h"
#include "profiles/ProfileFile.h"
#include "profiles/Worker.h"
#include "profiles/net/Timeouts.h"

class Properties;

namespace G2 {

class FolderLock;
class SyncTask;

// The configuration of a profile store.
struct ProfileSettings {
    // DES key of the files and synchronisation bodies; none gives plain files
    // ("root.prop", "P%08X.prop") and the plain upload path.
    std::optional<ProfileKey> key;
    // The game's version, written at the head of "sys".
    std::string app_version;
    // How long shutdown waits for the worker before it abandons the task in
    // progress.
    int32_t stop_timeout_ms = 5000;
    // Time limits of each connection to the online service.
    INet::Timeouts sync_timeouts;
    // Where the store tells the player, besides the log, what became of
    // their files: one set aside or that cannot be read, a save that failed,
    // no folder to save in. Each text is told once. None: the log alone.
    std::function<void(const std::string& text)> notice;
    // Makes steps of the saves fail, for tests (see SaveFault); none in the
    // game.
    SaveFault save_fault;
    // The caller's lock on the store's folder (the game's), not owned; it
    // must outlive the store. open() opens the folder anew through it, so
    // the files are read and saved in the folder the caller holds even when
    // another one has taken its name; once that folder is removed, save
    // retakes the lock (FolderLock::retake) and saves every file in the
    // folder it then holds. Null: open() opens the folder by its name, and a
    // folder removed is saved in no more.
    FolderLock* folder_lock = nullptr;
};

// The store's own keys live in the root file; each player slot has its own
// file; the demo slot has none. The store owns its slots, their level records,
// the worker queue on which slots are synchronised, and the replies of the
// online service until they are merged.
//
// Two phases, because the updateSlot hook of a derived class cannot run from
// a base constructor or destructor: the constructor builds empty records;
// open() reads the files, selects the current slot and starts the worker;
// shutdown() stops the worker and saves. Owners call shutdown() before they
// destroy the store; the destructor shuts down a store still open, with this
// class's hook only.
//
// Main thread only. The worker touches only the tasks it runs and the reply
// queue (Worker::Queue says how an abandoned one keeps away from the store).
class Profiles : public BProps, public Worker::Context {
public:
    using Settings = ProfileSettings;

    // A level's record within a slot, identified by the two 32-bit halves of
    // the level's id.
    class Level : public BProps {
    public:
        Level(uint32_t low, uint32_t high) : m_id_low(low), m_id_high(high) {}
        ~Level() override;

        uint32_t idLow() const { return m_id_low; }
        uint32_t idHigh() const { return m_id_high; }

    private:
        uint32_t m_id_low;
        uint32_t m_id_high;
    };

    // A player (or the demo player) with its keys and level records. Owned by
    // its store, which must outlive it.
    class Slot : public BProps {
    public:
        explicit Slot(Profiles* store) : m_store(store) {}
        ~Slot() override;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        // Becomes a new player: cleared, named, with the store's next serial
        // number, in use; marks the slot and the store changed.
        void create(const std::string& name);
        // Becomes empty and not in use (keys, levels, id and serial number
        // gone; name and cheat kept); marks the slot changed.
        void clear();
        // The level record with that id; null when none. Constant time.
        Level* findLevel(uint32_t low, uint32_t high) const;
        // The level record with that id, appended when missing.
        Level& level(uint32_t low, uint32_t high);
        // level(low, high), which becomes the current level.
        Level& selectLevel(uint32_t low, uint32_t high);
        // The slot as a properties tree (owned by the caller), after the
        // store's updateSlot hook: "ok" alone for a slot not in use.
        std::unique_ptr<Properties> toProperties();
        // Takes the tree read from the slot's file: in use or not, and for a
        // slot in use its serial number, cheat, name, merged values and
        // current level; then the hook; leaves everything unchanged.
        void load(const Properties& tree, int32_t index);
        // Merges "id", "bprops" and "levels" of tree (a file or a reply of
        // the online service); marks nothing changed. A level name longer
        // than 16 digits is skipped.
        void merge(const Properties& tree);
        // Merges a reply of the online service whole, or not at all (false,
        // logged, nothing touched) when a key's name in it is not a whole
        // key number (optional sign and digits: "3_0" is no key 3), or when
        // the slot would then pass kMaxSlotLevels, kMaxSlotPairs or
        // kMaxSlotBytes, which is found before anything is merged. A merged
        // slot is marked changed, so the next save keeps what the service
        // gave. Linear in the reply, whatever the slot holds.
        bool mergeReply(const Properties& reply);
        // The pairs of the slot and of its level records, each key and each
        // level record counting one more. Linear in the level records.
        int64_t pairCount() const;
        // The length of the slot's properties text as it stands (the hook
        // is not run), known without writing it: linear in the level
        // records and the lengths of the name and other texts.
        int64_t textBytes() const;

        // The slot or one of its level records changed since last written.
        bool changed() const;
        // Marks the slot and its levels unchanged.
        void markSaved();

        int32_t index() const { return m_index; }
        uint32_t id() const { return m_id; }
        uint32_t sn() const { return m_sn; }
        const std::string& name() const { return m_name; }
        // Marks the slot changed, as setCheat does.
        void setName(const std::string& name);
        bool inUse() const { return m_in_use; }
        Level* currentLevel() const { return m_current_level; }
        const std::vector<std::unique_ptr<Level>>& levels() const { return m_levels; }
        int32_t cheat() const { return m_cheat; }
        void setCheat(int32_t cheat);
        Profiles& store() const { return *m_store; }

    private:
        friend class Profiles;

        // What a tree brings the slot, read apart from it.
        struct Incoming;
        // The level records' share of the slot's pairs and text.
        struct LevelTally;

        // The tree toProperties gives, without running the hook.
        std::unique_ptr<Properties> buildTree() const;
        // Adds the values that head the slot's text to tree, with id as the
        // slot's id: "ok" alone for a slot not in use.
        void addHead(Properties& tree, uint32_t id) const;
        // Reads tree's "id", "bprops" and "levels" as merge takes them,
        // leaving the slot as it is.
        Incoming incoming(const Properties& tree) const;
        // Merges what incoming holds, as merge merges its tree.
        void take(const Incoming& incoming);
        // The first bound the slot would pass once incoming is merged, as a
        // text for the log; null when it would keep within them all.
        const char* boundPassed(const Incoming& incoming) const;
        LevelTally levelTally() const;
        // The text's length with that id, keys of those counts and level
        // records of that tally: only the head is written to measure it.
        int64_t textBytes(uint32_t id, const TextCounts& keys, const LevelTally& levels) const;

        int32_t m_index = 0;
        uint32_t m_id = 0;
        uint32_t m_sn = 0;
        std::string m_name = "Smith";
        bool m_in_use = false;
        Level* m_current_level = nullptr;
        std::vector<std::unique_ptr<Level>> m_levels;
        // m_levels by id (high half first), so that finding a level does not
        // depend on how many there are.
        std::unordered_map<uint64_t, Level*> m_level_index;
        int32_t m_cheat = 0;
        Profiles* m_store;
    };

    // Builds the task that synchronises slot; called on the main thread.
    // Null queues nothing.
    using SyncTaskFactory = std::function<std::unique_ptr<SyncTask>(Slot& slot)>;

    // The folder is "<userFolder()>/.tollbeck/<appFolder>"; slotCount player
    // slots (at least 1) and the demo slot, which is a player named "DEMO".
    Profiles(const std::string& appFolder, int32_t slotCount, Settings settings = Settings());
    ~Profiles() override;

    Profiles(const Profiles&) = delete;
    Profiles& operator=(const Profiles&) = delete;

    // Creates the folder (mode 0700) and holds it open (see
    // ProfileSettings::folder_lock), reads the root file and every
    // player slot file, selects the current slot and starts the worker. Once.
    // Without a usable per-user folder (userFolderIsOwn) the store reads
    // and writes nothing, and tells so: the game plays without saving. A
    // folder found under HOME while USERPROFILE is set is told as well
    // (userFolderNote).
    void open();
    // Stops the worker (abandoning a task still running after the stop
    // timeout), drops finished synchronisations not yet merged, and saves.
    // False when a file it had to write could not be written; true for a
    // store not open. Files the store leaves alone by rule (unreadable at
    // open, no folder) do not count.
    bool shutdown();
    bool isOpen() const { return m_open; }

    // Called with a slot right after its file was read and right before it
    // becomes a properties tree; nothing here.
    virtual void updateSlot(Slot& slot);

    // Slot i, 0 to slotCount() (the demo slot last); null outside.
    Slot* slot(int32_t i);
    Slot& currentSlot() { return *m_current_slot; }
    // The selected player slot, 0 to slotCount() - 1.
    int32_t currentIndex() const { return m_current_index; }
    int32_t slotCount() const { return m_slot_count; }
    // Polls, then makes player slot i the selected one (the current one
    // unless in demo mode), making it a new player "Smith" when not in use,
    // and marks the store changed. An index outside the player slots is
    // refused (false, logged) and changes nothing.
    bool selectSlot(int32_t i);
    // The demo slot becomes current, or again the selected player slot
    // (which is not made a player).
    void setDemoMode(bool on);
    bool demoMode() const { return m_demo_mode; }
    // The first player slot in use with that serial number; null when none.
    Slot* findSlotBySn(uint32_t sn);

    // Writes the root file when the store changed and the file of every
    // player slot that changed, or whose level records did, each keeping
    // what it held before as its previous copy once the store knows it to be
    // whole. What was written is marked unchanged; what failed keeps its
    // marks (logged, and told once per file and cause). A file that could
    // not be read at open is never written, nor a previous copy that could
    // not. Every file is written in the folder open() held, wherever it is
    // now; one moved away or replaced since is told, once, after a file was
    // saved there. Once that folder is removed, every file is written in the
    // folder the lock takes at its name (ProfileSettings::folder_lock), and
    // none while it takes none. True when everything needed was written;
    // without a folder nothing is needed.
    bool save();
    // The files that were there at open but could not be read (no
    // permission, not a regular file) or, damaged or read only in part,
    // could not be set aside, and the missing ones whose previous copy, read
    // only in part, could not be copied aside; save leaves them as they are.
    std::vector<std::string> unreadableFiles() const;

    const std::string& folder() const { return m_folder; }
    std::string rootPath() const;
    std::string slotPath(int32_t i) const;

    // Synchronisations queued and not yet taken by poll beyond which sync
    // queues nothing, so that a service slower than the game cannot pile up
    // requests and replies: each one sends the whole slot anyway.
    static constexpr int32_t kMaxPendingSyncs = 4;
    // Bounds of what a reply may bring a slot to; a reply that would make
    // the slot pass one is not merged. Level records:
    static constexpr int32_t kMaxSlotLevels = 2000;
    // Pairs of the slot and its level records, each key and each level
    // record counting one more: twice what kMaxSlotLevels records of the
    // game's keys hold, and many times a real player's slot.
    static constexpr int64_t kMaxSlotPairs = 40000;
    // Bytes of the slot's properties text: an eighth of the
    // kMaxProfileFileBytes the reader takes, so that reading and saving the
    // slot stay quick.
    static constexpr int64_t kMaxSlotBytes = 2 << 20;

    // Queues the synchronisation of player slot i made by makeTask, with the
    // store's reply queue. Clears the merged flag whatever follows. 0 (nothing
    // queued) for a slot not in use, the demo slot, an index outside the
    // player slots, a store not open, a null task, or kMaxPendingSyncs
    // pending; else the task's id.
    uint32_t sync(int32_t i, const SyncTaskFactory& makeTask);
    // The same with a ProfileSyncTask to the online service at host (a name
    // or a dotted address) and port, within the settings' sync_timeouts.
    // Without a host (none is built in) or with a port outside 1 to 65535
    // nothing is queued.
    uint32_t sync(int32_t i, const std::string& host, int32_t port);
    // Takes one finished synchronisation: its reply becomes the last response
    // and is merged into the player slot in use with the task's serial
    // number, when there is one and the reply keeps it within
    // kMaxSlotLevels, marking that slot changed so the next save writes it.
    // True when a task was taken. The game calls it every frame.
    bool poll();
    // Synchronisations queued and not yet taken by poll.
    int32_t pendingSyncs() const { return m_pending_syncs; }
    // Polls, then the last reply received; null before the first.
    const Properties* lastResponse();
    // Set by every task poll took; the game reads and clears it.
    bool syncFinished() const { return m_sync_finished; }
    void setSyncFinished(bool finished) { m_sync_finished = finished; }
    // Set when a reply was merged, cleared when a synchronisation is queued.
    bool syncMerged() const { return m_sync_merged; }

    const ProfileKey* key() const { return m_settings.key ? &*m_settings.key : nullptr; }
    // The service's upload path: "/tup" for enciphered bodies, else "/put".
    const char* syncPath() const { return key() ? "/tup" : "/put"; }
    // The "sys" text: the game's version, " - ", the system's name.
    std::string systemText() const;
    // The game's version from now on (its data may name it after the store
    // was made).
    void setAppVersion(const std::string& version) { m_settings.app_version = version; }
    const std::string& installationId() const { return m_installation_id; }
    uint32_t lastSn() const { return m_last_sn; }
    // The root file's "SPFN", kept as read.
    uint32_t spfn() const { return m_spfn; }

private:
    // What the store knows of one of its files.
    struct FileState {
        // It could not be read (or, damaged or cut, could not be set
        // aside; or, missing, was read from a previous copy read only in
        // part that could not be): it is never written, so nothing in it,
        // nor in that copy, is lost.
        bool locked = false;
        // It holds what the store read or wrote whole, so the next write may
        // keep it as the previous copy.
        bool whole = false;
        // Its previous copy could not be read (or, damaged or read only in
        // part, could not be set aside): it is never replaced.
        bool previous_locked = false;
    };

    void load();
    // Once the folder held was removed, holds the one the lock takes at its
    // name in its place, with every file to be written there; false (told)
    // when the files may go nowhere now.
    bool followRemovedFolder();
    // Where the files are saved, when not where the player would look: the
    // folder was moved, or taken anew at its name. Empty otherwise.
    std::string whereSaved() const;
    // The file's state after reading it, told to the player when it was
    // not read whole (a missing file only when its previous copy, or a link
    // to nothing at its name, is there); marks record changed when its
    // previous copy was read, or when it was cut and copied aside, so the
    // file is replaced at the next save.
    FileState loadedFile(const std::string& path, const ProfileFileResult& file, BProps& record);
    // Writes tree to the file `name` of the folder as file's state allows;
    // false (told) when it could not.
    bool writeFile(const Properties& tree, const std::string& name, FileState& file);
    // The names of the root file and of slot i's file in the folder.
    std::string rootName() const;
    std::string slotName(int32_t i) const;
    // Tells the player text through the settings' notice, once.
    void tell(const std::string& text);
    void loadRoot(const Properties& tree);
    // Serial numbers after every slot was read: the counter takes the
    // largest in use, and slots without one, or sharing one, get a new one.
    void repairSerials();
    // The next serial number: never 0 and never one a player slot holds.
    uint32_t drawSerial();
    std::unique_ptr<Properties> rootProperties() const;
    void dropReplies();
    bool isPlayerIndex(int32_t i) const { return i >= 0 && i < m_slot_count; }

    Settings m_settings;
    std::string m_installation_id;
    bool m_sync_finished = false;
    bool m_sync_merged = false;
    std::string m_folder;
    // The folder held open from open() on; null without a usable per-user
    // folder.
    std::unique_ptr<ProfileFolder> m_files;
    int32_t m_slot_count;
    int32_t m_current_index = 0;
    Slot* m_current_slot = nullptr;
    std::vector<std::unique_ptr<Slot>> m_slots;
    uint32_t m_last_sn = 0;
    uint32_t m_spfn = 0;
    bool m_demo_mode = false;
    // No usable per-user folder: nothing is read or written.
    bool m_no_folder = false;
    // The files are held in a folder the lock took in place of the one
    // read, which was removed.
    bool m_folder_retaken = false;
    // A write the last save attempted failed.
    bool m_write_failed = false;
    bool m_open = false;
    bool m_opened_once = false;
    int32_t m_pending_syncs = 0;
    FileState m_root_file;
    std::vector<FileState> m_slot_files;
    std::unique_ptr<Worker::Queue> m_queue;
    Worker::ReplyQueue m_replies;
    std::unique_ptr<Properties> m_last_response;
    // The texts told to the player so far.
    std::set<std::string> m_told;
};

// A new installation id: 16 lower-case hexadecimal digits drawn from the
// system's random source, so that installations started together differ.
std::string makeInstallationId();

} // namespace G2
