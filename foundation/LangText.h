#pragma once
// Texts in several languages, the process-wide current language and the
// counter that tells cached text layouts to refresh.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/ValueType.h"

class AT_EValues;
class Properties;
class Property;

// Incremented by every operation that may change how a laid-out text looks.
// It only grows; readers compare it with the value they stored.
extern uint32_t textChangeCounter;

// The first two letters of `name`, lower-cased, other characters skipped, in
// a static 5-byte buffer padded with zero bytes (valid until the next call).
const char* normalizeLanguageCode(const char* name);
// Those two letters packed into bits 31-24 and 23-16; the low 16 bits are 0.
uint32_t packLanguageCode(const char* name);
// The four bytes of `code`, most significant first, in a static buffer.
const char* languageCodeText(uint32_t code);

// Installs the game's language table (not owned; it must outlive its use):
// row 0 becomes current, or "es" when the table has no rows. The counter does
// not move. A null table is ignored.
void setLanguageTable(const NameValueTable* table);
// The installed table's rows as a list for option widgets; owned here.
AT_EValues* languagesTree();
// The current language; 0 until a table is installed or a code is set.
uint32_t currentLanguageCode();
// Sets the current code from a name, without consulting the table; neither
// the selected row nor the counter changes. Returns the code.
uint32_t setCurrentLanguageCode(const char* name);
// Makes current the first table row with `code` and bumps the counter;
// returns its index, or the row count (nothing changed) when no row has it.
int32_t selectLanguage(uint32_t code);
// Makes row `index` current and bumps the counter; out of range does nothing.
void selectLanguageIndex(int32_t index);
// The row selected last.
int32_t currentLanguageIndex();
// Rows of the installed language table.
int32_t languageCount();

class LangText {
public:
    using Unit = uint16_t;

    LangText();
    // Copies the texts; the cached wide text is rebuilt on demand.
    LangText(const LangText& other);
    LangText& operator=(const LangText& other);
    ~LangText();

    // The text stored under exactly the current code; "" when there is none.
    // Valid until the next change of this text.
    const char* utf8() const;
    // NUL-terminated UTF-16 form of utf8(), owned and cached by this object.
    // Valid until the next setText, the first call after a language change,
    // or destruction. Never null.
    const Unit* text();
    // Stores `text` under `code`; an empty (or null) text removes the entry.
    void setText(uint32_t code, const char* text);
    // setText under the current code ("es" is made current when none is).
    void setCurrentText(const char* text);
    // One setText per child (language name = child name), then one more bump.
    void setFromProperty(const Property& node);
    // Parses properties text and applies it with setFromProperty; a syntax
    // error throws PropertiesParser::Error. A text read only in part (a '}'
    // that closes no block, a quote left open, a NUL byte) keeps what was
    // read and counts on the thread's DamageWatch.
    void setFromText(const char* propertiesText);
    // One child per language, ascending code order; the caller owns it.
    std::unique_ptr<Properties> toProperties() const;
    // toProperties written as text into a shared buffer, valid until the
    // next call on any LangText.
    const char* toText() const;

    // Counts the texts setFromText reads only in part on the thread while it
    // lives, for a caller that hands a text to an object it does not know
    // (the data's loader). Watches nest: the innermost one counts. Made and
    // destroyed on one thread, the inner before the outer.
    class DamageWatch {
    public:
        DamageWatch();
        ~DamageWatch();
        DamageWatch(const DamageWatch&) = delete;
        DamageWatch& operator=(const DamageWatch&) = delete;

        // Texts read only in part since the watch was made.
        int32_t damaged() const { return m_damaged; }

    private:
        friend class LangText;
        DamageWatch* m_outer;
        int32_t m_damaged = 0;
    };

    // Read-only view of the stored texts, keyed by language code.
    const std::map<uint32_t, std::string>& texts() const { return m_texts; }

private:
    // setText for a text that may not end in a NUL (a view into read text).
    void storeText(uint32_t code, std::string_view text);

    std::map<uint32_t, std::string> m_texts;
    std::unique_ptr<Unit[]> m_cached_text;
    uint32_t m_cached_code = 0;
};
