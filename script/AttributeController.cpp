#include "script/AttributeController.h"

#include <charconv>
#include <map>
#include <string_view>

#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"

namespace TollbeckScript {

namespace {

// Text conversions handle at most this many vector elements.
constexpr uint32_t MAX_TEXT_ELEMENTS = TYPE_WORD_MAX_COUNT;

// An enumeration option's value text, read as any number in data is.
int32_t optionValue(const Property& option)
{
    const char* cursor = option.value().c_str();
    int32_t v = 0;
    parseNumber(&cursor, &v);
    return v;
}

// True when the text, after blanks, starts a number: a digit, or a sign and a digit.
bool startsNumber(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    return *text >= '0' && *text <= '9';
}

// Like parseNumber, at 64 bits (wrapping): an optional sign, then "0x" and
// hex digits or decimal digits, after skipping anything else.
uint64_t parseNumber64(const char* text)
{
    while (*text && *text != '-' && *text != '+' && !(*text >= '0' && *text <= '9'))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t v = 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        for (int d; (d = hexDigitValue(*text)) >= 0; ++text)
            v = v * 16 + static_cast<uint64_t>(d);
    } else {
        for (; *text >= '0' && *text <= '9'; ++text)
            v = v * 10 + static_cast<uint64_t>(*text - '0');
    }
    return negative ? 0 - v : v;
}

// Whether the leading decimal integer of the text (blanks and a sign allowed,
// 0 when there is none) is non-zero.
bool leadingIntegerNonZero(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (*text != '0')
            return true;
    return false;
}

template <class T> void appendInteger(std::string& out, T v)
{
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

// printf's "%.*g" in the C locale, whatever the process locale.
void appendGeneral(std::string& out, double v, int precision)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, precision);
    out.append(buffer, r.ptr);
}

// Vector element types whose text form the base itself reads and prints;
// short vectors get theirs from their bindings.
bool isBaseVectorTextCode(uint32_t code)
{
    return code == VALUE_INT || code == VALUE_UINT || code == VALUE_FLOAT || code == VALUE_DOUBLE;
}

bool isVectorTextCode(uint32_t code)
{
    return code == VALUE_SHORT || isBaseVectorTextCode(code);
}

// The value read back by printScalar has a text form for these codes.
bool hasScalarText(uint32_t code)
{
    switch (code) {
    case VALUE_CHAR: case VALUE_BYTE: case VALUE_SHORT: case VALUE_USHORT: case VALUE_INT:
    case VALUE_UINT: case VALUE_INT64: case VALUE_UINT64: case VALUE_FLOAT: case VALUE_DOUBLE:
    case VALUE_STRING: case VALUE_BOOL:
        return true;
    default:
        return false;
    }
}

void printScalar(uint32_t code, const AttributeValue& v, std::string& out)
{
    switch (code) {
    // A char prints sign-extended as unsigned 32-bit; it reads back the same.
    case VALUE_CHAR: appendInteger(out, static_cast<uint32_t>(static_cast<int32_t>(v.as<int8_t>()))); break;
    case VALUE_BYTE: appendInteger(out, v.as<uint8_t>()); break;
    case VALUE_SHORT: appendInteger(out, v.as<int16_t>()); break;
    case VALUE_USHORT: appendInteger(out, v.as<uint16_t>()); break;
    case VALUE_INT: appendInteger(out, v.as<int32_t>()); break;
    case VALUE_UINT: appendInteger(out, v.as<uint32_t>()); break;
    case VALUE_INT64: appendInteger(out, v.as<int64_t>()); break;
    case VALUE_UINT64: appendInteger(out, v.as<uint64_t>()); break;
    case VALUE_FLOAT: appendGeneral(out, v.as<float>(), 6); break;
    case VALUE_DOUBLE: appendGeneral(out, v.as<double>(), 6); break;
    case VALUE_STRING:
        if (const char* text = v.asText())
            out += text;
        break;
    case VALUE_BOOL: out += v.asBool() ? '1' : '0'; break;
    default: break;
    }
}

// Puts an integer into the payload in the width of `code`; false for codes
// that are not 8-, 16- or 32-bit integers.
bool putIntegerOfCode(uint32_t code, int32_t v, AttributeValue& value)
{
    switch (code) {
    case VALUE_CHAR: case VALUE_BYTE: value.put<uint8_t>(static_cast<uint8_t>(v)); return true;
    case VALUE_SHORT: case VALUE_USHORT: value.put<uint16_t>(static_cast<uint16_t>(v)); return true;
    case VALUE_INT: case VALUE_UINT: value.put<int32_t>(v); return true;
    default: return false;
    }
}

