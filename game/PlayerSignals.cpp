/*
 * Routes the player signals a widget sends to the progress and settings it was built with:
 * choosing a slot by the widget's group, resetting the current slot, or setting a language from
 * the end of the widget item's name.
 */
#include "game/PlayerSignals.h"

#include <cstring>

#include "engine/GlobalSignal.h"
#include "foundation/LangText.h"
#include "game/PlayerProgress.h"
#include "game/PlayerSettings.h"
#include "ui/Widget.h"

int PlayerSignals::onMessage(int32_t id, void* data)
{
    // The game signals carry their sender, a data object, or nothing; only a
    // widget's signal is taken.
    auto* widget = TollbeckScript::tagCast<G2::Widget>(static_cast<TollbeckScript::Scriptable*>(data));
    if (!widget)
        return 0;
    switch (id) {
    case G2::PLAYER_SELECT:
        m_progress.selectSlot(widget->group());
        break;
    case G2::PLAYER_RESET:
        m_progress.resetCurrentSlot();
        break;
    case G2::LANG_SELECT: {
        const char* name = widget->itemName();
        const size_t length = std::strlen(name);
        // Names of two letters or fewer are ignored; for "lang_es" (length 7) the pointer moves 5
        // ahead, so "es" is what gets packed.
        if (length > 2)
            m_settings.setLanguage(packLanguageCode(name + length - 2));
        break;
    }
    default:
        break;
    }
    return 0;
}
