#pragma once
// Base of everything that takes messages: scene nodes, display layers,
// signal conditions.

#include <cstdint>
#include <vector>

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"

class DelayedMessageList;

namespace G2 {

class Emitter;

// A receiver leaves every emitter it joined and cancels its pending delayed
// messages when it is destroyed; an emitter that dies first detaches from it.
class Receiver : public TollbeckScript::Scriptable {
public:
    Receiver();
    ~Receiver() override;

    DECLARE_TYPE_TAG();

    // A delayed message posted to this receiver fell due. Nothing here.
    virtual void onDelayedMessage(int32_t id);
    // A message from an emitter; `sender` is the emitter's owner (null for
    // the global emitter). The result is ignored by emitters; 0 here.
    virtual int onMessage(int32_t id, void* sender, void* data);

private:
    friend class Emitter;
    friend class ::DelayedMessageList;

    void joinEmitter(Emitter* emitter);
    void leaveEmitter(Emitter* emitter);

    // Emitters holding a live subscription of this receiver, once each.
    std::vector<Emitter*> m_emitters;
    // Entries for this receiver in the delayed-message list.
    int32_t m_pending_delayed = 0;
};

} // namespace G2
