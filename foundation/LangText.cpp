/*
 * Keeps a process-wide language table and current language code, and stores texts per language in
 * LangText. A language name packs into a 32-bit code: its first two ASCII letters, lower-cased, in
 * the top two bytes. Selecting a language or changing a text increments textChangeCounter, so
 * anything laid out from a text can tell it is out of date. LangText keeps UTF-8 text per code in
 * a map and builds a UTF-16 copy for the current code only when asked; that copy is dropped when
 * the code or the texts change. setFromText tries a quick line reader before the Property parser,
 * and counts partly read texts on the thread's innermost DamageWatch.
 */
#include "foundation/LangText.h"

#include "foundation/ListTables.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesWordEnds.h"
#include "foundation/SBufIO.h"
#include "foundation/TextEncoding.h"

uint32_t textChangeCounter = 0;

namespace {

// The table's rows are not owned, and count comes from tree.setValues. current_code can differ
// from row current_index's value, because setCurrentLanguageCode sets the code alone.
struct LanguageState {
    uint32_t current_code = 0;
    int32_t current_index = 0;
    const NameValueTable* table = nullptr;
    int32_t count = 0;
    AT_EValues tree;
};

// The innermost watch of the thread, or null.
thread_local LangText::DamageWatch* t_damageWatch = nullptr;

LanguageState& languageState()
{
    // As a function-local static, the state is built on first use, whatever order other statics
    // are initialised in.
    static LanguageState state;
    return state;
}

char lowerAsciiLetter(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    // Anything that is not a letter gives 0, which normalizeInto treats as "skip". For example,
    // "E-s" gives 'e' then 's'.
    return (c >= 'a' && c <= 'z') ? c : 0;
}

void makeCurrent(LanguageState& state, int32_t index)
{
    state.current_index = index;
    state.current_code = static_cast<uint32_t>(state.table[index].value);
    // Switching language changes every LangText's visible text, so cached layouts must refresh.
    ++textChangeCounter;
}

// The first two letters of `name`, lower-cased, into `code` (zeros where
// there are fewer).
void normalizeInto(std::string_view name, char (&code)[5])
{
    code[0] = code[1] = code[2] = code[3] = code[4] = 0;
    int filled = 0;
    for (size_t i = 0; i < name.size() && filled < 2; ++i)
        if (char letter = lowerAsciiLetter(name[i]))
            code[filled++] = letter;
}

uint32_t packCode(std::string_view name)
{
    char code[5];
    normalizeInto(name, code);
    // For example, "es" gives 0x65 << 24 | 0x73 << 16 = 0x65730000. A name with fewer letters
    // leaves zero bytes.
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16);
}

} // namespace

const char* normalizeLanguageCode(const char* name)
{
    // One buffer is shared by all callers. A null name is read as "".
    static char buffer[5];
    normalizeInto(name ? name : "", buffer);
    return buffer;
}

uint32_t packLanguageCode(const char* name)
{
    return packCode(name ? name : "");
}

