#pragma once
// What the game's suites share: a private profile home with a user profile
// in it, a loaded item tree with levels, and the registration of the types
// their data names.

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>

#include "../profiles/ProfileTestSupport.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/Receiver.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/MapTypes.h"
#include "game/DemoSession.h"
#include "game/GameContext.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"
#include "platform/StylePrototype.h"
#include "script/AutomatonProto.h"
#include "script/FSContext.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "ui/Widget.h"
#include "ui/WidgetTypes.h"

namespace GameTest {

// The context of every test in the program that registers the game's types:
// the registered factories are bound to it, so it lives until exit and is
// never a fixture's.
inline GameContext& sharedContext()
{
    static DemoSession* demo = new DemoSession;
    static GameContext* context = new GameContext(*demo);
    return *context;
}

// A binding to the shared context, for the states and conditions that a
// test makes without their factory (object.bindScope(&sharedBinding())).
inline const TollbeckScript::ScopeBindingOf<GameScope>& sharedBinding()
{
    static TollbeckScript::ScopeBindingOf<GameScope>* binding = [] {
        auto* made = new TollbeckScript::ScopeBindingOf<GameScope>;
        made->bind(&sharedContext());
        return made;
    }();
    return *binding;
}

// The shared context's demo session.
inline DemoSession& demoSession()
{
    return sharedContext().demo();
}

// The shared context's user profile, held like a std::unique_ptr: a profile
// given to it becomes the context's (replacing, and so deleting, the one
// before), reset() and the destructor delete it (it saves). The states and
// conditions registered with the shared context see it.
class ContextProfile {
public:
    ContextProfile() = default;
    ContextProfile(std::unique_ptr<UserProfile> profile) { *this = std::move(profile); }
    ~ContextProfile() { reset(); }
    ContextProfile(const ContextProfile&) = delete;
    ContextProfile& operator=(const ContextProfile&) = delete;

    ContextProfile& operator=(std::unique_ptr<UserProfile> profile)
    {
        if (!profile) {
            reset();
            return *this;
        }
        m_profile = &sharedContext().setProfile(std::move(profile));
        return *this;
    }
    void reset()
    {
        if (m_profile)
            sharedContext().clearProfile();
        m_profile = nullptr;
    }
    UserProfile* get() const { return m_profile; }
    UserProfile* operator->() const { return m_profile; }
    UserProfile& operator*() const { return *m_profile; }

private:
    UserProfile* m_profile = nullptr;
};

// The built-in prototypes, the map types, the folder "GtFolder", the
// machine transition and the widget base, once.
inline void registerTreePrototypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TollbeckScript::registerBuiltinPrototypes();
    TollbeckScript::Prototype::registerPrototype(TKAL::stylePrototype());
    TollbeckScript::Prototype::registerPrototype(TKAL::framePrototype());
    TollbeckScript::Prototype::registerPrototype(TollbeckScript::TransitionProto::machineTransition());
    G2::registerWidgetTypes();
    G2::registerMapTypes();
    static TollbeckScript::FolderProto folder(static_cast<const char* const*>(nullptr), "GtFolder", 0);
    TollbeckScript::Prototype::registerPrototype(folder);
}

struct LevelSpec {
    const char* name;
    uint32_t number;
    uint32_t low;
    uint32_t high;
    uint32_t label = 0;
    const char* title = "";
    // A folder below "Escenarios" that holds the level; null for none.
    const char* group = nullptr;
};

// A root item "ROOT" with the levels under "Escenarios", made the resource
// root in place of any tree before; the script context is cleared again when
// the object goes.
class LevelTree {
public:
    explicit LevelTree(std::initializer_list<LevelSpec> levels, const char* folderName = kLevelsFolder)
    {
        registerTreePrototypes();
        clearScriptContext();
        TollbeckScript::Prototype& plain = TollbeckScript::Item::defaultPrototype();
        TollbeckScript::Prototype& maps = *TollbeckScript::Prototype::find("MapStack");
        m_root = plain.newItem(nullptr, kResourceRootName, nullptr);
        TollbeckScript::Item* folder = plain.newItem(m_root, folderName, nullptr);
        for (const LevelSpec& spec : levels) {
            TollbeckScript::Item* parent = folder;
            if (spec.group)
                parent = folder->childNamed(spec.group) ? folder->childNamed(spec.group)
                                                         : plain.newItem(folder, spec.group, nullptr);
            TollbeckScript::Item* item = maps.newItem(parent, spec.name, nullptr);
            auto* map = TollbeckScript::tagCast<G2::MapStack>(item->object());
            map->setLevelNumber(spec.number);
            map->setUid(spec.low, spec.high);
            map->setLevelLabel(spec.label);
            map->setTitle(spec.title);
        }
        scriptContext().setRoot(m_root);
    }
    ~LevelTree() { clearScriptContext(); }

    LevelTree(const LevelTree&) = delete;
    LevelTree& operator=(const LevelTree&) = delete;

    // The map of the item named `name` anywhere in the tree; null when none.
    G2::MapStack* map(const char* name) const
    {
        TollbeckScript::Item* item = m_root->findNamed(name);
        return item ? TollbeckScript::tagCast<G2::MapStack>(item->object()) : nullptr;
    }

private:
    TollbeckScript::Item* m_root;
};

// A screen-like sender of game signals: a root widget named by its data item,
// standing for member `group` of its group.
class SenderWidget : public G2::Widget {
public:
    SenderWidget(const char* itemName, int32_t group) : Widget(nullptr), m_group(group)
    {
        m_item = TollbeckScript::Item::defaultPrototype().newItem(nullptr, itemName, nullptr);
        setItem(m_item);
    }
    ~SenderWidget() override
    {
        setItem(nullptr);
        m_item->release();
    }
    int32_t group() const override { return m_group; }

private:
    int32_t m_group;
    TollbeckScript::Item* m_item;
};

// Counts the messages of one id on the global emitter while it lives.
class MessageCounter : public G2::Receiver {
public:
    explicit MessageCounter(int32_t id) { G2::globalEmitter().subscribe(this, id, 0); }
    int onMessage(int32_t, void*, void*) override
    {
        ++count;
        return 0;
    }
    int count = 0;
};

// A game that starts, finishes and draws nothing: for its input pump and
// frame steps.
class TestGame : public G2::Game {
public:
    int start(int, char**, uint32_t) override { return 0; }
    int finish(int code) override { return code; }
    void render() override {}
};

// A user profile in a private home.
// A local date and time as a demo's clock gives it (month and day from 1).
inline std::tm localTimeAt(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    return local;
}

class ProfileFixture : public testing::Test {
protected:
    void SetUp() override { profile = std::make_unique<UserProfile>(); }
    void TearDown() override { profile.reset(); }

    // Saves and deletes the profile, then reads the files again.
    void restart()
    {
        profile.reset();
        profile = std::make_unique<UserProfile>();
    }

    ProfileHome home;
    ContextProfile profile;
};

} // namespace GameTest
