#pragma once
// A translatable text of the data: one UTF-8 text per language.

#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "script/Scriptable.h"

namespace TollbeckScript {

class TextChunk : public Scriptable {
public:
    // Empty; bumps textChangeCounter.
    TextChunk();

    DECLARE_TYPE_TAG();

    // The current language's text ("" when it has none).
    const char* text() const { return m_text.utf8(); }
    // The same as UTF-16, cached by the LangText; see LangText::text.
    const LangText::Unit* wideText() { return m_text.text(); }
    // Bumps the counter, then sets the current language's text (null as "").
    void setText(const char* text);
    // Every language's text as properties text, in a shared buffer.
    const char* textData() const { return m_text.toText(); }
    // Applies properties text (one statement per language); a syntax error
    // throws PropertiesParser::Error.
    void setTextData(const char* text) { m_text.setFromText(text); }

    const LangText& langText() const { return m_text; }
    LangText& langText() { return m_text; }

private:
    LangText m_text;
};

} // namespace TollbeckScript
