#pragma once
// Portals end a level: a level zone of a map whose label names the level it
// leads to. "ConditionPortalDetect" notices the creature entering a new
// portal (its level becomes the player's current one), "PortalSelect" keeps
// the finished level's result and selects the portal's level, and
// "GoToPortal" places the creature on the portal of the player's current
// level (the level-select map). Main thread only.

#include <cstdint>

#include "engine/states/MovieStates.h"
#include "foundation/TypeTag.h"
#include "game/GameBound.h"
#include "script/Condition.h"
#include "script/WithSettings.h"

namespace G2 {
class MapStack;
}

// "PortalSelect": never entered. When the machine's body actor stands in a
// level zone, its accept check selects the zone's level (but in a replay,
// which the portal only ends) and emits LEVEL_SELECTED, or LEVEL_RECORD
// when a protagonist beat the player's record in a game state with
// "record_test" (never in a recorded play, whose times the demo slot
// keeps); a protagonist finishing the level being played under
// "record_test" first unlocks it (when the portal leads elsewhere), records
// its time (the profile commits and saves), and counts and emits the
// level's signal (with the level as data). With "input_recording" the next
// recordable level is recorded, and no record is ever announced. Refuses.
// Copies take "input_recording" with the movie settings.
struct PortalSelectSettings {
    bool m_input_recording = false;
};

class Body2DStatePortal
    : public TollbeckScript::WithSettings<Body2DStatePortal, G2::MovieActor::State, PortalSelectSettings>,
      public GameBound {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setInputRecording(bool on) { m_input_recording = on; }
    bool inputRecording() const { return m_input_recording; }

private:
    // The level's record and signal at its end; true when a record was
    // beaten.
    bool recordFinish(G2::MapStack& zone);
};

// "GoToPortal": on entry, the body is set (angle 0) on the centre of the
// portal shape labelled like the player's current level in the world map's
// first shape layer; only across with "y_adjust" off. Then the movie
// state's entry. Does nothing while current.
// Copies take "y_adjust" with the movie settings.
struct GoToPortalSettings {
    bool m_y_adjust = true;
};

class Body2DGoToPortal
    : public TollbeckScript::WithSettings<Body2DGoToPortal, G2::MovieActor::State, GoToPortalSettings>,
      public GameBound {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setYAdjust(bool on) { m_y_adjust = on; }
};

// "ConditionPortalDetect": reports each portal the machine's body actor
// enters once, until it enters another (leaving every zone re-arms it): the
// portal's level becomes the player's current level record, but where the
// transition leads to a "PortalSelect" with "input_recording" (a
// recording's level select), whose recorded play keeps apart from the
// player's. With "mode"
// "detect" the report also makes it hold. The last reported portal is
// shared by every instance and forgotten whenever one is activated or
// deactivated.
// Copies take "mode".
struct PortalDetectSettings {
    uint32_t m_mode = 0;
};

class Body2DConditionPortalDetect
    : public TollbeckScript::WithSettings<Body2DConditionPortalDetect, TollbeckScript::Condition,
                                          PortalDetectSettings>,
      public GameBound {
public:
    enum Mode : uint32_t { MODE_DETECT = 1 };

    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Either value: forgets the last reported portal.
    void activate(bool on) override;
    bool test() override;

    void setMode(uint32_t mode) { m_mode = mode; }

private:
    // The transition leads to a recording's "PortalSelect".
    bool choosesARecording() const;
};

// The portal "ConditionPortalDetect" reported last (CURRENT_PORTAL shows its
// title) while it is a level of the catalogue; null otherwise.
G2::MapStack* currentPortal();

namespace TollbeckScript {
struct MachineTypeRows;
}

// The rows of "PortalSelect" (the movie state's attributes, then
// "input_recording"), "GoToPortal" (the same, then "y_adjust") and
// "ConditionPortalDetect" ("mode", flags with the option "detect=1");
// script/MachineTypes.h.
TollbeckScript::MachineTypeRows portalRows();
// Registers the rows, once, bound to `game` (which must outlive them):
// part of the game's type registration, after the movie states.
void registerPortals(GameScope& game);
