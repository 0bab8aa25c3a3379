/*
 * Turns the backslash markup into a flat list of drawing records and draws them. nextToken splits
 * the UTF-16 text into runs and commands. apply turns each token into a push or pop of a style
 * stack, or into a call to addText, addImage or newLine, which wrap with the font's fitText16 and
 * append records. A LINE record is appended when its line starts and completed by finishLine once
 * the line's width and height are known, so the open line is tracked by index. finish closes the
 * list with an END record and resets the parser. drawRichTextDocument replays the records with its
 * own pen, font, colour and box, skipping lines outside the band.
 */
#include "ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/Contract.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextScan.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "ui/NamedResources.h"

namespace G2 {

namespace {

constexpr uint16_t kBackslash = '\\';
constexpr uint16_t kLineFeed = '\n';

bool isBlank(uint16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isWordUnit(uint16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.' || c == '_';
}

int32_t clampToInt32(int64_t value)
{
    // Records hold 32-bit values; the wide pen and total heights are clamped to that range instead
    // of wrapping.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t truncateToInt32(double value)
{
    // NaN compares false both ways and has no clamped value, so it gives 0.
    if (std::isnan(value))
        return 0;
    // Clamping before the cast keeps an out-of-range double from an undefined conversion.
    return static_cast<int32_t>(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

// Names in the data are UTF-8.
std::string nameOf(const RichTextParser::TokenText& text)
{
    // appendUtf16AsUtf8 is given no length, so the copied argument gets a terminator of its own.
    std::vector<uint16_t> units(text.start, text.start + text.length);
    units.push_back(0);
    std::string name;
    appendUtf16AsUtf8(units.data(), name);
    return name;
}

int32_t numberAt(const uint16_t** cursor)
{
    int32_t value = 0;
    // The cursor moves on past what is read, so the BOX argument reads its two numbers with two
    // calls on one cursor.
    parseNumberW(cursor, &value);
    return value;
}

int32_t firstNumberOf(const RichTextParser::TokenText& text)
{
    const uint16_t* cursor = text.start;
    return numberAt(&cursor);
}

bool wordIs(const uint16_t* word, size_t length, const char* command)
{
    // The match is exact and case-sensitive: "font" or "FONTS" is no command.
    if (std::strlen(command) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (word[i] != static_cast<unsigned char>(command[i]))
            return false;
    return true;
}

RichTextParser::Token commandOf(const uint16_t* word, size_t length)
{
    // The order follows the Token enum from TOKEN_FONT: "TEXT" at index 3 gives TOKEN_FONT + 3,
    // which is TOKEN_TEXT.
    static const char* const kWords[] = {"FONT", "COLOR", "PAR", "TEXT", "BOX", "IMG", "BR", "POS"};
    for (size_t i = 0; i < sizeof kWords / sizeof kWords[0]; ++i)
        if (wordIs(word, length, kWords[i]))
            return static_cast<RichTextParser::Token>(RichTextParser::TOKEN_FONT + i);
    // Any other word gives TOKEN_END, which stops the layout.
    return RichTextParser::TOKEN_END;
}

// A command with an argument saves `value` and sets it to what `next`
// makes of the argument; without one it takes the saved value back (none
// saved: the value stays).
template <class T, class Next> void pushOrPop(std::vector<T>& stack, T& value, bool given, Next next)
{
    if (given) {
        stack.push_back(value);
        value = next();
    } else if (!stack.empty()) {
        value = stack.back();
        stack.pop_back();
    }
}

} // namespace

// --- tokens --------------------------------------------------------------------------

void RichTextParser::begin(const uint16_t* text, int32_t width, int32_t heightLimit, int32_t length)
{
    static const uint16_t kEmpty[] = {0};
    // The static empty string gives null input a terminator to stop on.
    m_text = text ? text : kEmpty;
    const int32_t terminated = utf16Length(m_text);
    // A positive length can only shorten the text: a length of 5 on a 3-unit text reads 3 units.
    m_end = m_text + (length > 0 ? std::min(length, terminated) : terminated);
    m_read = m_text;
    m_width = width;
    m_height_limit = heightLimit > 0 ? heightLimit : kNoHeightLimit;
    // -1: no line is open yet, so the first text, image or PAR starts one.
    m_open_line = -1;
    m_font = m_emitted_font = nullptr;
    m_color = m_emitted_color = 0xFFFFFFFF;
    // These defaults match the start state of drawRichTextDocument, so records are appended only
    // for changes from it.
    m_box = m_emitted_box = Box{32, 32};
    m_alignment = -1;
    m_pen_x = 0;
    m_total_height = 0;
    m_line_height = 0;
    m_counted_height = 0;
    m_fonts.clear();
    m_colors.clear();
    m_alignments.clear();
    m_boxes.clear();
    m_records.clear();
}

void RichTextParser::skipBlanks()
{
    while (m_read < m_end && isBlank(*m_read))
        ++m_read;
}

RichTextParser::Token RichTextParser::nextToken(TokenText& out)
{
    out = TokenText{};
    skipBlanks();
    if (m_read >= m_end)
        return TOKEN_END;

    if (*m_read != kBackslash) {
        // A run: up to a lone backslash, or through a line feed.
        const uint16_t* start = m_read;
        const uint16_t* p = m_read;
        // With the units a\\b\BR the run takes a\\b, both backslashes included, and stops before
        // \BR.
        while (p < m_end) {
            if (*p == kBackslash) {
                if (p + 1 < m_end && p[1] == kBackslash) {
                    p += 2;
                    continue;
                }
                break;
            }
            // The line feed is taken into the run, which is why addText later checks text[-1] for
            // it.
            if (*p++ == kLineFeed)
                break;
        }
        m_read = p;
        out = TokenText{start, trimmedLengthW(start, p)};
        return TOKEN_RUN;
    }

    ++m_read;
    skipBlanks();
    const uint16_t* word = m_read;
    while (m_read < m_end && isWordUnit(*m_read))
        ++m_read;
    const size_t wordLength = static_cast<size_t>(m_read - word);
    // Only a brace right after the word opens an argument; a blank in between leaves the brace to
    // begin the next run.
    if (m_read < m_end && *m_read == '{') {
        ++m_read;
        skipBlanks();
        const uint16_t* argument = m_read;
        while (m_read < m_end && *m_read != '}')
            ++m_read;
        // An unclosed brace takes the argument up to the end of the text.
        const int32_t length = trimmedLengthW(argument, m_read);
        if (m_read < m_end)
            ++m_read;
        // An empty or blank-only argument counts as none, so \FONT{} pops like \FONT.
        if (length > 0)
            out = TokenText{argument, length};
    }
    const Token token = commandOf(word, wordLength);
    // A word that is no command drops its argument as well.
    if (token == TOKEN_END)
        out = TokenText{};
    return token;
}

// --- layout ----------------------------------------------------------------------------

std::unique_ptr<RichTextDocument> RichTextParser::layout(const uint16_t* text, int32_t width, int32_t heightLimit)
{
    begin(text, width, heightLimit, 0);
    for (;;) {
        TokenText argument;
        const Token token = nextToken(argument);
        // A false from apply ends the layout just as the end of the text does, and still gives a
        // document.
        if (token == TOKEN_END || !apply(token, argument))
            return finish();
    }
}

bool RichTextParser::apply(Token token, const TokenText& argument)
{
    const bool given = argument.length > 0;
    switch (token) {
    case TOKEN_RUN:
        // A run before any font is dropped without ending the layout.
        return !m_font || addText(argument.start, argument.length);
    case TOKEN_FONT:
        // The lambda runs only for a given argument, so nameOf never sees an empty one.
        pushOrPop(m_fonts, m_font, given, [&] { return findFontByName(nameOf(argument).c_str()); });
        return true;
    case TOKEN_COLOR:
        pushOrPop(m_colors, m_color, given, [&] { return static_cast<uint32_t>(firstNumberOf(argument)); });
        return true;
    case TOKEN_PAR:
        // The line ends under the alignment in force before the command.
        if (m_open_line < 0 || m_pen_x > 0)
            newLine();
        pushOrPop(m_alignments, m_alignment, given, [&] { return firstNumberOf(argument); });
        return true;
    case TOKEN_TEXT:
        if (!m_font)
            return true;
        // The chunk's text is placed with length 0, so addText reads it up to its terminator and
        // never scans it for commands.
        if (const uint16_t* text = findTextByName(given ? nameOf(argument).c_str() : ""))
            return addText(text, 0);
        return true;
    case TOKEN_BOX:
        pushOrPop(m_boxes, m_box, given, [&] {
            // The height is the next number wherever it is, past the brace too.
            const uint16_t* cursor = argument.start;
            const int32_t width = numberAt(&cursor);
            // Example: \BOX{48 24} reads 48, then 24 from the same cursor; the width is read first
            // in its own statement, so the order is fixed.
            return Box{width, numberAt(&cursor)};
        });
        return true;
    case TOKEN_IMG:
        if (!given)
            return true;
        if (TKAL::Image* image = findImageByName(nameOf(argument).c_str()))
            return addImage(image);
        return true;
    case TOKEN_BR:
        newLine();
        return true;
    case TOKEN_POS:
        if (given) {
            RichTextRecord record;
            record.type = RichTextRecord::SET_X;
            // The SET_X record does not change m_pen_x, so wrapping goes on as though the pen had
            // not moved.
            record.x = firstNumberOf(argument);
            m_records.push_back(record);
        }
        return true;
    case TOKEN_END:
        // TOKEN_END falls through to the false below.
        break;
    }
    return false;
}

bool RichTextParser::newLine()
{
    finishLine();
    // Past the limit the pen and the counted height are kept, so later content goes on the line
    // that is still open.
    if (m_total_height >= m_height_limit)
        return false;
    m_pen_x = 0;
    m_counted_height = 0;
    RichTextRecord line;
    line.type = RichTextRecord::LINE;
    // The height is provisional; finishLine overwrites it with the line's measured height.
    line.height = m_line_height;
    // An index rather than a pointer, because later push_back calls may reallocate the records.
    m_open_line = static_cast<int64_t>(m_records.size());
    m_records.push_back(line);
    return true;
}

void RichTextParser::finishLine()
{
    if (m_open_line < 0) {
        m_total_height = 0;
        return;
    }
    int64_t x = 0;
    if (m_alignment == 0)
        x = (int64_t(m_width) - m_pen_x) / 2;
    else if (m_alignment > 0)
        x = int64_t(m_width) - m_pen_x;
    // A line with nothing measured takes the font's line height, so an empty line from BR still
    // takes up space.
    if (m_line_height == 0 && m_font)
        m_line_height = m_font->lineHeight();
    // Only the difference from the last finish is added: a line finished at 12 and again at 18
    // adds 12, then 6.
    m_total_height += int64_t(m_line_height) - m_counted_height;
    m_counted_height = m_line_height;
    RichTextRecord& line = m_records[static_cast<size_t>(m_open_line)];
    line.x = clampToInt32(x);
    line.bottom = clampToInt32(m_total_height);
    line.height = m_line_height;
}

template <class T>
void RichTextParser::appendIfChanged(RichTextRecord::Type type, T RichTextRecord::*field, T value, T& emitted)
{
    if (value == emitted)
        return;
    RichTextRecord record;
    record.type = type;
    record.*field = value;
    m_records.push_back(record);
    emitted = value;
}

void RichTextParser::appendStyleRecords()
{
    // The colour record comes before the font record; both are appended only when a run is placed,
    // so style changes with no text between them leave no records.
    appendIfChanged(RichTextRecord::COLOR, &RichTextRecord::argb, m_color, m_emitted_color);
    appendIfChanged(RichTextRecord::FONT, &RichTextRecord::font, m_font, m_emitted_font);
}

bool RichTextParser::addText(const uint16_t* text, int32_t length)
{
    VORLA_CONTRACT(m_font != nullptr);
    if (!text)
        return true;
    if (length <= 0)
        length = utf16Length(text);
    // A piece that stopped at a blank because the next word did not fit
    // filled its line: the rest starts a new one instead of cutting that
    // word at the end of the full line.
    bool lineFull = false;
    // Set while a piece that did not fit is tried again on a fresh line.
    bool retry = false;
    while (length > 0) {
        const uint16_t* piece = text;
        const int32_t pieceLength = length;
        // After a full line the whole width is available, because the rest goes on a new line.
        const int64_t room = lineFull ? int64_t(m_width) : int64_t(m_width) - m_pen_x;
        int height = 0;
        // fitText16 moves text on and shortens length by what it takes, so comparing text with
        // piece shows whether anything was taken, even at width 0.
        const int width = m_font->fitText16(clampToInt32(room), text, length, height);
        const bool consumed = text != piece;
        if (width <= 0) {
            if (consumed && text[-1] == kLineFeed) {
                // A line feed alone (a blank line, or one right after a
                // wrap) breaks the line instead of ending the layout; like
                // BR, past the height limit it leaves the line open.
                newLine();
                lineFull = retry = false;
                continue;
            }
            if (retry || lineFull) {
                // Blanks alone at the start of a fresh line are dropped;
                // anything else fits nowhere.
                if (!consumed)
                    return false;
                continue;
            }
            // Nothing fitted on a line that holds something: the same piece is tried once more on
            // a new line.
            if (!newLine())
                return false;
            text = piece;
            length = pieceLength;
            retry = true;
            continue;
        }
        // A run after a full line, or with no line open, starts a new line first.
        if ((lineFull || m_open_line < 0) && !newLine())
            return false;
        lineFull = retry = false;
        // The first item on a line resets the height, so the line does not keep the previous
        // line's height.
        if (m_pen_x == 0)
            m_line_height = 0;
        m_line_height = std::max(m_line_height, height);
        appendStyleRecords();
        RichTextRecord run;
        run.type = RichTextRecord::RUN;
        run.text = piece;
        run.length = static_cast<int32_t>(text - piece);
        run.width = width;
        m_records.push_back(run);
        m_pen_x += width;
        if (text[-1] == kLineFeed) {
            // The line feed ends its line, which the font made one and a
            // half lines high, as BR would.
            newLine();
        } else if (length > 0 && text[-1] == ' ') {
            lineFull = true;
        }
    }
    return true;
}

bool RichTextParser::addImage(TKAL::Image* image)
{
    VORLA_CONTRACT(image != nullptr);
    // The image needs the box width of room on the open line; otherwise it moves to a new line.
    if ((m_open_line < 0 || int64_t(m_width) - m_pen_x < m_box.width) && !newLine())
        return false;
    if (m_pen_x == 0)
        m_line_height = 0;
    m_line_height = std::max(m_line_height, m_box.height);
    // Like style records, BOX records follow box changes only when an image is placed.
    if (m_box.width != m_emitted_box.width || m_box.height != m_emitted_box.height) {
        RichTextRecord box;
        box.type = RichTextRecord::BOX;
        box.width = m_box.width;
        box.height = m_box.height;
        m_records.push_back(box);
        m_emitted_box = m_box;
    }
    RichTextRecord record;
    record.type = RichTextRecord::IMAGE;
    record.image = image;
    m_records.push_back(record);
    m_pen_x += m_box.width;
    return true;
}

std::unique_ptr<RichTextDocument> RichTextParser::finish()
{
    finishLine();
    // A default record has type END, which closes the list.
    m_records.emplace_back();
    auto document =
        std::make_unique<RichTextDocument>(m_width, clampToInt32(m_total_height), std::move(m_records));
    // The reset with null text reads the static empty string.
    begin(nullptr, 0, 0, 0);
    return document;
}

std::unique_ptr<RichTextDocument> layoutRichText(const uint16_t* text, int32_t width, int32_t heightLimit)
{
    RichTextParser parser;
    return parser.layout(text, width, heightLimit);
}

// --- drawing ------------------------------------------------------------------------------

bool drawRichTextDocument(const RichTextDocument& document, TKAL::Canvas* canvas, int32_t bandTop,
                          int32_t bandBottom)
{
    VORLA_CONTRACT(canvas != nullptr);
    TKAL::Font* font = nullptr;
    // The same defaults begin gives the parser, so a style that never changed needs no record.
    uint32_t color = 0xFFFFFFFF;
    int32_t boxWidth = 32;
    int32_t boxHeight = 32;
    int64_t penX = 0;
    int64_t bottom = 0;
    bool visible = false;
    for (const RichTextRecord& record : document.records()) {
        switch (record.type) {
        case RichTextRecord::END:
            return true;
        case RichTextRecord::COLOR:
            color = record.argb;
            break;
        case RichTextRecord::FONT:
            font = record.font;
            break;
        case RichTextRecord::LINE:
            penX = record.x;
            bottom = record.bottom;
            // Example: bottom 40, height 16 and band 20 to 60 give top 24 >= 20 and 40 < 60, so
            // the line is drawn.
            visible = bottom - record.height >= bandTop && bottom < bandBottom;
            break;
        case RichTextRecord::RUN:
            if (!visible)
                break;
            // The text's top is the line's bottom minus the font's line height; without a font a
            // run only moves the pen.
            if (font)
                font->drawText16(clampToInt32(penX), clampToInt32(bottom - font->lineHeight()), 0, record.text, color,
                                 record.length);
            penX += record.width;
            break;
        case RichTextRecord::BOX:
            boxWidth = record.width;
            boxHeight = record.height;
            break;
        case RichTextRecord::IMAGE:
            if (!visible)
                break;
            if (record.image) {
                int iw = 0, ih = 0, hx = 0, hy = 0;
                record.image->getSize(iw, ih);
                record.image->getHotSpot(hx, hy);
                // An image without pixels has no scale to fit the box.
                if (iw > 0 && ih > 0) {
                    const double sx = double(boxWidth) / iw;
                    const double sy = double(boxHeight) / ih;
                    // The hot spot is scaled along with the image and added to the pen, and the
                    // image's bottom lands on the line's bottom.
                    canvas->drawImageEx(truncateToInt32(sx * hx + double(penX)),
                                        truncateToInt32(sy * hy + double(bottom - boxHeight)), 0, record.image, 0.0,
                                        sx, sy, 1.0, 0xFFFFFF, 0);
                }
            }
            // The pen moves by the box width even when no image was drawn.
            penX += boxWidth;
            break;
        case RichTextRecord::SET_X:
            penX = record.x;
            break;
        default:
            // Any other type stops the drawing with false.
            return false;
        }
    }
    return true;
}

} // namespace G2
