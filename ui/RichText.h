#pragma once
// A small markup for formatted 16-bit texts (help pages, credits, story
// screens), laid out for a width into a flat list of drawing records, and
// the drawing of a horizontal band of such a document.
//
// Markup: text runs between commands. A command is a backslash, a word of
// letters, digits, "+", "-", "." and "_", and optionally, right after the
// word, an argument in braces:
//   \FONT{name}   push the font, use the font item `name`    \FONT   pop
//   \COLOR{argb}  push the colour, use 0xAARRGGBB            \COLOR  pop
//   \PAR{align}   end the line, push the alignment (<0 left,  \PAR    end the
//                 0 centre, >0 right)                                 line, pop
//   \TEXT{name}   the text of the text chunk `name`, not parsed for markup
//   \BOX{w h}     push the box images are scaled into        \BOX    pop
//   \IMG{name}    the image of the image item `name`
//   \BR           line break            \POS{x}   the pen to x on the line
// Two backslashes in a row stay in the text. Any other word ends the text.
// Blanks (space, tab, CR, LF) around commands and at run ends vanish. Text
// before the first font is not shown. Names are found by NamedResources.

#include <cstdint>
#include <memory>
#include <vector>

namespace TKAL {
class Canvas;
class Font;
class Image;
} // namespace TKAL

namespace G2 {

// One drawing step of a laid-out document; which fields count depends on the
// type.
struct RichTextRecord {
    enum Type : uint8_t {
        END = 0,   // the end of the document
        COLOR = 1, // argb: colour of the following runs
        FONT = 2,  // font: font of the following runs
        LINE = 3,  // x: the pen's start; bottom, height: the line's bottom y and height
        RUN = 4,   // text, length (units), width: drawn at the pen, which then moves on
        BOX = 5,   // width, height: the size the following images are scaled into
        IMAGE = 6, // image: drawn in the box at the pen, which moves by the box width
        SET_X = 7, // x: the pen
    };

    Type type = END;
    int32_t x = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t length = 0;
    uint32_t argb = 0;
    // Borrowed: fonts, images and texts must outlive the document (see
    // RichTextDocument).
    TKAL::Font* font = nullptr;
    TKAL::Image* image = nullptr;
    const uint16_t* text = nullptr;
};

// A laid-out text: its width, its height (the bottom of its last line) and
// its records, ending with an END record. Runs point into the markup text
// and into text chunks' cached texts; fonts and images are the data's. All
// of them must outlive the document, and any change to them calls for a new
// layout.
class RichTextDocument {
public:
    RichTextDocument(int32_t width, int32_t totalHeight, std::vector<RichTextRecord> records)
        : m_width(width), m_total_height(totalHeight), m_records(std::move(records))
    {
    }

    int32_t width() const { return m_width; }
    int32_t totalHeight() const { return m_total_height; }
    const std::vector<RichTextRecord>& records() const { return m_records; }

private:
    int32_t m_width;
    int32_t m_total_height;
    std::vector<RichTextRecord> m_records;
};

// One layout: reads tokens from the markup and builds the document line by
// line. Fonts, images and texts come from the resource tree
// (NamedResources.h).
class RichTextParser {
public:
    enum Token : int {
        TOKEN_END = 0, // the end of the text, or a word that is no command
        TOKEN_RUN = 1,
        TOKEN_FONT = 2,
        TOKEN_COLOR = 3,
        TOKEN_PAR = 4,
        TOKEN_TEXT = 5,
        TOKEN_BOX = 6,
        TOKEN_IMG = 7,
        TOKEN_BR = 8,
        TOKEN_POS = 9,
    };

    // A token's text: a run, or a command's argument (length 0: none).
    struct TokenText {
        const uint16_t* start = nullptr;
        int32_t length = 0;
    };

    // The largest height limit: no limit.
    static constexpr int32_t kNoHeightLimit = 2147483647;

    // Lays out `text` (0-terminated; null reads as empty) for `width`; a
    // new line may start while the height so far is below `heightLimit`
    // (0 or less: no limit). The text must outlive the document.
    std::unique_ptr<RichTextDocument> layout(const uint16_t* text, int32_t width, int32_t heightLimit);

    // The steps of layout, for callers that drive the parser themselves.
    // Resets the state for `text`, which must be 0-terminated even when a
    // `length` above 0 bounds what is read: numbers in arguments are read
    // on up to the terminator.
    void begin(const uint16_t* text, int32_t width, int32_t heightLimit, int32_t length);
    // The next token and its text.
    Token nextToken(TokenText& out);
    // Finishes the open line and starts one at pen x 0; false when the
    // height so far has reached the limit: no line is started and what
    // follows goes on the line that was open, after what it holds.
    bool newLine();
    // Places `length` units of `text` (0 or less: up to the terminator) with
    // the current font, wrapping; false when the layout must end.
    bool addText(const uint16_t* text, int32_t length);
    // Places an image in the current box; false when the layout must end.
    bool addImage(TKAL::Image* image);
    // Completes the open line record: alignment offset, height, bottom. A
    // line finished twice counts its height into the total once.
    void finishLine();
    // Finishes the last line and hands the document over; the parser is
    // then reset.
    std::unique_ptr<RichTextDocument> finish();

private:
    struct Box {
        int32_t width;
        int32_t height;
    };

    void skipBlanks();
    // One token of the layout loop; false ends the layout.
    bool apply(Token token, const TokenText& argument);
    void appendStyleRecords();
    // Appends a `type` record holding `value` in `field` unless `value` is
    // `emitted`, which then takes it.
    template <class T> void appendIfChanged(RichTextRecord::Type type, T RichTextRecord::*field, T value, T& emitted);

    int32_t m_width = 0;
    int32_t m_height_limit = kNoHeightLimit;
    const uint16_t* m_text = nullptr;
    const uint16_t* m_end = nullptr;
    const uint16_t* m_read = nullptr;
    // Index of the open line's record; -1 before the first line.
    int64_t m_open_line = -1;
    TKAL::Font* m_font = nullptr;
    TKAL::Font* m_emitted_font = nullptr;
    uint32_t m_color = 0xFFFFFFFF;
    uint32_t m_emitted_color = 0xFFFFFFFF;
    Box m_box{32, 32};
    Box m_emitted_box{32, 32};
    int32_t m_alignment = -1;
    // Wide, so that no markup can overflow them; records keep them clamped.
    int64_t m_pen_x = 0;
    int64_t m_total_height = 0;
    int32_t m_line_height = 0;
    // What the open line added to the total when it was last finished: a
    // line finished again (after a refused new line) replaces it.
    int32_t m_counted_height = 0;
    std::vector<TKAL::Font*> m_fonts;
    std::vector<uint32_t> m_colors;
    std::vector<int32_t> m_alignments;
    std::vector<Box> m_boxes;
    std::vector<RichTextRecord> m_records;
};

// Lays out the 0-terminated `text` with a parser of its own (see
// RichTextParser::layout). Never null: a text with nothing to show gives a
// document without lines, of height 0.
std::unique_ptr<RichTextDocument> layoutRichText(const uint16_t* text, int32_t width, int32_t heightLimit);

// Draws the lines of `document` whose top (bottom - height) is at least
// `bandTop` and whose bottom is below `bandBottom`, in the canvas's current
// coordinates (the caller translates). False when a record of an unknown
// type stops the drawing. Allocates nothing.
bool drawRichTextDocument(const RichTextDocument& document, TKAL::Canvas* canvas, int32_t bandTop,
                          int32_t bandBottom);

} // namespace G2