// The integer an enumeration's payload holds, read in the width of `code`.
int32_t integerOfCode(uint32_t code, const AttributeValue& v)
{
    switch (code) {
    case VALUE_CHAR: return v.as<int8_t>();
    case VALUE_SHORT: return v.as<int16_t>();
    case VALUE_INT: case VALUE_UINT: return v.as<int32_t>();
    case VALUE_BYTE: return v.as<uint8_t>();
    case VALUE_USHORT: return v.as<uint16_t>();
    default: return 0;
    }
}

std::map<std::string, AttributeController*, std::less<>>& namedControllers()
{
    static std::map<std::string, AttributeController*, std::less<>> registry;
    return registry;
}

} // namespace

AttributeController::AttributeController(TypeWord typeWord, const char* editorType, const char* parameters)
    : m_type_word(typeWord), m_render(std::make_unique<Property>("render", "ValueRender", editorType ? editorType : ""))
{
    if (!parameters)
        return;
    // Editor hints must never stop a class from declaring its attributes.
    try {
        m_render->readText(parameters);
    } catch (const PropertiesParser::Error& e) {
        globalLog().log(LogLevel::Error, "AttributeController '%s': %s", parameters, e.what());
    }
}

AttributeController::~AttributeController() = default;

bool AttributeController::isReference() const
{
    return false;
}

bool AttributeController::isList() const
{
    return false;
}

const char* AttributeController::referenceClassName() const
{
    return "";
}

int32_t AttributeController::countReferences(Item*, void*, Item*)
{
    return 0;
}

bool AttributeController::refersTo(Item*, void*, Item*)
{
    return false;
}

bool AttributeController::isEnum() const
{
    // As a view: the length decides before any byte, inline (every value
    // set from text asks this).
    return std::string_view(m_render->value()) == std::string_view("Enum");
}

const char* AttributeController::enumEntry(int32_t index, int32_t& value) const
{
    const Property* option = index < 0 ? nullptr : m_render->child(index);
    if (!option) {
        value = index;
        return nullptr;
    }
    value = optionValue(*option);
    return option->name().c_str();
}

void AttributeController::addRenderOptions(const EnumEntry* table)
{
    for (const EnumEntry* row = table; row && row->name; ++row)
        m_render->setInt(row->name, row->value);
}

bool AttributeController::setFromText(Item* item, void* object, const char* text)
{
    if (!text)
        text = "";
    uint32_t code = typeWordCode(m_type_word);
    AttributeValue value(m_type_word);

    if (isEnum()) {
        int32_t v = 0;
        if (const Property* option = m_render->find(text))
            v = optionValue(*option);
        else if (startsNumber(text))
            parseNumber(&text, &v);
        else
            return false; // names no option: keep the value rather than store 0
        if (typeWordIsVector(m_type_word) || !putIntegerOfCode(code, v, value))
            return false;
        set(item, object, value);
        return true;
    }

    if (typeWordIsVector(m_type_word)) {
        alignas(8) unsigned char elements[MAX_TEXT_ELEMENTS * sizeof(double)];
        if (!isBaseVectorTextCode(code) || !readVectorText(m_type_word, text, elements))
            return false;
        value = AttributeValue(vectorTypeWord(code == VALUE_UINT ? VALUE_INT : code, typeWordCount(m_type_word)));
        value.putPointer(elements);
        set(item, object, value);
        return true;
    }

    switch (code) {
    case VALUE_CHAR: case VALUE_BYTE: case VALUE_SHORT: case VALUE_USHORT: case VALUE_INT: case VALUE_UINT: {
        const char* cursor = text;
        int32_t v = 0;
        parseNumber(&cursor, &v);
        putIntegerOfCode(code, v, value);
        break;
    }
    case VALUE_INT64: case VALUE_UINT64: value.put<uint64_t>(parseNumber64(text)); break;
    case VALUE_FLOAT: case VALUE_DOUBLE: {
        const char* cursor = text;
        double v = 0;
        if (!parseDouble(&cursor, &v))
            v = 0;
        if (code == VALUE_FLOAT)
            value.put<float>(static_cast<float>(v));
        else
            value.put<double>(v);
        break;
    }
    case VALUE_STRING: value.putText(text); break;
    case VALUE_BOOL: value.putBool(leadingIntegerNonZero(text)); break;
    default: return false;
    }
    set(item, object, value);
    return true;
}

