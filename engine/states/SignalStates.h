#pragma once
// "StateSignal" emits a signal of the data on the global emitter; the
// condition "ReceiveSignal" holds once after its signal was emitted. With
// them the machines of actors, widgets and the game talk to one another.

#include "engine/Receiver.h"
#include "foundation/TypeTag.h"
#include "script/WithSettings.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

class GlobalSignal;

// The signal of "StateSignal" and "ReceiveSignal", what their copies take.
struct SignalSettings {
    GlobalSignal* m_signal = nullptr; // not owned: an item of the data
};

// An action state: a transition that tries to enter it emits the signal,
// with the machine's context object as the data, and is refused, so the
// machine stays where it is. Receivers run inside the accept check.
class StateSignal : public TollbeckScript::WithSettings<StateSignal, TollbeckScript::State, SignalSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Emits the signal's id (nothing without a signal); false.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Null emits nothing.
    GlobalSignal* signal() const { return m_signal; }
    void setSignal(GlobalSignal* signal) { m_signal = signal; }
};

// Holds at the first test after its signal was emitted while the
// transition's source state was current; several emissions before a test
// count once, and the test consumes the signal whether or not the
// transition is taken. Listens only while armed: entering the source state
// subscribes (exactly once), leaving it unsubscribes and forgets a signal
// not yet tested.
//
// The last emission's id, sender and data are kept past the test and the
// disarming, so that the screen the transition opens can read what was
// picked (a list passes itself); arming again forgets them.
//
// The part that subscribes is a receiver embedded in the condition, so the
// object has one Scriptable base and every cast is unambiguous: the
// receiver's cast answers the condition for the condition's tags
// (castReceiver), and the condition's cast answers the receiver for the
// "Receiver" tag. The receiver is destroyed first, which removes its
// subscription before the condition part goes.
class ConditionSignal
    : public TollbeckScript::WithSettings<ConditionSignal, TollbeckScript::Condition, SignalSettings> {
public:
    using WithSettings::WithSettings;
    ~ConditionSignal() override;

    DECLARE_TYPE_TAG();

    // Forgets a received signal, drops the subscription and, when `on` and
    // a signal is set, subscribes to its id (and forgets the last emission).
    void activate(bool on) override;
    // Whether the signal arrived since the last test; clears it.
    bool test() override;

    // The signal arrived (what the global emitter calls through the
    // receiver). 0.
    int onMessage(int32_t id, void* sender, void* data);

    // The sub-object that subscribes.
    Receiver* receiver() { return &m_receiver; }
    // The condition a receiver belongs to, or null for any other receiver.
    static ConditionSignal* castReceiver(Receiver* receiver);

    // Null never holds.
    GlobalSignal* signal() const { return m_signal; }
    void setSignal(GlobalSignal* signal) { m_signal = signal; }
    bool received() const { return m_received; }
    // The last emission heard since the condition was armed: its id (0 for
    // none), sender and data as the emitter passed them (not owned; valid
    // only while their emitter's contract says so).
    int32_t lastId() const { return m_last_id; }
    void* lastSender() const { return m_last_sender; }
    void* lastData() const { return m_last_data; }

private:
    class Listener : public Receiver {
    public:
        explicit Listener(ConditionSignal& owner) : m_owner(owner) {}
        void* cast(const TypeTag* tag) override;
        int onMessage(int32_t id, void* sender, void* data) override;

    private:
        ConditionSignal& m_owner;
    };

    bool m_received = false;
    int32_t m_last_id = 0;
    void* m_last_sender = nullptr;
    void* m_last_data = nullptr;
    // Last, so it is destroyed first.
    Listener m_receiver{*this};
};

// The rows of "StateSignal" (marked as an action state; attribute
// "signal(SEND)", a reference to a "Signal" item) and "ReceiveSignal"
// (attribute "signal(RECV)") (script/MachineTypes.h).
TollbeckScript::MachineTypeRows signalStateRows();
// Registers the rows, once.
void registerSignalStates();

} // namespace G2
