/*
 * Builds and registers the data prototypes of characters, actor machines and the plain actor
 * state. Attribute binders are function-local statics that tie item attributes to private members.
 * A character item gets its object from newCharacter and places it in the default image store
 * until destroy. A machine item becomes a nested state or a template depending on its parent
 * item's object. registerActorTypes runs tags, character prototypes, machine prototypes and state
 * rows in that order; the two prototype steps are guarded by static flags.
 */
#include "engine/ActorProtos.h"

#include <algorithm>
#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/World.h"
#include "platform/media/AudioClip.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/MachineFactory.h"
#include "script/MachineTypes.h"

namespace G2 {

namespace {

using TollbeckScript::Item;
using TollbeckScript::Prototype;

// Item flag words handed as they stand to addItemFlags; kIndexEntryFlags goes only with the
// "__index__" attribute.
constexpr uint32_t kCharacterItemFlags = 0x15;
constexpr uint32_t kActorMachineItemFlags = 0x0F;
constexpr uint32_t kActorStateItemFlags = 0x0D;
constexpr uint32_t kIndexEntryFlags = 2;

// Runs `body` the first time only.
template <class Body> void once(bool& done, Body body)
{
    if (done)
        return;
    done = true;
    body();
}

} // namespace

// --- Character::Proto ------------------------------------------------------------

Character::Proto::Proto() : Prototype("Character", &imageStoreItemPrototype(), TollbeckScript::PROTO_HIDDEN) {}

Character::Proto::Proto(const char* name, Prototype* parent) : Prototype(name, parent, 0) {}

void Character::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Static so the binder addresses given to addAttribute stay valid for the program's life.
    // "__index__" reads and writes the image item's id, not a Character member.
    static AC_Method_Scalar<&TKAL::ImageItem::setId, &TKAL::ImageItem::id> index("Number");
    static AC_Member_Reference<&Character::m_machine> machine("ActorMachine");
    static AC_Member_Scalar<&Character::m_actor_flags> flags("Flags", kActorFlagOptions);
    static AC_Member_Scalar<&Character::m_duration> life("Number");
    static AC_Member_Scalar<&Character::m_private_rand> privateRand("Bool");
    addItemFlags(kCharacterItemFlags);
    addAttribute("__index__", &index, kIndexEntryFlags, nullptr);
    addAttribute("machine", &machine, 0, nullptr);
    addAttribute("flags", &flags, 0, nullptr);
    addAttribute("life", &life, 0, nullptr);
    addAttribute("private_rand", &privateRand, 0, nullptr);
}

const char* Character::Proto::editorIcon(const Item*) const
{
    return ":personal";
}

bool Character::Proto::create(Item& item)
{
    // Derived prototypes override newCharacter to make their own class while this create stays the
    // same.
    attachStoredImageItem(item, newCharacter(), defaultImageStore());
    return true;
}

void Character::Proto::destroy(Item& item)
{
    destroyStoredImageItem(item, defaultImageStore());
}

void Character::Proto::edit(Item& item)
{
    auto* character = TollbeckScript::tagCast<Character>(item.object());
    // With no current game, editing does nothing.
    if (character && Game::current())
        Game::current()->editCharacter(character);
}

Character* Character::Proto::newCharacter()
{
    return new Character;
}

Character::Proto& characterPrototype()
{
    static Character::Proto prototype;
    return prototype;
}

// --- Actor::Machine::Proto ------------------------------------------------------------

Actor::Machine::Proto::Proto() : MachineProto("ActorMachine")
{
    // The flag is cleared so this prototype is visible, unlike "Character".
    clearClassFlags(TollbeckScript::PROTO_HIDDEN);
    addItemFlags(kActorMachineItemFlags);
}

bool Actor::Machine::Proto::create(Item& item)
{
    Item* parent = item.parent();
    // Under an actor machine's item, the outer machine's factory builds a state named after this
    // prototype ("ActorMachine"); if it fails, nothing is attached and the result is false.
    if (auto* outer = parent ? TollbeckScript::tagCast<Actor::Machine>(parent->object()) : nullptr) {
        TollbeckScript::State* nested = outer->createState(name());
        if (nested)
            item.attachObject(nested);
        return nested != nullptr;
    }
    // Any other parent gives a template with a null actor: it has no states until data fills it
    // and is never run.
    item.attachObject(new Actor::Machine(nullptr));
    return true;
}

