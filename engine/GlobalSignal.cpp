/*
 * Wraps a signal id as a scriptable item: emitting, subscribing and unsubscribing all go through
 * the global emitter under the signal's id(). The prototype creates and deletes the object along
 * with its item. It exposes m_id as an enum attribute whose choices come from the
 * predefined-signal table, and on trigger it emits the signal with itself as the data.
 */
#include "engine/GlobalSignal.h"

#include "bindings/AC_Member_Scalar.h"
#include "engine/Emitter.h"
#include "foundation/TypeTag.h"
#include "script/Item.h"

namespace G2 {

namespace {

constexpr uint32_t kSignalItemFlags = 0x45;

// Each construction takes the next value, so running ids count up from kFirstRunningSignalId, one
// per signal.
int32_t g_next_running_id = kFirstRunningSignalId;

} // namespace

const NameValueTable* predefinedSignals()
{
    // Built once, on the first call; the null-name row ends the table that declareAttributes
    // offers as the enum's choices.
    static const NameValueTable table[] = {
        {"", 0},
        {"LEVEL_EXIT", LEVEL_EXIT},
        {"LEVEL_SELECTED", LEVEL_SELECTED},
        {"LEVEL_FAILED", LEVEL_FAILED},
        {"LEVEL_SUCCESS", LEVEL_SUCCESS},
        {"LEVEL_RECORD", LEVEL_RECORD},
        {"PLAYER_RESET", PLAYER_RESET},
        {"PLAYER_SELECT", PLAYER_SELECT},
        {"PLAY_LEVEL", PLAY_LEVEL},
        {"GOTO_MENU", GOTO_MENU},
        {"LIST_SELECT", LIST_SELECT},
        {"STACK_SELECT", STACK_SELECT},
        {"LANG_SELECT", LANG_SELECT},
        {"PLAYER_CHANGED", PLAYER_CHANGED},
        {"DEMO_COMPLETED", DEMO_COMPLETED},
        {nullptr, 0},
    };
    return table;
}

GlobalSignal::GlobalSignal() : m_running_id(g_next_running_id++)
{
}

DEFINE_TYPE_TAG(GlobalSignal, TollbeckScript::Scriptable, "GlobalSignal")

void GlobalSignal::emit(void* data)
{
    globalEmitter().emit(id(), data);
}

void GlobalSignal::subscribe(Receiver* receiver)
{
    globalEmitter().subscribe(receiver, id(), 0);
}

void GlobalSignal::unsubscribe(Receiver* receiver)
{
    globalEmitter().unsubscribe(receiver, id());
}

GlobalSignal::Proto::Proto(const NameValueTable* predefined)
    : Prototype("Signal", nullptr, 0), m_predefined(predefined)
{
    addItemFlags(kSignalItemFlags);
}

void GlobalSignal::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&GlobalSignal::m_id> predefined("Enum");
    predefined.addRenderOptions(m_predefined);
    addAttribute("predefined", &predefined, 0, nullptr);
}

bool GlobalSignal::Proto::create(TollbeckScript::Item& item)
{
    item.attachObject(new GlobalSignal);
    return true;
}

void GlobalSignal::Proto::destroy(TollbeckScript::Item& item)
{
    delete item.detachObjects();
}

void GlobalSignal::Proto::trigger(TollbeckScript::Item& item)
{
    // An item whose object is not a GlobalSignal triggers nothing.
    if (GlobalSignal* signal = TollbeckScript::tagCast<GlobalSignal>(item.object()))
        signal->emit(signal);
}

} // namespace G2
