#pragma once
// Data prototypes of characters, actor machines and the plain actor state,
// and the functions that register them with their folders and factories.

#include <vector>

#include "engine/ActorMachine.h"
#include "engine/Character.h"
#include "script/AutomatonProto.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

// "Character": hidden, parent "ImageStoreItem", editor icon ":personal";
// items get the flags 0x15. Each item's character sits in the default image
// store from create until destroy. Character classes derive their
// prototypes from this one: they pass their name with characterPrototype()
// as parent (visible), make their class in newCharacter, and declare these
// attributes first by calling declareAttributes.
class Character::Proto : public TollbeckScript::Prototype {
public:
    Proto();

    // "__index__", "machine", "flags", "life", "private_rand".
    void declareAttributes() override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    // Attaches newCharacter() to the item and puts it in the default store.
    bool create(TollbeckScript::Item& item) override;
    // Frees the object's store slot, then deletes it.
    void destroy(TollbeckScript::Item& item) override;
    // Hands the character to the game's editCharacter hook.
    void edit(TollbeckScript::Item& item) override;

protected:
    // A visible prototype of a character class.
    Proto(const char* name, Prototype* parent);
    // A new character of the prototype's class, owned by the caller.
    virtual Character* newCharacter();
};

// The "Character" prototype; registered by registerCharacterPrototypes.
Character::Proto& characterPrototype();

// "ActorMachine": a visible machine prototype; items get the flags 0x0F.
// A machine item under an actor machine's item becomes a nested state of
// that machine; any other is a template that characters name.
class Actor::Machine::Proto : public TollbeckScript::MachineProto {
public:
    Proto();

    bool create(TollbeckScript::Item& item) override;
    // For each state name the actor-machine descriptor allows, the visible
    // registered prototypes deriving from it, each once.
    void statePrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
    // Hands the machine to the game's editMachine hook.
    void edit(TollbeckScript::Item& item) override;
};

// "SimpleActor" and the base of the actor states' prototypes; items get the
// flags 0x0D. Derived prototypes pass their own name and call
// declareAttributes first, so the sound attributes lead.
class Actor::State::Proto : public TollbeckScript::StateProto {
public:
    explicit Proto(const char* name = "SimpleActor");

    // "audio", "loops", "fade", "volume", "audio_free".
    void declareAttributes() override;
};

// The one `P` made on first use, alive until exit.
template <class P>
P& keptPrototype()
{
    static P prototype;
    return prototype;
}

// Registers the tags "Character", "Actor", "Actor::Machine",
// "Actor::State" and "World", parents first.
void registerActorTypeTags();
// The folder "CHARACTERS" of "Character", then "Character" (the image
// store's prototypes first when missing).
void registerCharacterPrototypes();
// The folder "BEHAVIOURS" of "ActorMachine", then "ActorMachine".
void registerActorMachinePrototypes();
// The rows of the states "ActorMachine" (nested actor machines; no
// prototype of its own) and "SimpleActor".
TollbeckScript::MachineTypeRows actorStateRows();
// Registers those rows; later calls do nothing.
void registerActorStates();
// A character kind's registration, the first time it is called for these
// prototype classes: `before` (its tags, what it installs), the character
// prototypes when missing, then one default-made `Protos` each, in order,
// kept until exit. Later calls do nothing.
template <class... Protos, class Before>
void registerCharacterKind(Before before)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    before();
    registerCharacterPrototypes();
    (TollbeckScript::Prototype::registerPrototype(keptPrototype<Protos>()), ...);
}
// All of the above in that order; part of the game's type registration,
// which installs its actor-machine descriptor before loading data. Each
// function registers once; later calls do nothing.
void registerActorTypes();

} // namespace G2