void Actor::Machine::Proto::statePrototypes(const Item& item, std::vector<Prototype*>& out)
{
    const TollbeckScript::MachineDescriptor* descriptor = actorMachineDescriptor();
    // The list is null-terminated, and a null list yields nothing.
    for (const char* const* name = descriptor->states; name && *name; ++name) {
        std::vector<Prototype*> derived;
        Prototype::listDerived(*name, derived, &item);
        // The linear find keeps first-seen order and drops a prototype derived from more than one
        // allowed name.
        for (Prototype* prototype : derived)
            if (std::find(out.begin(), out.end(), prototype) == out.end())
                out.push_back(prototype);
    }
}

void Actor::Machine::Proto::edit(Item& item)
{
    auto* machine = TollbeckScript::tagCast<TollbeckScript::Machine>(item.object());
    if (machine && Game::current())
        Game::current()->editMachine(machine);
}

// --- Actor::State::Proto ----------------------------------------------------------------

Actor::State::Proto::Proto(const char* name) : StateProto(name) {}

void Actor::State::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&Actor::State::m_audio> audio("AudioClip");
    static AC_Member_Scalar<&Actor::State::m_loops> loops("Number");
    static AC_Member_Scalar<&Actor::State::m_fade> fade("Number");
    static AC_Member_Scalar<&Actor::State::m_volume> volume("Number");
    static AC_Member_Scalar<&Actor::State::m_auto_free> audioFree("Bool");
    addItemFlags(kActorStateItemFlags);
    addAttribute("audio", &audio, 0, nullptr);
    addAttribute("loops", &loops, 0, nullptr);
    addAttribute("fade", &fade, 0, nullptr);
    addAttribute("volume", &volume, 0, nullptr);
    addAttribute("audio_free", &audioFree, 0, nullptr);
}

// --- registration ---------------------------------------------------------------------

void registerActorTypeTags()
{
    Character::staticTypeTag();
    Actor::staticTypeTag();
    Actor::Machine::staticTypeTag();
    Actor::State::staticTypeTag();
    World::staticTypeTag();
}

void registerCharacterPrototypes()
{
    static bool done = false;
    once(done, [] {
        // First, because "Character" names imageStoreItemPrototype() as its parent.
        registerImageStorePrototypes();
        // Static so the registered folder outlives this call.
        static TollbeckScript::FolderProto folder("Character", "CHARACTERS", 0);
        Prototype::registerPrototype(folder);
        Prototype::registerPrototype(characterPrototype());
    });
}

void registerActorMachinePrototypes()
{
    static bool done = false;
    once(done, [] {
        static TollbeckScript::FolderProto folder("ActorMachine", "BEHAVIOURS", 0);
        static Actor::Machine::Proto machine;
        Prototype::registerPrototype(folder);
        Prototype::registerPrototype(machine);
    });
}

namespace {

// A fixed table; actorStateRows wraps it as rows for the machine factory.
constexpr TollbeckScript::MachineTypeRow kActorStateRows[] = {
    // Its prototype is the machines' own (registerActorMachinePrototypes).
    TollbeckScript::stateRow<Actor::Machine>("ActorMachine", TollbeckScript::ADMITTED_BY_ACTOR_MACHINES)
        .withPrototype(nullptr),
    TollbeckScript::stateRow<Actor::State, Actor::State::Proto>("SimpleActor",
                                                                TollbeckScript::ADMITTED_BY_ACTOR_MACHINES),
};

} // namespace

TollbeckScript::MachineTypeRows actorStateRows()
{
    return TollbeckScript::machineTypeRows(kActorStateRows);
}

void registerActorStates()
{
    TollbeckScript::registerMachineTypes(actorStateRows());
}

void registerActorTypes()
{
    // Tags first, then prototypes, then the state rows that refer to those classes.
    registerActorTypeTags();
    registerCharacterPrototypes();
    registerActorMachinePrototypes();
    registerActorStates();
}

} // namespace G2