bool AttributeController::toText(Item* item, void* object, std::string& out)
{
    uint32_t code = typeWordCode(m_type_word);

    if (isEnum()) {
        // Only integer scalars hold an option; others read as 0 without `get`,
        // which for a vector would be handed no array.
        int32_t m = 0;
        AttributeValue value;
        if (!typeWordIsVector(m_type_word) && putIntegerOfCode(code, 0, value)) {
            get(item, object, value);
            m = integerOfCode(code, value);
        }
        for (const Property& option : m_render->children()) {
            if (optionValue(option) == m) {
                out = option.name();
                return true;
            }
        }
        // A value without an option prints as its number, which reads back.
        out.clear();
        appendInteger(out, m);
        return true;
    }

    out.clear();
    if (typeWordIsVector(m_type_word)) {
        // Other vectors have no text form; `get` is not asked to fill an array.
        if (!isBaseVectorTextCode(code) || typeWordCount(m_type_word) > MAX_TEXT_ELEMENTS)
            return true;
        alignas(8) unsigned char elements[MAX_TEXT_ELEMENTS * sizeof(double)] = {};
        AttributeValue value(m_type_word);
        value.putPointer(elements);
        get(item, object, value);
        writeVectorText(m_type_word, elements, out);
        return true;
    }
    if (!hasScalarText(code))
        return true;
    AttributeValue value;
    get(item, object, value);
    printScalar(code, value, out);
    return true;
}

void AttributeController::releaseItemReferences(Item*, void*)
{
}

void AttributeController::releaseObjectReferences(Item*, void*)
{
}

void AttributeController::describe(Property& node) const
{
    node.setType("Attribute");
    std::string value = typeWordName(m_type_word);
    if (isReference()) {
        value += '(';
        value += referenceClassName();
        value += ')';
    }
    node.setValue(value);
    node.add("render").copyFrom(*m_render);
}

bool readVectorText(TypeWord word, const char* text, void* elements)
{
    uint32_t code = typeWordCode(word);
    uint32_t n = typeWordCount(word);
    if (!typeWordIsVector(word) || !isVectorTextCode(code) || n > MAX_TEXT_ELEMENTS)
        return false;
    const char* cursor = text ? text : "";
    for (uint32_t i = 0; i < n; ++i) {
        if (code == VALUE_FLOAT || code == VALUE_DOUBLE) {
            double v = 0;
            if (!parseDouble(&cursor, &v))
                v = 0;
            if (code == VALUE_FLOAT)
                static_cast<float*>(elements)[i] = static_cast<float>(v);
            else
                static_cast<double*>(elements)[i] = v;
            continue;
        }
        int32_t v = 0;
        parseNumber(&cursor, &v);
        if (code == VALUE_SHORT)
            static_cast<int16_t*>(elements)[i] = static_cast<int16_t>(v);
        else
            static_cast<int32_t*>(elements)[i] = v;
    }
    return true;
}

bool writeVectorText(TypeWord word, const void* elements, std::string& out)
{
    uint32_t code = typeWordCode(word);
    uint32_t n = typeWordCount(word);
    if (!typeWordIsVector(word) || !isVectorTextCode(code) || n > MAX_TEXT_ELEMENTS)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        if (i)
            out += ',';
        switch (code) {
        case VALUE_SHORT: appendInteger(out, static_cast<const int16_t*>(elements)[i]); break;
        case VALUE_INT: appendInteger(out, static_cast<const int32_t*>(elements)[i]); break;
        case VALUE_UINT: appendInteger(out, static_cast<const uint32_t*>(elements)[i]); break;
        case VALUE_FLOAT: appendGeneral(out, static_cast<const float*>(elements)[i], 6); break;
        default: appendGeneral(out, static_cast<const double*>(elements)[i], 12); break;
        }
    }
    return true;
}

AttributeController* findNamedController(const char* key)
{
    auto& registry = namedControllers();
    auto it = registry.find(std::string_view(key ? key : ""));
    return it == registry.end() ? nullptr : it->second;
}

void registerNamedController(const char* key, AttributeController* controller)
{
    namedControllers()[key ? key : ""] = controller;
}

} // namespace TollbeckScript
