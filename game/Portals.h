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
#include "script/AutomatonProto.h"
#include "script/Condition.h"

namespace G2 {
class MapStack;
}

// "PortalSelect": never entered. When the machine's body actor stands in a
// level zone, its accept check selects the zone's level and emits
// LEVEL_SELECTED, or LEVEL_RECORD when a protagonist beat its record in a
// game state with "record_test"; a protagonist finishing the level being
// played under "record_test" first unlocks it (when the portal leads
// elsewhere), records its time (the profile commits and saves), and counts
// and emits the level's signal (with the level as data). With
// "input_recording" the next recordable level is recorded, and no record is
// ever announced. Refuses.
class Body2DStatePortal : public G2::MovieActor::State {
public:
    class Proto;

    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    // Copies "input_recording" after the movie settings. True.
    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setInputRecording(bool on) { m_input_recording = on; }

private:
    // The level's record and signal at its end; true when a record was
    // beaten.
    bool recordFinish(G2::MapStack& zone);

    bool m_input_recording = false;
};

// "GoToPortal": on entry, the body is set (angle 0) on the centre of the
// portal shape labelled like the player's current level in the world map's
// first shape layer; only across with "y_adjust" off. Then the movie
// state's entry. Does nothing while current.
class Body2DGoToPortal : public G2::MovieActor::State {
public:
    class Proto;

    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    // Copies "y_adjust" after the movie settings. True.
    bool copyFrom(const TollbeckScript::State& other) override;
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setYAdjust(bool on) { m_y_adjust = on; }

private:
    bool m_y_adjust = true;
};

// "ConditionPortalDetect": reports each portal the machine's body actor
// enters once, until it enters another (leaving every zone re-arms it): the
// portal's level becomes the player's current level record. With "mode"
// "detect" the report also makes it hold. The last reported portal is
// shared by every instance and forgotten whenever one is activated or
// deactivated.
class Body2DConditionPortalDetect : public TollbeckScript::Condition {
public:
    class Proto;

    enum Mode : uint32_t { MODE_DETECT = 1 };

    using Condition::Condition;

    DECLARE_TYPE_TAG();

    // Copies "mode". True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    // Either value: forgets the last reported portal.
    void activate(bool on) override;
    bool test() override;

    void setMode(uint32_t mode) { m_mode = mode; }

private:
    uint32_t m_mode = 0;
};

// The portal "ConditionPortalDetect" reported last (CURRENT_PORTAL shows its
// title) while it is a level of the catalogue; null otherwise.
G2::MapStack* currentPortal();

// The movie state's rows, then "input_recording".
class Body2DStatePortal::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// The movie state's rows, then "y_adjust".
class Body2DGoToPortal::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "mode", flags with the option "detect=1".
class Body2DConditionPortalDetect::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// The state factories and prototypes "PortalSelect" and "GoToPortal" and the
// condition factory and prototype "ConditionPortalDetect"; part of the
// game's type registration, after the movie states. Later calls do nothing.
void registerPortals();
