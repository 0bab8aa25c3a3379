#pragma once
// Named message ids of the data, carried by the global emitter.

#include <cstdint>

#include "engine/Messages.h"
#include "foundation/TypeTag.h"
#include "foundation/ValueType.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

namespace G2 {

class Receiver;

// The predefined signals by name: "" = 0 first, then the fourteen named ids.
const NameValueTable* predefinedSignals();

// A signal of the data. Its id is the predefined one chosen in the data, or
// else a running number given at construction (kFirstRunningSignalId and up,
// in the order signal objects are made).
class GlobalSignal : public TollbeckScript::Scriptable {
public:
    GlobalSignal();

    DECLARE_TYPE_TAG();

    int32_t id() const { return m_id != 0 ? m_id : m_running_id; }
    int32_t predefinedId() const { return m_id; }
    void setPredefinedId(int32_t id) { m_id = id; }

    // Emits the id on the global emitter with `data`.
    void emit(void* data);
    // Subscribes the receiver to the id on the global emitter (flags 0), or
    // removes that subscription.
    void subscribe(Receiver* receiver);
    void unsubscribe(Receiver* receiver);

    // Prototype "Signal": creates a signal per item; its editor action emits
    // the signal with the signal as data.
    class Proto : public TollbeckScript::Prototype {
    public:
        // `predefined` (not owned, must outlive the prototype) lists the
        // options of the "predefined" attribute.
        explicit Proto(const NameValueTable* predefined);

        void declareAttributes() override;
        bool create(TollbeckScript::Item& item) override;
        void destroy(TollbeckScript::Item& item) override;
        void trigger(TollbeckScript::Item& item) override;

    private:
        const NameValueTable* m_predefined;
    };

private:
    int32_t m_id = 0;
    int32_t m_running_id;
};

} // namespace G2
