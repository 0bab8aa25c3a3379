#pragma once
// Prototypes of widgets that carry their own multi-language text unless they
// are bound to a game text value: the "text", "ltext" and "text_id" rows and
// the translation hooks.

#include <memory>

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
#include "foundation/Properties.h"
#include "script/Item.h"
#include "ui/WidgetProto.h"

namespace G2 {

// `W` answers langText() and textId() and has the accessors text/setText,
// textData/setTextData and textId/setTextId. Texts are exported (one child
// per language) only while the widget is unbound: a bound widget shows the
// game's text, which is translated elsewhere. Both hooks act for flag 0 only.
template <class W>
class OwnTextProto : public Widget::Proto {
public:
    std::unique_ptr<Properties> exportTexts(TollbeckScript::Item& item, int32_t flag) override
    {
        const W* widget = TollbeckScript::tagCast<W>(item.object());
        if (flag != 0 || !widget || widget->textId() != 0)
            return nullptr;
        return widget->langText().toProperties();
    }

    void importTexts(TollbeckScript::Item& item, int32_t flag, const Property& node) override
    {
        if (W* widget = TollbeckScript::tagCast<W>(item.object()); widget && flag == 0)
            widget->langText().setFromProperty(node);
    }

protected:
    using Widget::Proto::Proto;

    // "text" (the current language, not saved; edited as `textEditor`),
    // "ltext" (every language, saved with flag 2) and "text_id".
    void addTextRows(const char* textEditor)
    {
        using TollbeckScript::AC_Method_Scalar;
        static AC_Method_Scalar<&W::setText, &W::text> text(textEditor);
        static AC_Method_Scalar<&W::setTextData, &W::textData> languages("Number");
        static AC_Method_GameTextEnum<&W::setTextId, &W::textId> textId;
        addAttribute("text", &text, kTextNotSaved, nullptr);
        addAttribute("ltext", &languages, kTextSaved, nullptr);
        addAttribute("text_id", &textId, 0, nullptr);
    }

private:
    static constexpr uint32_t kTextNotSaved = 0x200;
    static constexpr uint32_t kTextSaved = 0x2;
};

} // namespace G2
