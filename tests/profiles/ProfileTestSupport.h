#pragma once
// A private home for one test's profile files, and a synchronisation task
// that answers without a network.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "foundation/Clock.h"
#include "foundation/DesIO.h"
#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "profiles/ProfileFile.h"
#include "profiles/Profiles.h"
#include "profiles/SyncTask.h"

// USERPROFILE points at a fresh folder for the object's life, so the store's
// folder is <home>/.tollbeck/vorla.
class ProfileHome {
public:
    ProfileHome() : m_env("USERPROFILE", m_home.path().c_str()) {}

    const std::string& home() const { return m_home.path(); }
    std::string folder() const { return m_home.path() + "/.tollbeck/vorla"; }
    std::string path(const std::string& name) const { return folder() + "/" + name; }

    bool exists(const std::string& name) const
    {
        struct stat info;
        return ::stat(path(name).c_str(), &info) == 0;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Writes a file into the store's folder, making the folder first.
    void write(const std::string& name, const std::string& bytes) const
    {
        ::mkdir((m_home.path() + "/.tollbeck").c_str(), 0700);
        ::mkdir(folder().c_str(), 0700);
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The store's folder held open, made first when missing.
    std::unique_ptr<G2::ProfileFolder> open() const
    {
        ::mkdir((m_home.path() + "/.tollbeck").c_str(), 0700);
        ::mkdir(folder().c_str(), 0700);
        return std::make_unique<G2::ProfileFolder>(folder());
    }
    // The names in the store's folder, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder().c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file's tree, deciphered with key when given.
    Properties tree(const std::string& name, const G2::ProfileKey* key = nullptr) const
    {
        std::string bytes = read(name);
        Properties tree;
        SBufIO raw(bytes.data(), static_cast<int32_t>(bytes.size()));
        if (key) {
            I_DES_IO plain(&raw, key->data());
            G2::readProfileText(plain, tree);
        } else {
            G2::readProfileText(raw, tree);
        }
        return tree;
    }

private:
    TempFolder m_home;
    ScopedEnv m_env;
};

// The tree of a profile text, which must read whole.
inline Properties profileTree(const std::string& text)
{
    std::string bytes = text;
    SBufIO in(bytes.data(), static_cast<int32_t>(bytes.size()));
    Properties tree;
    EXPECT_TRUE(G2::readProfileText(in, tree)) << text;
    return tree;
}

// Waits in real time (a few ms at a time, 5 s at most) until done() holds.
template <class Predicate>
bool eventually(Predicate done)
{
    for (int i = 0; i < 5000; ++i) {
        if (done())
            return true;
        sleepMillis(1);
    }
    return done();
}

// Polls until a finished synchronisation was taken (the worker runs on its
// own time).
inline bool pollOne(G2::Profiles& store)
{
    return eventually([&] { return store.poll(); });
}

// A synchronisation that "receives" a fixed reply text (none when null),
// optionally only after a gate opens; abandon() opens the gate.
class CannedSyncTask : public G2::SyncTask {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        bool entered = false;
        void release()
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            opened.notify_all();
        }
    };

    CannedSyncTask(const G2::Profiles::Slot& slot, const char* reply,
                   std::shared_ptr<Gate> gate = nullptr,
                   std::shared_ptr<std::atomic<int>> deleted = nullptr)
        : SyncTask(slot), m_reply(reply ? reply : ""), m_has_reply(reply != nullptr),
          m_gate(std::move(gate)), m_deleted(std::move(deleted))
    {
    }
    ~CannedSyncTask() override
    {
        if (m_deleted)
            ++*m_deleted;
    }

    void run(Worker::Context*) override
    {
        if (m_gate) {
            std::unique_lock<std::mutex> lock(m_gate->mutex);
            m_gate->entered = true;
            m_gate->opened.notify_all();
            m_gate->opened.wait(lock, [this] { return m_gate->open; });
        }
        if (!m_has_reply)
            return;
        auto tree = std::make_unique<Properties>();
        SBufIO in(m_reply.data(), static_cast<int32_t>(m_reply.size()));
        G2::readProfileText(in, *tree);
        setResponse(std::move(tree));
    }
    void abandon() override
    {
        if (m_gate)
            m_gate->release();
    }

private:
    std::string m_reply;
    bool m_has_reply;
    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<std::atomic<int>> m_deleted;
};

// The factory Profiles::sync takes, for a CannedSyncTask.
inline G2::Profiles::SyncTaskFactory cannedReply(const char* reply,
                                                 std::shared_ptr<CannedSyncTask::Gate> gate = nullptr,
                                                 std::shared_ptr<std::atomic<int>> deleted = nullptr)
{
    return [=](G2::Profiles::Slot& slot) {
        return std::make_unique<CannedSyncTask>(slot, reply, gate, deleted);
    };
}
