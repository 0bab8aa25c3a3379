/*
 * Implements the signal-emitting action state and the signal-receiving condition on the global
 * emitter, and registers them. The condition owns an embedded Listener: activate subscribes it to
 * the signal's id, and the emitter calls Listener::onMessage. That call forwards to
 * ConditionSignal::onMessage, which latches the arrival and the emission's details. test then
 * reads the latch and clears it. The condition writes its type tag and cast by hand, so that casts
 * can cross between it and its listener in both directions.
 */
#include "engine/states/SignalStates.h"

#include "bindings/AttributeRows.h"
#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "foundation/TypeTag.h"
#include "script/MachineTypes.h"

namespace G2 {

// --- StateSignal ---------------------------------------------------------------------

DEFINE_TYPE_TAG(StateSignal, TollbeckScript::State, "StateSignal")

bool StateSignal::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // The machine's context object is passed as the data of the emission.
    if (m_signal)
        globalEmitter().emit(m_signal->id(), context());
    return false;
}

// --- ConditionSignal -------------------------------------------------------------------

ConditionSignal::~ConditionSignal() = default;

const TypeTag* ConditionSignal::staticTypeTag()
{
    // The function-local static is built once, on the first call, with the Condition tag as its
    // parent. Every call returns the same address, so tags can be compared by pointer.
    static const TypeTag tag("ConditionSignal", TollbeckScript::Condition::staticTypeTag());
    return &tag;
}

const TypeTag* ConditionSignal::typeTag() const
{
    return staticTypeTag();
}

void* ConditionSignal::cast(const TypeTag* tag)
{
    // The order of these checks matters. The condition's own tag comes first, then the Receiver
    // tag goes to the embedded listener, and every other tag falls through to Condition's chain.
    if (tag == staticTypeTag())
        return this;
    if (tag == Receiver::staticTypeTag())
        return static_cast<Receiver*>(&m_receiver);
    return Condition::cast(tag);
}

void* ConditionSignal::Listener::cast(const TypeTag* tag)
{
    // The listener answers Receiver tags itself and hands all others to its owner. This is how
    // castReceiver gets from a receiver to its condition.
    if (void* self = Receiver::cast(tag))
        return self;
    return m_owner.cast(tag);
}

int ConditionSignal::Listener::onMessage(int32_t id, void* sender, void* data)
{
    return m_owner.onMessage(id, sender, data);
}

ConditionSignal* ConditionSignal::castReceiver(Receiver* receiver)
{
    return TollbeckScript::tagCast<ConditionSignal>(receiver);
}

void ConditionSignal::activate(bool on)
{
    m_received = false;
    // The receiver subscribes nowhere else, so dropping all of its
    // subscriptions also drops one to a signal the data has since replaced.
    globalEmitter().unsubscribe(&m_receiver, -1);
    if (on) {
        m_last_id = 0;
        m_last_sender = nullptr;
        m_last_data = nullptr;
    }
    // The id is read from the signal at arming time. A signal changed in the data therefore takes
    // effect at the next arming.
    if (on && m_signal)
        globalEmitter().subscribe(&m_receiver, m_signal->id(), 0);
}

bool ConditionSignal::test()
{
    const bool received = m_received;
    m_received = false;
    return received;
}

int ConditionSignal::onMessage(int32_t id, void* sender, void* data)
{
    // Each emission overwrites the details, so several emissions before a test leave only the
    // latest. The 0 is returned to the emitter through the listener.
    m_received = true;
    m_last_id = id;
    m_last_sender = sender;
    m_last_data = data;
    return 0;
}

// --- registration ------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

constexpr uint8_t kWidgetsAndActors = ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES;

// Both rows bind the same m_signal to a "Signal" item. Only the attribute names differ, with SEND
// and RECV.
constexpr AttributeRow kStateSignal[] = {
    {"signal(SEND)", reference<&StateSignal::m_signal, StateSignal>, "Signal"},
};

constexpr AttributeRow kReceiveSignal[] = {
    {"signal(RECV)", reference<&ConditionSignal::m_signal, ConditionSignal>, "Signal"},
};

constexpr MachineTypeRow kSignalStateRows[] = {
    stateRow<StateSignal>("StateSignal", kWidgetsAndActors, attributeRows(kStateSignal))
        .withClassFlags(PROTO_ACTION_STATE),
    conditionRow<ConditionSignal>("ReceiveSignal", kWidgetsAndActors | ADMITTED_BY_GAME_MACHINE,
                                  attributeRows(kReceiveSignal)),
};

} // namespace

MachineTypeRows signalStateRows()
{
    return machineTypeRows(kSignalStateRows);
}

void registerSignalStates()
{
    registerMachineTypes(signalStateRows());
}

} // namespace G2
