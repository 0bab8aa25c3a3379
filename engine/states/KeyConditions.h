#pragma once
// Conditions on the game keys: "KeyOn" (keys held or going down), "KeyOff"
// (keys up or going up) and "KeyActivity" (time since the last press).
// They only read the game-key words the frame's input pump computed before
// any machine runs, so every machine sees the same words in one frame.

#include <cstdint>

#include "engine/Messages.h"
#include "foundation/TypeTag.h"
#include "script/WithSettings.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

// True when any key of the mask is held ("changed": went down this frame).
// With "history" the mask narrows to the keys that the transition's source
// state captured (kQueryCapturedKeys; no answer or 0 leaves it whole),
// which ties a jump's release to the keys that charged it. In a world that
// takes no input the condition is disabled for good when it is armed.
// Copies take keys, changed and history, and start enabled.
struct KeyOnSettings {
    uint32_t m_uMascara = 0;
    bool m_changed = false;
    bool m_history = false;
};

class ConditionKeyOn : public TollbeckScript::WithSettings<ConditionKeyOn, TollbeckScript::Condition, KeyOnSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Either value: when the machine drives an actor whose world takes no
    // input, the condition never holds again.
    void activate(bool on) override;
    bool test() override;

    uint32_t keys() const { return m_uMascara; }
    void setKeys(uint32_t mask) { m_uMascara = mask; }
    bool changed() const { return m_changed; }
    void setChanged(bool on) { m_changed = on; }
    bool history() const { return m_history; }
    void setHistory(bool on) { m_history = on; }
    bool enabled() const { return m_enabled; }

    // The depth at which G2::kQueryCapturedKeys is asked.
    static constexpr int32_t kCapturedKeysDepth = 2;

protected:
    // Whether any of `keys` (the words the class tests) remains after the
    // mask and the history restriction.
    bool anyOf(uint32_t keys);

private:
    bool m_enabled = true;
};

// True when any key of the mask is up ("changed": went up this frame).
class ConditionKeyOff : public ConditionKeyOn {
public:
    using ConditionKeyOn::ConditionKeyOn;

    DECLARE_TYPE_TAG();

    bool test() override;
};

// Activity mode (the default): true once, at the first test more than
// "delay" ms after a press of one of its keys; presses while it waits do
// not restart the delay. Inactivity mode: true at every test once no key of
// the mask was pressed for more than "delay" ms since the state was entered
// or the last press; holding a key is not activity.
// Measured on the real time, as the delayed messages are: unlike the game
// clock it is not reproduced by demo playback, so a recorded demo may fire
// these conditions in other frames. Every key, delay 0 and activity mode
// by default; copies take keys, delay and mode.
struct KeyActivitySettings {
    uint32_t m_uMascara = 0xFFFFFFFFu;
    uint32_t m_delay = 0;
    char m_activity = 1;
};

class ConditionKeyActivity
    : public TollbeckScript::WithSettings<ConditionKeyActivity, TollbeckScript::Condition, KeyActivitySettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Either value: disarms and restarts the delay from now.
    void activate(bool on) override;
    bool test() override;

    void setKeys(uint32_t mask) { m_uMascara = mask; }
    void setDelay(uint32_t ms) { m_delay = ms; }
    void setActivityMode(bool on) { m_activity = on ? 1 : 0; }

private:
    uint32_t m_due = 0;
    bool m_armed = false;
};

// The rows of "KeyOn" and "KeyOff" (attributes "keys", "changed" and
// "history") and "KeyActivity" ("activity", "keys" and "delay"); the options
// of "keys" are the game-key names (script/MachineTypes.h).
TollbeckScript::MachineTypeRows keyConditionRows();
// Registers the rows, once.
void registerKeyConditions();

} // namespace G2
