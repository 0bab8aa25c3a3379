/*
 * Implements the item states' actions on the user profile and the demo starter, plus the table
 * that registers them as machine types. PlayerItemState::canEnter runs the subclass's act on the
 * player's profile when there is one, then answers accepts(), so all the work happens inside the
 * machine's entry check. itemCharacters gathers the data's item characters from the resource tree
 * for the give-everything action. The rows name each state for the data and set its prototype,
 * admitting machines and class flags.
 */
#include "game/PlayerItemStates.h"

#include <map>
#include <vector>

#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "engine/MovieCharacter.h"
#include "foundation/TypeTag.h"
#include "game/DemoSession.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"
#include "script/Item.h"
#include "script/MachineTypes.h"

namespace {

// The folder of the data's characters and the prototype of item characters.
constexpr const char* kCharactersFolder = "Personajes";
constexpr const char* kItemCharacterPrototype = "CharacterBody";

// The item characters of the data by item type, ascending; of two with one
// type the later in the tree.
std::map<uint32_t, G2::MovieCharacter*> itemCharacters()
{
    std::map<uint32_t, G2::MovieCharacter*> byType;
    TollbeckScript::Item* root = resourceRoot();
    TollbeckScript::Item* folder = root ? root->childNamed(kCharactersFolder) : nullptr;
    // A missing root or folder gives an empty map, and AddAllItemsToPlayer then adds nothing.
    if (!folder)
        return byType;
    std::vector<TollbeckScript::Item*> items;
    folder->findByPrototype(kItemCharacterPrototype, items, true);
    for (TollbeckScript::Item* item : items) {
        auto* character = TollbeckScript::tagCast<G2::MovieCharacter>(item->object());
        // Objects that are not movie characters, and characters of item type 0, are skipped.
        if (character && character->itemType() != 0)
            byType[static_cast<uint32_t>(character->itemType())] = character;
    }
    return byType;
}

} // namespace

bool PlayerItemState::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // accepts() is answered even without a profile, so SelectItem and ConsumeItem still enter when
    // there is no profile.
    if (UserProfile* profile = player())
        act(*profile);
    return accepts();
}

DEFINE_TYPE_TAG(ProfileNextItem, G2::MovieActor::State, "ProfileNextItem")

void ProfileNextItem::act(UserProfile& profile)
{
    // The index is only stepped by one here; setCurrentItem gets the raw value.
    profile.setCurrentItem(profile.currentItem() + 1);
}

DEFINE_TYPE_TAG(ProfilePrevItem, G2::MovieActor::State, "ProfilePrevItem")

void ProfilePrevItem::act(UserProfile& profile)
{
    // For example, a current item of 0 passes -1 to setCurrentItem.
    profile.setCurrentItem(profile.currentItem() - 1);
}

DEFINE_TYPE_TAG(ProfileSelectItem, G2::MovieActor::State, "ProfileSelectItem")

void ProfileSelectItem::act(UserProfile& profile)
{
    profile.selectCurrentItem();
}

DEFINE_TYPE_TAG(ProfileConsumeItem, G2::MovieActor::State, "ProfileConsumeItem")

void ProfileConsumeItem::act(UserProfile& profile)
{
    profile.consumeSelectedItem();
}

DEFINE_TYPE_TAG(ActorAddItemToPlayer, G2::MovieActor::State, "ActorAddItemToPlayer")

void ActorAddItemToPlayer::act(UserProfile& profile)
{
    G2::MovieActor* actor = movieActor();
    G2::MovieCharacter* character = actor ? actor->movieCharacter() : nullptr;
    // An actor without a character, or whose character has item type 0, adds nothing; otherwise
    // the player gets one of that type.
    if (character && character->itemType() != 0)
        profile.addItem(static_cast<uint32_t>(character->itemType()), 1);
}

DEFINE_TYPE_TAG(ActorAddAllItemsToPlayer, G2::MovieActor::State, "ActorAddAllItemsToPlayer")

void ActorAddAllItemsToPlayer::act(UserProfile& profile)
{
    // Non-storable characters are skipped, and the map yields the types in ascending order.
    for (const auto& [type, character] : itemCharacters())
        if (character->storable())
            profile.addItem(type, 1);
}

DEFINE_TYPE_TAG(StartDemoState, TollbeckScript::State, "StartDemoState")

bool StartDemoState::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // PLAY_LEVEL is emitted only when a game exists and switching the demo to playback succeeds.
    if (game() && game()->demo().setInputMode(DEMO_INPUT_PLAYBACK))
        G2::globalEmitter().emit(G2::PLAY_LEVEL, nullptr);
    // This is always false, so the machine never enters the state and its work is done entirely in
    // this check.
    return false;
}

namespace {

using namespace TollbeckScript;

using MovieProto = G2::MovieActor::State::Proto;
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;

// SelectItem and ConsumeItem are the only rows without PROTO_ACTION_STATE, and they are also the
// two whose accepts() is true. StartDemo alone uses the plain state prototype and is also admitted
// by widget machines.
constexpr MachineTypeRow kPlayerItemStateRows[] = {
    stateRow<ProfileNextItem, MovieProto>("NextItem", kActors).withClassFlags(PROTO_ACTION_STATE),
    stateRow<ProfilePrevItem, MovieProto>("PrevItem", kActors).withClassFlags(PROTO_ACTION_STATE),
    stateRow<ProfileSelectItem, MovieProto>("SelectItem", kActors),
    stateRow<ProfileConsumeItem, MovieProto>("ConsumeItem", kActors),
    stateRow<ActorAddItemToPlayer, MovieProto>("AddItemToPlayer", kActors).withClassFlags(PROTO_ACTION_STATE),
    stateRow<ActorAddAllItemsToPlayer, MovieProto>("AddAllItemsToPlayer", kActors)
        .withClassFlags(PROTO_ACTION_STATE),
    stateRow<StartDemoState>("StartDemo", ADMITTED_BY_WIDGET_MACHINES | kActors)
        .withClassFlags(PROTO_ACTION_STATE),
};

} // namespace

MachineTypeRows playerItemStateRows()
{
    return machineTypeRows(kPlayerItemStateRows);
}

void registerPlayerItemStates(GameScope& game)
{
    // The game is passed with the rows so each registered state is bound to it.
    registerMachineTypes(playerItemStateRows(), &game);
}