const char* languageCodeText(uint32_t code)
{
    static char buffer[5];
    for (int i = 0; i < 4; ++i)
        buffer[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    buffer[4] = 0;
    return buffer;
}

void setLanguageTable(const NameValueTable* table)
{
    if (!table)
        return;
    LanguageState& state = languageState();
    state.table = table;
    state.count = state.tree.setValues(table);
    state.current_index = 0;
    // With no rows, "es" is used as the fallback code; index 0 then names no row.
    state.current_code = state.count > 0 ? static_cast<uint32_t>(table[0].value) : packLanguageCode("es");
}

AT_EValues* languagesTree()
{
    return &languageState().tree;
}

uint32_t currentLanguageCode()
{
    return languageState().current_code;
}

uint32_t setCurrentLanguageCode(const char* name)
{
    // current_index is left alone, so currentLanguageIndex may name a row whose code differs.
    languageState().current_code = packLanguageCode(name);
    return languageState().current_code;
}

int32_t selectLanguage(uint32_t code)
{
    LanguageState& state = languageState();
    for (int32_t i = 0; i < state.count; ++i) {
        if (static_cast<uint32_t>(state.table[i].value) == code) {
            makeCurrent(state, i);
            return i;
        }
    }
    // count serves as the "not found" result, so a caller compares the result with
    // languageCount().
    return state.count;
}

void selectLanguageIndex(int32_t index)
{
    LanguageState& state = languageState();
    if (index >= 0 && index < state.count)
        makeCurrent(state, index);
}

int32_t currentLanguageIndex()
{
    return languageState().current_index;
}

int32_t languageCount()
{
    return languageState().count;
}

// --- LangText ------------------------------------------------------------------

LangText::LangText() = default;

// The cache is not copied: m_cached_code starts at 0 with no buffer, so the first text() call
// rebuilds it.
LangText::LangText(const LangText& other) : m_texts(other.m_texts) {}

LangText& LangText::operator=(const LangText& other)
{
    if (this != &other) {
        m_texts = other.m_texts;
        // The old buffer was built from the replaced texts, so it is dropped. A null buffer forces
        // a rebuild even if the code matches.
        m_cached_text.reset();
    }
    return *this;
}

LangText::~LangText() = default;

const char* LangText::utf8() const
{
    auto found = m_texts.find(currentLanguageCode());
    // Only an exact code match counts; there is no fallback to another language.
    return found == m_texts.end() ? "" : found->second.c_str();
}

const LangText::Unit* LangText::text()
{
    static const Unit empty[1] = {0};
    const uint32_t code = currentLanguageCode();
    // A hit needs both the same code and a built buffer. Empty or absent texts never build one, so
    // each call looks them up again.
    if (m_cached_code == code && m_cached_text)
        return m_cached_text.get();
    if (m_cached_code != code) {
        m_cached_code = code;
        m_cached_text.reset();
    }
    auto found = m_texts.find(code);
    if (found == m_texts.end() || found->second.empty())
        return empty;
    const std::string& utf8Text = found->second;
    // Each UTF-8 sequence of 1 to 3 bytes becomes one UTF-16 unit, and each 4-byte sequence
    // becomes two. So the byte count bounds the units, and one more slot holds the terminator.
    const int32_t capacity = static_cast<int32_t>(utf8Text.size());
    m_cached_text.reset(new Unit[static_cast<size_t>(capacity) + 1]);
    const int32_t units = utf8ToUtf16(utf8Text.c_str(), m_cached_text.get(), capacity);
    m_cached_text[static_cast<size_t>(units)] = 0;
    return m_cached_text.get();
}

void LangText::setText(uint32_t code, const char* text)
{
    storeText(code, text ? text : "");
}

void LangText::storeText(uint32_t code, std::string_view text)
{
    // The cache is dropped before the change, whichever code it was built for.
    m_cached_text.reset();
    if (!text.empty())
        m_texts[code].assign(text.data(), text.size());
    else
        m_texts.erase(code);
    // The counter is bumped even when nothing changed, such as erasing an absent code.
    ++textChangeCounter;
}

void LangText::setCurrentText(const char* text)
{
    // Code 0 means no language has been chosen yet.
    if (currentLanguageCode() == 0)
        setCurrentLanguageCode("es");
    setText(currentLanguageCode(), text);
}

void LangText::setFromProperty(const Property& node)
{
    for (const Property& child : node.children())
        setText(packLanguageCode(child.name().c_str()), child.value().c_str());
    // This bump happens even when the node has no children.
    ++textChangeCounter;
}

namespace {

// The most lines the simple reading below takes; more go to the parser.
constexpr size_t SIMPLE_LINES = 8;

// Both views point into the text being read, and are used only while it lives.
struct SimpleLine {
    std::string_view name;
    std::string_view value;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads text made only of lines `name = value` (the value one unquoted word,
// or in double quotes without escapes and line feeds; blanks around each
// part, empty lines) with distinct names, as the writer leaves a text chunk's
// languages; false for anything else, which the parser then reads. The
// parser gives the same nodes for such text: this spares a parser per text
// chunk loaded.
bool readSimpleLines(const char* text, SimpleLine* lines, size_t& count)
{
    count = 0;
    const char* p = text;
    for (;;) {
        while (isBlank(*p))
            ++p;
        if (*p == '\n') {
            ++p;
            continue;
        }
        if (*p == 0)
            return true;
        const char* name = p;
        while (isNameByte(*p))
            ++p;
        // An empty name, or a ninth line, sends the whole text to the parser.
        if (p == name || count == SIMPLE_LINES)
            return false;
        SimpleLine& line = lines[count];
        line.name = std::string_view(name, static_cast<size_t>(p - name));
        while (isBlank(*p))
            ++p;
        if (*p++ != '=')
            return false;
        while (isBlank(*p))
            ++p;
        const char* value = p;
        if (*p == '"') {
            value = ++p;
            // A value stops at a quote, backslash, line feed or NUL; only a closing quote is
            // accepted.
            while (*p && *p != '"' && *p != '\\' && *p != '\n')
                ++p;
            if (*p != '"')
                return false;
            line.value = std::string_view(value, static_cast<size_t>(p - value));
            ++p;
        } else {
            // An unquoted value runs up to the first byte that kPropertiesWordEnds marks. With `en
            // = Hello`, the name is "en" and the value is "Hello".
            while (!kPropertiesWordEnds.is[static_cast<unsigned char>(*p)])
                ++p;
            if (p == value)
                return false;
            line.value = std::string_view(value, static_cast<size_t>(p - value));
        }
        while (isBlank(*p))
            ++p;
        // Anything else after the value, such as a second word, leaves the text to the parser.
        if (*p != '\n' && *p != 0)
            return false;
        // The parser merges a repeated name into its first node.
        for (size_t i = 0; i < count; ++i)
            if (lines[i].name == line.name)
                return false;
        // A line is counted only after the duplicate check, so a rejected line is never kept.
        ++count;
    }
}

} // namespace

void LangText::setFromText(const char* propertiesText)
{
    SimpleLine lines[SIMPLE_LINES];
    size_t count = 0;
    // A null text skips the quick path and goes to the parser as null.
    if (propertiesText && readSimpleLines(propertiesText, lines, count)) {
        for (size_t i = 0; i < count; ++i)
            storeText(packCode(lines[i].name), lines[i].value);
        ++textChangeCounter;
        return;
    }
    Property node;
    // readText returning false means the text was read only in part. This is counted only when a
    // watch exists on this thread.
    if (!node.readText(propertiesText) && t_damageWatch)
        ++t_damageWatch->m_damaged;
    setFromProperty(node);
}

LangText::DamageWatch::DamageWatch() : m_outer(t_damageWatch)
{
    // Watches form a per-thread stack, and the newest one receives the counts.
    t_damageWatch = this;
}

LangText::DamageWatch::~DamageWatch()
{
    // Restoring the outer watch assumes watches end in reverse order of creation.
    t_damageWatch = m_outer;
}

std::unique_ptr<Properties> LangText::toProperties() const
{
    auto tree = std::make_unique<Properties>();
    for (const auto& entry : m_texts)
        tree->setString(languageCodeText(entry.first), entry.second.c_str());
    return tree;
}

const char* LangText::toText() const
{
    static SBufIO stream;
    // Rewinding reuses the single shared stream, so the text of the last call is overwritten.
    stream.seek(0, 0);
    toProperties()->write(stream);
    // The written zero byte terminates the text, so data() can be returned as a C string.
    stream.write("", 1);
    return reinterpret_cast<const char*>(stream.data());
}
