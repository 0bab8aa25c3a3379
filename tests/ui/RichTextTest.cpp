// Rich-text markup: tokens, layout into records, the band drawing and the
// lookups of named resources.

#include "RichTextFixture.h"

#include "foundation/TextEncoding.h"
#include "platform/Frame.h"
#include "support/RecordingCanvas.h"
#include "ui/NamedResources.h"

using namespace RichTextFixture;
using G2::RichTextParser;

namespace {

// The tokens of `markup` as "code:text" (the run or the argument), blank
// separated, up to and including the first token 0.
std::string tokens(const std::string& markup)
{
    const std::vector<uint16_t> units = wide(markup);
    RichTextParser parser;
    parser.begin(units.data(), 100, 0, 0);
    std::string out;
    for (;;) {
        RichTextParser::TokenText text;
        const RichTextParser::Token token = parser.nextToken(text);
        std::vector<uint16_t> part(text.start, text.start + text.length);
        part.push_back(0);
        if (!out.empty())
            out += ' ';
        out += std::to_string(token) + ':';
        appendUtf16AsUtf8(part.data(), out);
        if (token == RichTextParser::TOKEN_END)
            return out;
    }
}

} // namespace

TEST(RichTextTokens, ReadRunsCommandsAndArguments)
{
    struct Case {
        const char* markup;
        const char* expected;
    };
    const Case cases[] = {
        {"", "0:"},
        {" \t\r\n ", "0:"},
        {"Hello world  ", "1:Hello world 0:"},
        // A run ends after a line feed, which is dropped with the blanks.
        {"one\ntwo", "1:one 1:two 0:"},
        // Two backslashes stay in the run; one ends it.
        {"a\\\\b\\BR", "1:a\\\\b 8: 0:"},
        {"a \\BR b", "1:a 8: 1:b 0:"},
        {"\\FONT{ big }x", "2:big 1:x 0:"},
        // A blank before the brace: no argument, the braces are text.
        {"\\FONT {x}", "2: 1:{x} 0:"},
        {"\\ BR", "8: 0:"},
        {"\\PAR{}\\PAR{  }", "4: 4: 0:"},
        {"\\COLOR{0xFF00FF00}\\TEXT{a b}\\BOX{16 16}\\IMG{coin}\\POS{40}", "3:0xFF00FF00 5:a b 6:16 16 7:coin 9:40 0:"},
        // An argument without its brace runs to the end of the text.
        {"\\BOX{16 16", "6:16 16 0:"},
        // Words are case-sensitive; any other word, an empty one or a lone
        // backslash at the end stops the text.
        {"\\br x", "0:"},
        {"\\\\b", "0:"},
        {"a\\", "1:a 0:"},
        {"\\FONT2{x} y", "0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(c.expected, tokens(c.markup));
    }
}

TEST(RichTextTokens, ALengthBoundsTheRead)
{
    const std::vector<uint16_t> units = wide("abc\\BR");
    RichTextParser parser;
    parser.begin(units.data(), 100, 0, 3);
    RichTextParser::TokenText text;
    EXPECT_EQ(RichTextParser::TOKEN_RUN, parser.nextToken(text));
    EXPECT_EQ(3, text.length);
    EXPECT_EQ(RichTextParser::TOKEN_END, parser.nextToken(text));
}

TEST_F(RichTextTest, LaysTextOutIntoLinesAndRuns)
{
    struct Case {
        const char* markup;
        int width;
        const char* expected;
        int height;
    };
    const Case cases[] = {
        {"\\FONT{big}Hello", 200, "L(0,10,10) F:big 'Hello'40 .", 10},
        // Text without a font is not shown, and no line is started for it.
        {"Hello", 200, ".", 0},
        {"Hi \\FONT{big}there", 200, "L(0,10,10) F:big 'there'40 .", 10},
        {"\\FONT{big}A \\BR B", 200, "L(0,10,10) F:big 'A'8 L(0,20,10) 'B'8 .", 20},
        // Blanks around a command vanish; records only where a style changes.
        {"\\FONT{big}A \\COLOR{0xFFFF0000}B\\COLOR{0xFFFF0000}C", 200,
         "L(0,10,10) F:big 'A'8 C:ffff0000 'B'8 'C'8 .", 10},
        {"\\FONT{big}one\ntwo", 200, "L(0,10,10) F:big 'one'24 'two'24 .", 10},
        {"\\FONT{big}a\\\\b", 200, "L(0,10,10) F:big 'a\\\\b'32 .", 10},
        // FONT without argument pops: the braces that follow are text.
        {"\\FONT{big}\\FONT{small}\\FONT {x}", 200, "L(0,10,10) F:big '{x}'24 .", 10},
        // A font that is not found drops text until it is popped.
        {"\\FONT{big}\\FONT{nope}a\\FONT b", 200, "L(0,10,10) F:big 'b'8 .", 10},
        // The line is as high as its highest font.
        {"\\FONT{small}a\\FONT{big}b", 200, "L(0,10,10) F:small 'a'6 F:big 'b'8 .", 10},
        // Blank lines keep the height of the line before.
        {"\\FONT{big}a\\BR\\BR b", 200, "L(0,10,10) F:big 'a'8 L(0,20,10) L(0,30,10) 'b'8 .", 30},
        // A word longer than the width is cut where it stops fitting.
        {"\\FONT{big}abcdef", 20, "L(0,10,10) F:big 'ab'16 L(0,20,10) 'cd'16 L(0,30,10) 'ef'16 .", 30},
        // Breaks after the last blank that fits, and the next word starts
        // the next line; a run starting near the end of a line with no blank
        // that fits is cut after what fits.
        {"\\FONT{big}abcd efgh", 50, "L(0,10,10) F:big 'abcd '32 L(0,20,10) 'efgh'32 .", 20},
        {"\\FONT{big}abcd\\FONT{big}efgh", 50, "L(0,10,10) F:big 'abcd'32 'ef'16 L(0,20,10) 'gh'16 .", 20},
        // A width narrower than one character ends the layout.
        {"\\FONT{big}abc", 5, "L(0,10,10) .", 10},
        // An unknown command ends the layout; what came before stays.
        {"\\FONT{big}a \\XYZ b", 200, "L(0,10,10) F:big 'a'8 .", 10},
        {"\\XYZ \\FONT{big}b", 200, ".", 0},
        // POS moves the pen of the drawing only; before a line it is undone
        // by the line.
        {"\\FONT{big}\\POS{40}a\\POS{100}b", 200, "X:40 L(0,10,10) F:big 'a'8 X:100 'b'8 .", 10},
        {"\\FONT{big}a\\POS b", 200, "L(0,10,10) F:big 'a'8 'b'8 .", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto document = layout(c.markup, c.width);
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(c.expected, records(*document));
        EXPECT_EQ(c.height, document->totalHeight());
        EXPECT_EQ(c.width, document->width());
    }
}

TEST_F(RichTextTest, ParagraphsAlignTheLinesTheyEnd)
{
    // PAR{0} before a line and PAR after it centre that line; the text after
    // is left-aligned again. Right alignment takes the whole remainder.
    // A second PAR at the start of a line starts no empty one.
    auto document = layout("\\FONT{big}\\PAR{0}Hello\\PAR\\PAR World \\PAR{1}end", 100);
    EXPECT_EQ("L(30,10,10) F:big 'Hello'40 L(0,20,10) 'World'40 L(76,30,10) 'end'24 .", records(*document));
    EXPECT_EQ(30, document->totalHeight());
    // A PAR after the last text leaves an empty last line.
    EXPECT_EQ(20, layout("\\FONT{big}a\\PAR", 100)->totalHeight());
}

TEST_F(RichTextTest, ColoursAndBoxesTakeNumbersFromLaterInTheText)
{
    struct Case {
        const char* markup;
        const char* expected;
    };
    const Case cases[] = {
        {"\\FONT{big}\\COLOR{0xFF00FF00}a", "L(0,10,10) C:ff00ff00 F:big 'a'8 ."},
        {"\\FONT{big}\\COLOR{red}a 7", "L(0,10,10) C:00000007 F:big 'a 7'20 ."},
        {"\\FONT{big}\\COLOR{red}a", "L(0,10,10) C:00000000 F:big 'a'8 ."},
        // Popping back to the colour last written writes nothing.
        {"\\FONT{big}\\COLOR{5}\\COLOR a", "L(0,10,10) F:big 'a'8 ."},
        {"\\BOX{16 16}\\IMG{coin}", "L(0,16,16) B:16x16 I:coin ."},
        {"\\BOX{16}\\IMG{coin} \\FONT{big}8", "L(0,10,10) B:16x8 I:coin F:big '8'8 ."},
        {"\\BOX{16}\\IMG{coin}", "L(0,0,0) B:16x0 I:coin ."},
        // The default box is 32 x 32; an image that is not found, or IMG
        // without a name, adds nothing.
        {"\\IMG{coin}\\IMG{nope}\\IMG", "L(0,32,32) I:coin ."},
        {"\\BOX{16 16}\\BOX\\IMG{coin}", "L(0,32,32) I:coin ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(c.expected, records(*layout(c.markup)));
    }
}

TEST_F(RichTextTest, ImagesWrapByTheBoxWidthAndAreNeverRefused)
{
    // Three 40-wide boxes in 100: two on the first line; one wider than the
    // whole width still gets a line of its own.
    EXPECT_EQ("L(0,40,40) B:40x40 I:coin I:coin L(0,80,40) I:coin .",
              records(*layout("\\BOX{40 40}\\IMG{coin}\\IMG{coin}\\IMG{coin}", 100)));
    EXPECT_EQ("L(0,40,40) B:150x40 I:coin L(0,80,40) I:coin .",
              records(*layout("\\BOX{150 40}\\IMG{coin}\\IMG{coin}", 100)));
}

TEST_F(RichTextTest, TextChunksAreAddedUnparsed)
{
    resources.intro.setText("\\BR x");
    EXPECT_EQ("L(0,10,10) F:big '\\BR x'36 .", records(*layout("\\FONT{big}\\TEXT{intro}")));
    // No font, an unknown chunk, or TEXT without a name (no chunk named ""):
    // nothing.
    EXPECT_EQ(".", records(*layout("\\TEXT{intro}\\FONT{big}\\TEXT{nope}\\TEXT")));
}

TEST_F(RichTextTest, LineFeedsAndBlanksInTextChunksBreakLines)
{
    struct Case {
        const char* chunk;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        // A line feed ends its line (one and a half lines high); one alone
        // makes an empty line instead of ending the layout.
        {"one\ntwo", 200, "L(0,15,15) F:big 'one\n'24 L(0,25,10) 'two'24 ."},
        {"one\n\ntwo", 200, "L(0,15,15) F:big 'one\n'24 L(0,30,15) L(0,40,10) 'two'24 ."},
        {"one\n", 200, "L(0,15,15) F:big 'one\n'24 L(0,30,15) ."},
        // A line feed right after a wrap at a blank ends that line only.
        {"ab \ncd", 18, "L(0,10,10) F:big 'ab '16 L(0,20,10) 'cd'16 ."},
        // Blanks left at the start of a fresh line are dropped.
        {"ab  abcdefgh", 18,
         "L(0,10,10) F:big 'ab '16 L(0,20,10) 'ab'16 L(0,30,10) 'cd'16 L(0,40,10) 'ef'16 L(0,50,10) 'gh'16 ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        resources.intro.setText(c.chunk);
        EXPECT_EQ(c.expected, records(*layout("\\FONT{big}\\TEXT{intro}", c.width)));
    }
}

TEST_F(RichTextTest, TheHeightLimitStopsNewLines)
{
    // Text that needs a line past the limit ends the layout.
    auto cut = layout("\\FONT{big}abcdefgh", 16, 15);
    EXPECT_EQ("L(0,10,10) F:big 'ab'16 L(0,20,10) 'cd'16 .", records(*cut));
    EXPECT_EQ(20, cut->totalHeight());
    // A refused BR keeps the line that is open: what follows goes on after
    // it, and the line is counted once.
    auto joined = layout("\\FONT{big}a\\BR b\\BR c\\PAR d", 200, 15);
    EXPECT_EQ("L(0,10,10) F:big 'a'8 L(0,20,10) 'b'8 'c'8 'd'8 .", records(*joined));
    EXPECT_EQ(20, joined->totalHeight());
    // An image that needs a line past the limit ends it too.
    EXPECT_EQ("L(0,32,32) I:coin .", records(*layout("\\IMG{coin}\\BR\\IMG{coin}", 40, 20)));
}

TEST_F(RichTextTest, DrawsTheLinesWhollyInsideTheBand)
{
    auto document = layout("\\FONT{big}\\COLOR{0xFFFF0000}one\\BR \\COLOR two\\BR three", 200);
    struct Case {
        int top;
        int bottom;
        const char* drawn;
    };
    const Case cases[] = {
        {0, 31, "one@0,0 two@0,10 three@0,20"},
        // A band whose bottom is a line's bottom leaves that line out.
        {0, 30, "one@0,0 two@0,10"},
        // A line partly above the band is left out.
        {1, 31, "two@0,10 three@0,20"},
        {10, 20, ""},
        {-100, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + ".." + std::to_string(c.bottom));
        UiFakes::RecordingCanvas canvas;
        resources.big.attach(&canvas);
        EXPECT_TRUE(G2::drawRichTextDocument(*document, &canvas, c.top, c.bottom));
        std::string drawn;
        for (const UiFakes::DrawCall& call : canvas.callsOf("text"))
            drawn += (drawn.empty() ? "" : " ") + call.text + "@" + std::to_string(call.rect.x) + "," +
                     std::to_string(call.rect.y);
        EXPECT_EQ(c.drawn, drawn);
        for (const UiFakes::DrawCall& call : canvas.callsOf("text"))
            EXPECT_EQ(call.text == "one" ? 0xFFFF0000u : 0xFFFFFFFFu, call.argb) << call.text;
    }
    resources.big.attach(nullptr);
}

TEST_F(RichTextTest, DrawsRunsAtThePenAndImagesScaledIntoTheBoxOnTheLineBottom)
{
    // Line 1: "ab" and a 16 x 16 box (the line 16 high); line 2 centred.
    auto document = layout("\\FONT{big}ab\\BOX{16 16}\\IMG{coin}\\POS{60}c\\BR \\PAR{0}\\FONT{small}de", 100);
    UiFakes::RecordingCanvas canvas;
    resources.big.attach(&canvas);
    resources.small.attach(&canvas);
    EXPECT_TRUE(G2::drawRichTextDocument(*document, &canvas, 0, 100));
    resources.big.attach(nullptr);
    resources.small.attach(nullptr);
    std::vector<std::string> drawn;
    for (const UiFakes::DrawCall& call : canvas.calls)
        drawn.push_back(call.kind + ":" + call.text + "@" + std::to_string(call.rect.x) + "," +
                        std::to_string(call.rect.y));
    // Text sits on the line's bottom (bottom - line height); the coin
    // (32 x 16, hot spot 4, 2) is scaled by 0.5 x 1 and placed by its hot
    // spot, so its box starts at the pen on the line's bottom.
    const std::vector<std::string> expected = {"text:ab@0,6", "imageEx:@18,2", "text:c@60,6", "text:de@44,16"};
    EXPECT_EQ(expected, drawn);
    const UiFakes::DrawCall image = canvas.callsOf("imageEx").at(0);
    EXPECT_EQ(&resources.coinPicture, image.object);
    EXPECT_DOUBLE_EQ(0.5, image.scaleX);
    EXPECT_DOUBLE_EQ(1.0, image.scaleY);
    EXPECT_DOUBLE_EQ(0.0, image.angle);
    EXPECT_DOUBLE_EQ(1.0, image.value);
    EXPECT_EQ(0xFFFFFFu, image.argb);
}

TEST_F(RichTextTest, DrawingStopsAtAnUnknownRecord)
{
    std::vector<G2::RichTextRecord> records(3);
    records[0].type = G2::RichTextRecord::LINE;
    records[0].bottom = records[0].height = 10;
    records[1].type = static_cast<G2::RichTextRecord::Type>(8);
    records[2].type = G2::RichTextRecord::IMAGE;
    records[2].image = &resources.coinPicture;
    G2::RichTextDocument document(100, 10, records);
    UiFakes::RecordingCanvas canvas;
    EXPECT_FALSE(G2::drawRichTextDocument(document, &canvas, 0, 100));
    EXPECT_TRUE(canvas.calls.empty());
    // Text in a visible line without a font draws nothing but moves the pen;
    // an image without pixels is skipped.
    UiFakes::FixedImage empty(0, 0);
    std::vector<G2::RichTextRecord> plain(4);
    plain[0] = records[0];
    plain[1].type = G2::RichTextRecord::RUN;
    plain[1].width = 30;
    plain[2].type = G2::RichTextRecord::IMAGE;
    plain[2].image = &empty;
    plain[3] = records[2];
    EXPECT_TRUE(G2::drawRichTextDocument(G2::RichTextDocument(100, 10, plain), &canvas, 0, 100));
    ASSERT_EQ(1u, canvas.calls.size());
    EXPECT_EQ(4 + 30 + 32, canvas.calls[0].rect.x) << "the coin after the run and the empty image";
}

TEST_F(RichTextTest, HugeNumbersInTheMarkupStayInRange)
{
    auto document = layout("\\PAR{1}\\BOX{-2147483648 -5}\\IMG{coin}\\IMG{coin}\\BR"
                           "\\BOX{2147483647 2147483647}\\IMG{coin}\\IMG{coin}",
                           100);
    EXPECT_EQ(2147483647, document->totalHeight());
    UiFakes::RecordingCanvas canvas;
    EXPECT_TRUE(G2::drawRichTextDocument(*document, &canvas, -2147483647, 2147483647));
}

TEST_F(RichTextTest, NamedResourcesAreFoundDepthFirstByExactNameAndClass)
{
    EXPECT_EQ(&resources.big, G2::findFontByName("big"));
    EXPECT_EQ(nullptr, G2::findFontByName("Big"));
    EXPECT_EQ(nullptr, G2::findFontByName("coin")) << "an image item is no font";
    EXPECT_EQ(&resources.coinPicture, G2::findImageByName("coin")) << "found below a plain item";
    EXPECT_EQ(nullptr, G2::findImageByName("pics")) << "an item without object";
    // A second item of the same name further on is not reached.
    UiFakes::FixedFont other;
    resources.add("big", &other);
    EXPECT_EQ(&resources.big, G2::findFontByName("big"));
    // Image items answer their current image at each lookup.
    UiFakes::FixedImage frame(8, 8);
    resources.coin.shown = &frame;
    EXPECT_EQ(&frame, G2::findImageByName("coin"));
    resources.coin.shown = nullptr;
    EXPECT_EQ(nullptr, G2::findImageByName("coin"));

    const uint16_t* text = G2::findTextByName("intro");
    ASSERT_NE(nullptr, text);
    std::string utf8;
    appendUtf16AsUtf8(text, utf8);
    EXPECT_EQ("one\n\ntwo", utf8);
    EXPECT_EQ(nullptr, G2::findFrameByName("big"));
    UiFakes::RecordingFrame frameResource("border");
    resources.add("border", &frameResource);
    EXPECT_EQ(&frameResource, G2::findFrameByName("border"));
    EXPECT_EQ(nullptr, G2::findFontByName(nullptr));
}

TEST(NamedResources, AnswerNothingWithoutATree)
{
    G2::setResourceRootSource(nullptr);
    EXPECT_EQ(nullptr, G2::resourceRootForLookups());
    EXPECT_EQ(nullptr, G2::findFontByName("big"));
    EXPECT_EQ(nullptr, G2::findTextByName(""));
    // Without a tree (no font found), markup shows nothing.
    const std::vector<uint16_t> units = wide("\\FONT{big}Hello");
    EXPECT_EQ(0, G2::layoutRichText(units.data(), 100, 0)->totalHeight());
    EXPECT_EQ(0, G2::layoutRichText(nullptr, 100, 0)->totalHeight());
}
