#pragma once
// A multi-language text in rich-text markup laid out to the widget's inner
// width and scrolled vertically: help pages, credits, story screens.

#include <cstdint>
#include <memory>

#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "ui/RichText.h"
#include "ui/Widget.h"
#include "ui/WidgetProto.h"

namespace G2 {

// Owns its text and the document laid out from it; the document points into
// the text's cached 16-bit form and into the texts of the chunks it names,
// so it is laid out again at the first draw after the inner width, a text or
// the language changed (the process-wide text-change counter). Takes no
// input. Clones and copies are those of a plain widget, without the text.
class FormaTextWidget : public Widget {
public:
    class Proto;

    // `text` (null: "") becomes the current language's markup.
    explicit FormaTextWidget(Node* parent, const char* text = nullptr);
    ~FormaTextWidget() override;

    DECLARE_TYPE_TAG();

    // The base activation, then position, step and speed back to 0.
    void activate(TollbeckScript::Condition* argument) override;
    // The node update (machine and children), then the position moves by
    // the step, and the step takes the speed: a new speed shows from the
    // second update after it is set. Nothing clamps the position.
    void update() override;
    // The content y shown at the top of the inner rectangle; the step is
    // cleared, so the text rests for one update.
    void setScrollPosition(int position) override;
    // Pixels per frame; the step is cleared.
    void setScrollSpeed(int speed) override;
    // False without a document. A limit of 0 or more: the end is reached or
    // within `limit` pixels; a negative one: the start is within -limit.
    bool isScrolledTo(int limit) const override;

    int scrollPosition() const { return m_position; }
    int scrollSpeed() const { return m_speed; }

    // The current language's markup (UTF-8); marks for redraw.
    const char* text() const { return m_text.utf8(); }
    void setText(const char* text);
    // Every language's markup as properties text (LangText::toText).
    const char* textData() const { return m_text.toText(); }
    // A syntax error throws PropertiesParser::Error.
    void setTextData(const char* data) { m_text.setFromText(data); }
    const LangText& langText() const { return m_text; }
    LangText& langText() { return m_text; }

    // The document of the last layout, or null before the first draw.
    const RichTextDocument* document() const { return m_document.get(); }

protected:
    // Lays out when needed, then the band of the document the position
    // shows; only lines wholly inside the inner rectangle are drawn.
    void drawContent(TKAL::Canvas* canvas, int scene) override;

private:
    int32_t m_position = 0;
    int32_t m_speed = 0;
    int32_t m_step = 0;
    LangText m_text;
    std::unique_ptr<RichTextDocument> m_document;
    int32_t m_layout_width = 0;
    int32_t m_layout_height = 0;
    uint32_t m_layout_counter = 0;
};

// The widget rows, then "text" (the current language's markup, not saved)
// and "ltext" (every language, saved). Items get an empty formatted text
// under the widget of their parent item. Its texts always go to translation.
class FormaTextWidget::Proto : public WidgetClassProto<FormaTextWidget> {
public:
    Proto();
    void declareAttributes() override;
    // One child per language; null for a flag other than 0.
    std::unique_ptr<Properties> exportTexts(TollbeckScript::Item& item, int32_t flag) override;
    // One text per child of `node`; nothing for a flag other than 0.
    void importTexts(TollbeckScript::Item& item, int32_t flag, const Property& node) override;
};

// Registers, once, the "FormaTextWidget" tag and prototype. Part of the
// game's type registration, after registerWidgetTypes. The markup's names
// are found in the tree setResourceRootSource installs.
void registerFormaTextWidgetTypes();

} // namespace G2
