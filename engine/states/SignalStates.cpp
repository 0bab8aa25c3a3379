#include "engine/states/SignalStates.h"

#include <memory>

#include "bindings/AC_Reference.h"
#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "foundation/TypeTag.h"
#include "script/MachineFactory.h"

namespace G2 {

// --- StateSignal ---------------------------------------------------------------------

StateSignal::StateSignal(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(StateSignal, TollbeckScript::State, "StateSignal")

bool StateSignal::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<StateSignal>(&other))
        m_signal = source->m_signal;
    return true;
}

bool StateSignal::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (m_signal)
        globalEmitter().emit(m_signal->id(), context());
    return false;
}

StateSignal::Proto::Proto() : StateProto("StateSignal")
{
    addClassFlags(TollbeckScript::PROTO_ACTION_STATE);
}

void StateSignal::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Reference<&StateSignal::m_signal> signal("Signal");
    addAttribute("signal(SEND)", &signal, 0, nullptr);
}

// --- ConditionSignal -------------------------------------------------------------------

ConditionSignal::ConditionSignal(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent) {}

ConditionSignal::~ConditionSignal() = default;

const TypeTag* ConditionSignal::staticTypeTag()
{
    static const TypeTag tag("ConditionSignal", TollbeckScript::Condition::staticTypeTag());
    return &tag;
}

const TypeTag* ConditionSignal::typeTag() const
{
    return staticTypeTag();
}

void* ConditionSignal::cast(const TypeTag* tag)
{
    if (tag == staticTypeTag())
        return this;
    if (tag == Receiver::staticTypeTag())
        return static_cast<Receiver*>(&m_receiver);
    return Condition::cast(tag);
}

void* ConditionSignal::Listener::cast(const TypeTag* tag)
{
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

bool ConditionSignal::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionSignal>(&other))
        m_signal = source->m_signal;
    return true;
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
    m_received = true;
    m_last_id = id;
    m_last_sender = sender;
    m_last_data = data;
    return 0;
}

ConditionSignal::Proto::Proto() : ConditionProto("ReceiveSignal", &machineCondition()) {}

void ConditionSignal::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Reference<&ConditionSignal::m_signal> signal("Signal");
    addAttribute("signal(RECV)", &signal, 0, nullptr);
}

// --- registration ------------------------------------------------------------------------

void registerSignalStates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    StateSignal::staticTypeTag();
    ConditionSignal::staticTypeTag();
    registerStateFactory(std::make_unique<StateFactoryX<StateSignal>>("StateSignal"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionSignal>>("ReceiveSignal"));
    static StateSignal::Proto state;
    static ConditionSignal::Proto condition;
    Prototype::registerPrototype(state);
    Prototype::registerPrototype(condition);
}

} // namespace G2
