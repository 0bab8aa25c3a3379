#include "engine/Receiver.h"

#include <algorithm>

#include "engine/DelayedMessages.h"
#include "engine/Emitter.h"
#include "foundation/TypeTag.h"

namespace G2 {

Receiver::Receiver() = default;

Receiver::~Receiver()
{
    // Each unsubscribe drops the emitter from m_emitters.
    while (!m_emitters.empty())
        m_emitters.back()->unsubscribe(this, -1);
    if (m_pending_delayed > 0)
        DelayedMessageList::instance().cancelAll(this);
}

DEFINE_TYPE_TAG(Receiver, TollbeckScript::Scriptable, "Receiver")

void Receiver::onDelayedMessage(int32_t)
{
}

int Receiver::onMessage(int32_t, void*, void*)
{
    return 0;
}

void Receiver::joinEmitter(Emitter* emitter)
{
    if (std::find(m_emitters.begin(), m_emitters.end(), emitter) == m_emitters.end())
        m_emitters.push_back(emitter);
}

void Receiver::leaveEmitter(Emitter* emitter)
{
    m_emitters.erase(std::remove(m_emitters.begin(), m_emitters.end(), emitter), m_emitters.end());
}

} // namespace G2
