// Every screen of the sample data laid out on the game's own window at the
// sizes players use, in each of its languages: no visible widget pokes out of
// its parent or the window, no two visible widgets overlap unless one lies
// inside the other, no text is drawn past its widget, every line of a line
// frame shows in the window (at least a pixel thick there, and nothing laid
// over it), a button's edge wears the focus colour only while it has the
// focus, no label of a row leaves a hole beside its text sized for another
// language's, a table's header frames reach its right border, and a pop-up
// (a screen that does not fill the window) hides what lies behind it; the
// same again with the lines that screens' machines show on occasion (a new
// record, every level done) shown. A picture of each screen at each size is
// written to the build tree ("layout_<screen>_<size>.png").

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "GameSession.h"
#include "XDriver.h"
#include "bindings/GameValues.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "foundation/LangText.h"
#include "foundation/TextEncoding.h"
#include "game/LevelCatalogue.h"
#include "game/StartupSettings.h"
#include "game/Vorla.h"
#include "platform/Font.h"
#include "platform/LFrame.h"
#include "script/Item.h"
#include "support/TempFolder.h"
#include "ui/ButtonWidget.h"
#include "ui/LabelWidget.h"
#include "ui/StackWidget.h"
#include "ui/StageWidget.h"
#include "ui/TableWidget.h"
#include "ui/TextWidget.h"
#include "ui/Widget.h"

namespace {

struct WindowSize {
    const char* name;
    int width;
    int height;
    // The virtual height the game chooses for the size; 0: its own rule.
    // The widest size is laid out on a window of half its pixels with the
    // virtual height the full one would get: the same virtual screen, and a
    // window that fits the test's X screen.
    int virtualHeight;
    // The height of the window the row stands for.
    int realHeight;
};

// 5:4, 4:3 and 16:9 from the smallest window the game takes, and 21:9.
constexpr WindowSize kSizes[] = {
    {"640x512", 640, 512, 0, 512},
    {"1280x1024", 1280, 1024, 0, 1024},
    {"640x480", 640, 480, 0, 480},
    {"800x600", 800, 600, 0, 600},
    {"1024x768", 1024, 768, 0, 768},
    {"1280x720", 1280, 720, 0, 720},
    {"1440x810", 1440, 810, 0, 810},
    {"1920x1080", 1920, 1080, 0, 1080},
    {"2560x1080", 1280, 540, 1080, 1080},
};

// A screen as laid out: its virtual area (the layer's own coordinates), and
// how many pixels a virtual unit takes in the picture drawn and in the
// window the size stands for.
struct View {
    TKAL::Rect window;
    double picturePixels;
    double windowPixels;
};

// A widget as laid out: its rectangle in the display layer and where it
// stands in the screen.
struct Placed {
    G2::Widget* widget;
    TKAL::Rect rect;
    std::string path;
};

std::string describe(const TKAL::Rect& r)
{
    std::ostringstream out;
    out << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return out.str();
}

bool inside(const TKAL::Rect& inner, const TKAL::Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlap(const TKAL::Rect& a, const TKAL::Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string nameOf(G2::Widget* widget)
{
    if (TollbeckScript::Item* item = widget->item()) {
        std::string path;
        item->path(path);
        return path;
    }
    return "?";
}

TKAL::Rect absoluteRect(const G2::Widget& widget)
{
    int x = 0, y = 0;
    widget.rootPosition(&x, &y);
    TKAL::Rect r = widget.rect();
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    return r;
}

TKAL::Rect absoluteInner(const G2::Widget& widget)
{
    TKAL::Rect r = absoluteRect(widget);
    const int b = widget.border();
    r.x = static_cast<int16_t>(r.x + b);
    r.y = static_cast<int16_t>(r.y + b);
    r.w = static_cast<int16_t>(std::max(0, r.w - 2 * b));
    r.h = static_cast<int16_t>(std::max(0, r.h - 2 * b));
    return r;
}

void collect(G2::Widget* widget, std::vector<Placed>& out)
{
    if (!widget->isVisible())
        return;
    out.push_back({widget, absoluteRect(*widget), nameOf(widget)});
    for (G2::Node* child = widget->firstChild(); child; child = child->nextSibling())
        if (auto* w = TollbeckScript::tagCast<G2::Widget>(child))
            collect(w, out);
}

// The widgets of the subtree hidden by their own flag, which a machine
// shows on occasion; a stack's other pages are no such lines.
void collectHidden(G2::Widget* widget, std::vector<G2::Widget*>& out)
{
    if (!widget->getVisible() && widget->visibleId() == 0)
        out.push_back(widget);
    const bool stack = TollbeckScript::tagCast<G2::StackWidget>(widget) != nullptr;
    for (G2::Node* child = widget->firstChild(); child; child = child->nextSibling())
        if (auto* w = TollbeckScript::tagCast<G2::Widget>(child); w && (!stack || w->getVisible()))
            collectHidden(w, out);
}

bool isAncestor(const G2::Widget* ancestor, const G2::Widget* widget)
{
    for (const G2::Widget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// Lines the text takes when wrapped into `width`, as the wrapped text
// widget breaks it.
int wrappedLines(TKAL::Font& font, const uint16_t* text, int width)
{
    int length = 0;
    while (text[length])
        ++length;
    int lines = 0;
    while (length > 0) {
        int height = 0;
        const uint16_t* before = text;
        font.fitText16(width, text, length, height);
        if (text == before)
            return 1000; // a character wider than the widget: never fits
        ++lines;
    }
    return lines;
}

// What goes wrong with the text of one widget, or "".
std::string textFault(const Placed& p)
{
    const TKAL::Rect inner = absoluteInner(*p.widget);
    std::ostringstream out;
    if (auto* label = TollbeckScript::tagCast<G2::LabelWidget>(p.widget)) {
        const LangText::Unit* shown = label->textId() != 0 ? currentValues().getText(label->textId(), label->group())
                                                           : label->langText().text();
        TKAL::Font* font = label->font();
        if (!font || !shown || !shown[0])
            return "";
        const int width = font->textWidth16(shown, 0) + label->margin();
        if (width > inner.w || font->lineHeight() > inner.h)
            out << "text " << width << "x" << font->lineHeight() << " in " << inner.w << "x" << inner.h;
    } else if (auto* number = TollbeckScript::tagCast<G2::LabelIntWidget>(p.widget)) {
        TKAL::Font* font = number->font();
        if (!font)
            return "";
        // The widest a clock time gets in a level of an hour.
        const char* widest = number->format() == G2::LabelIntWidget::FORMAT_TENTHS ? "0:59:59.9" : number->text();
        const int width = font->textWidth(widest, 0) + number->margin();
        if (width > inner.w || font->lineHeight() > inner.h)
            out << "number " << width << "x" << font->lineHeight() << " in " << inner.w << "x" << inner.h;
    } else if (auto* text = TollbeckScript::tagCast<G2::TextWidget>(p.widget)) {
        const LangText::Unit* shown = text->textId() != 0 ? currentValues().getText(text->textId(), text->group())
                                                          : text->langText().text();
        TKAL::Font* font = text->font();
        if (!font || !shown || !shown[0])
            return "";
        const int lines = wrappedLines(*font, shown, inner.w);
        if (lines * font->lineHeight() > inner.h)
            out << lines << " lines of " << font->lineHeight() << " in " << inner.w << "x" << inner.h;
    }
    return out.str();
}

// Whether the nearest visible widget beside `widget` in its parent's row
// (after it, or before it) holds to its own size: a filler that takes the
// row's free room would swallow any gap.
bool rowNeighbour(const G2::Widget& widget, bool after)
{
    const G2::Widget* parent = widget.parentWidget();
    if (!parent || parent->flow() != G2::FLOW_HORIZONTAL)
        return false;
    for (G2::Node* n = after ? widget.nextSibling() : widget.previousSibling(); n;
         n = after ? n->nextSibling() : n->previousSibling())
        if (auto* w = TollbeckScript::tagCast<G2::Widget>(n); w && w->isVisible())
            return !(w->expand() & G2::EXPAND_HORIZONTAL);
    return false;
}

// The visible widgets of `row`, in order.
std::vector<G2::Widget*> shownChildren(const G2::Widget& row)
{
    std::vector<G2::Widget*> out;
    for (G2::Node* n = row.firstChild(); n; n = n->nextSibling())
        if (auto* w = TollbeckScript::tagCast<G2::Widget>(n); w && w->isVisible())
            out.push_back(w);
    return out;
}

// Whether the widget lines up with a label of another row beside its own
// (a form's column of captions, as wide as the widest of them).
bool inColumn(const G2::Widget& widget)
{
    const G2::Widget* row = widget.parentWidget();
    const G2::Widget* rows = row ? row->parentWidget() : nullptr;
    if (!rows)
        return false;
    const std::vector<G2::Widget*> own = shownChildren(*row);
    const size_t at = size_t(std::find(own.begin(), own.end(), &widget) - own.begin());
    for (G2::Widget* other : shownChildren(*rows)) {
        if (other == row || other->flow() != G2::FLOW_HORIZONTAL)
            continue;
        const std::vector<G2::Widget*> cells = shownChildren(*other);
        if (at < cells.size() && TollbeckScript::tagCast<G2::LabelWidget>(cells[at]) &&
            cells[at]->rect().w == widget.rect().w)
            return true;
    }
    return false;
}

// A label of a row sized for the widest of its texts leaves a hole beside
// its text in a language whose text is shorter ("Time    0:00:03.0"): the
// blank on the side away from its alignment, where a neighbour stands, is
// more than a character wider than its widest language's. A caption of a
// form's column is as wide as the column. "" when it is not.
std::string gapFault(const Placed& p)
{
    auto* label = TollbeckScript::tagCast<G2::LabelWidget>(p.widget);
    TKAL::Font* font = label ? label->font() : nullptr;
    if (!font || label->textId() != 0 || label->hAlign() == G2::TEXT_CENTER ||
        !rowNeighbour(*label, label->hAlign() == G2::TEXT_START) || inColumn(*label))
        return "";
    const auto widthOf = [font](const std::string& utf8) {
        std::vector<uint16_t> wide(utf8.size() + 1);
        wide[size_t(utf8ToUtf16(utf8.c_str(), wide.data(), int32_t(utf8.size())))] = 0;
        return font->textWidth16(wide.data(), 0);
    };
    int widest = 0;
    for (const auto& text : label->langText().texts())
        widest = std::max(widest, widthOf(text.second));
    const int shown = widthOf(label->langText().utf8());
    const int room = absoluteInner(*label).w - label->margin();
    // The room a character takes, near enough.
    const int character = font->lineHeight() / 2;
    if (room - widest > character || room - shown <= character)
        return "";
    std::ostringstream out;
    out << "leaves " << room - shown << " units beside its text, sized for another language's (" << widest << ")";
    return out.str();
}

// A table's header frames run from its left border to its right one: the
// columns shown fill its inner width. "" when they do.
std::string headerFault(const Placed& p)
{
    auto* table = TollbeckScript::tagCast<G2::TableWidget>(p.widget);
    if (!table || table->headerHeight() == 0 || !table->headerFont() || !table->tableStyle().m_header)
        return "";
    const int inner = absoluteInner(*table).w;
    int framed = 0;
    for (int32_t w : table->columnWidths(inner))
        framed += w;
    if (framed == inner)
        return "";
    std::ostringstream out;
    out << "its header frames stop " << inner - framed << " units short of its right border";
    return out.str();
}

// The line frames the widget draws: its style frame, and its focus frame
// while it has the focus.
std::vector<const G2::LFrame*> lineFrames(const G2::Widget& widget)
{
    std::vector<const G2::LFrame*> frames;
    for (TKAL::Frame* frame : {widget.style(), widget.onFocus() ? widget.focusFrame() : nullptr})
        if (const auto* line = TollbeckScript::tagCast<G2::LFrame>(frame))
            if (line->m_frame_width > 0 && (line->m_frame_color >> 24) != 0)
                frames.push_back(line);
    return frames;
}

// What hides a line of the widget's line frames, or "". The display scales
// a line of `width` units into the window; under a pixel thick it shows at
// some positions and not at others.
std::string frameFault(const Placed& p, const std::vector<Placed>& placed, const View& view)
{
    std::ostringstream out;
    for (const G2::LFrame* frame : lineFrames(*p.widget)) {
        const int k = int(frame->m_frame_width);
        const double pixels = k * view.windowPixels;
        if (pixels < 1.0)
            out << "lines of " << k << " units are " << pixels << " pixels thick in the window; ";
        const TKAL::Rect& r = p.rect;
        const TKAL::Rect lines[] = {
            {r.x, r.y, r.w, int16_t(k)},
            {r.x, int16_t(r.y + r.h - k), r.w, int16_t(k)},
            {r.x, r.y, int16_t(k), r.h},
            {int16_t(r.x + r.w - k), r.y, int16_t(k), r.h},
        };
        for (const Placed& q : placed)
            if (q.widget != p.widget && !isAncestor(q.widget, p.widget) && q.rect.w > 0 && q.rect.h > 0)
                for (const TKAL::Rect& line : lines)
                    if (overlap(q.rect, line)) {
                        out << q.path << " " << describe(q.rect) << " lies over a line; ";
                        break;
                    }
    }
    return out.str();
}

bool nearColour(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 48)
            return false;
    return true;
}

// A button's edge in the picture wears the colour of its focus frame's line
// while it has the focus, and only then; "" when it does.
std::string focusLookFault(const Placed& p, const E2E::XImagePixels& picture, const View& view)
{
    const auto* button = TollbeckScript::tagCast<G2::ButtonWidget>(p.widget);
    const auto* focus = button ? TollbeckScript::tagCast<G2::LFrame>(button->focusFrame()) : nullptr;
    if (!focus || p.rect.w <= 0 || p.rect.h <= 0)
        return "";
    // Down the middle of the top edge, over its outer two units.
    const double s = view.picturePixels;
    const int x = int((p.rect.x + p.rect.w / 2 - view.window.x) * s);
    const int y0 = int((p.rect.y - view.window.y) * s);
    const int y1 = int((p.rect.y + 2 - view.window.y) * s);
    bool worn = false;
    for (int y = y0; y <= y1 && !worn; ++y)
        worn = nearColour(picture.at(x, y), focus->m_frame_color & 0xFFFFFF);
    if (worn == button->onFocus())
        return "";
    return worn ? "wears the focus colour without the focus" : "has the focus without its colour";
}

// Every fault of the laid-out screen; with a picture of it, the looks too.
std::vector<std::string> layoutFaults(G2::Widget& screen, const View& view,
                                      const E2E::XImagePixels* picture = nullptr)
{
    const TKAL::Rect& window = view.window;
    std::vector<Placed> placed;
    collect(&screen, placed);
    std::vector<std::string> faults;
    for (const Placed& p : placed) {
        const G2::Widget* parent = p.widget->parentWidget();
        const TKAL::Rect room = parent ? absoluteInner(*parent) : window;
        if (p.rect.w > 0 && p.rect.h > 0 && !inside(p.rect, room))
            faults.push_back(p.path + " " + describe(p.rect) + " pokes out of " + describe(room));
        for (const std::string& text : {textFault(p), gapFault(p), headerFault(p)})
            if (!text.empty())
                faults.push_back(p.path + ": " + text);
        const std::string frame = frameFault(p, placed, view);
        if (!frame.empty())
            faults.push_back(p.path + " " + describe(p.rect) + ", its frame: " + frame);
        const std::string look = picture ? focusLookFault(p, *picture, view) : "";
        if (!look.empty())
            faults.push_back(p.path + " " + look);
    }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (isAncestor(a.widget, b.widget) || isAncestor(b.widget, a.widget))
                continue;
            if (overlap(a.rect, b.rect))
                faults.push_back(a.path + " " + describe(a.rect) + " overlaps " + b.path + " " + describe(b.rect));
        }
    return faults;
}

// The sample game started in this process, on which each screen is laid
// out and drawn alone, with its initial focus, on windows of the sizes
// asked.
class ScreenLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, getcwd(m_build_tree, sizeof m_build_tree));
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        m_sdl = true;
        ASSERT_EQ(0, E2E::startHere(m_game, {"-w640", "-h480", E2E::dataDirectory("sample")}));
        m_started = true;
        m_screens = resourceRoot() ? resourceRoot()->childNamed("SCREENS") : nullptr;
        ASSERT_NE(nullptr, m_screens);
        ASSERT_NE(nullptr, m_game.layer());
        m_game.layer()->setPostDraw(nullptr);
    }

    void TearDown() override
    {
        if (m_started) {
            m_game.layer()->setRoot(nullptr, nullptr);
            EXPECT_EQ(0, m_game.finish(0));
        }
        if (m_sdl)
            SDL_Quit();
        EXPECT_EQ(0, chdir(m_build_tree));
    }

    // The window of `size`; false when its mode could not be set.
    bool resize(const WindowSize& size)
    {
        if (!m_game.SetVideo(size.width, size.height, 0))
            return false;
        const int virtualHeight = size.virtualHeight ? size.virtualHeight : virtualScreenHeight(0, size.height);
        m_game.setLogicalSize(0, virtualHeight);
        // The layer covers the virtual screen, whose origin the display
        // puts where the window's top left shows (negative while the
        // virtual screen is larger than the window); widgets stand in the
        // layer's own coordinates.
        const TKAL::Rect view = G2::Game::m_view_rect;
        m_view = View{TKAL::Rect{0, 0, view.w, view.h}, double(size.height) / view.h,
                      double(size.realHeight) / virtualHeight};
        m_size = size;
        // A new mode brings a new GL context: the layer's canvas is set up
        // afresh, as the start sets it up over the first mode.
        m_game.layer()->setRect(0, 0, 1, 1);
        m_game.layer()->setRect(view.x, view.y, view.w, view.h);
        return true;
    }

    // The screen item's widget laid out and drawn alone; null when the
    // item holds none.
    G2::Widget* show(TollbeckScript::Item& item)
    {
        auto* screen = TollbeckScript::tagCast<G2::Widget>(item.object());
        if (screen) {
            m_game.layer()->setRoot(screen, nullptr);
            m_game.render();
        }
        return screen;
    }

    E2E::XImagePixels picture() const { return E2E::frontBuffer(m_size.width, m_size.height); }

    // Pixels of the screen's rectangle, its rounded corners left out, that
    // change when what lies behind it turns from black to white; 0 for a
    // screen that fills the window, which nothing lies behind.
    int showingThrough(G2::Widget& screen, const E2E::XImagePixels& overBlack)
    {
        if (screen.expand() == G2::EXPAND_BOTH)
            return 0;
        G2::DisplayLayer& layer = *m_game.layer();
        const uint32_t background = layer.background();
        layer.setBackground(0xFFFFFFFF);
        m_game.render();
        const E2E::XImagePixels overWhite = picture();
        layer.setBackground(background);
        m_game.render();
        // The corners of the frames' pictures, in units.
        constexpr int kCorner = 12;
        const double s = m_view.picturePixels;
        const TKAL::Rect r = screen.rect();
        const int x0 = int(r.x * s), x1 = int((r.x + r.w) * s);
        const int y0 = int(r.y * s), y1 = int((r.y + r.h) * s);
        const int corner = int(kCorner * s) + 1;
        int changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool inCorner = (x < x0 + corner || x >= x1 - corner) && (y < y0 + corner || y >= y1 - corner);
                changed += !inCorner && overBlack.at(x, y) != overWhite.at(x, y);
            }
        return changed;
    }

    std::string buildTree() const { return m_build_tree; }

    TempFolder m_user;
    ScopedEnv m_profile{"USERPROFILE", m_user.path().c_str()};
    char m_build_tree[4096] = {};
    bool m_sdl = false;
    bool m_started = false;
    Vorla m_game;
    TollbeckScript::Item* m_screens = nullptr;
    View m_view{};
    WindowSize m_size{};
};

TEST_F(ScreenLayoutTest, EveryScreenFitsEveryWindowInEveryLanguage)
{
    const int languages = languageCount();
    for (const WindowSize& size : kSizes) {
        ASSERT_TRUE(resize(size)) << size.name;
        for (int language = languages - 1; language >= 0; --language) {
            selectLanguageIndex(language);
            for (int i = 0; i < m_screens->childCount(); ++i) {
                TollbeckScript::Item* item = m_screens->child(i);
                SCOPED_TRACE(std::string(item->name()) + " at " + size.name + " in language " + std::to_string(language));
                G2::Widget* screen = show(*item);
                if (!screen)
                    continue;
                const E2E::XImagePixels drawn = picture();
                for (const std::string& fault : layoutFaults(*screen, m_view, &drawn))
                    ADD_FAILURE() << fault;
                if (const int through = showingThrough(*screen, drawn))
                    ADD_FAILURE() << "what lies behind shows through at " << through << " pixels";
                std::vector<G2::Widget*> hidden;
                collectHidden(screen, hidden);
                if (!hidden.empty()) {
                    for (G2::Widget* w : hidden)
                        w->setVisible(true);
                    m_game.render();
                    for (const std::string& fault : layoutFaults(*screen, m_view))
                        ADD_FAILURE() << "with every line shown: " << fault;
                    for (G2::Widget* w : hidden)
                        w->setVisible(false);
                }
                if (language == 0)
                    drawn.writePng(buildTree() + "/layout_" + std::string(item->name()) + "_" + size.name + ".png");
            }
        }
    }
}

// Whether a line of `colour` shows across the picture's rows y0..y1 at x, or
// its columns x0..x1 at y.
bool showsLine(const E2E::XImagePixels& picture, int x0, int x1, int y0, int y1, uint32_t colour)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (nearColour(picture.at(x, y), colour))
                return true;
    return false;
}

// The level select at the sizes where the hint line below the records once
// hid the bottom line of their frame: each of the frame's four lines shows.
TEST_F(ScreenLayoutTest, TheLevelSelectsRecordsShowTheirWholeFrame)
{
    TollbeckScript::Item* levels = m_screens->childNamed("levels");
    ASSERT_NE(nullptr, levels);
    for (const char* name : {"1440x810", "1280x720"}) {
        SCOPED_TRACE(name);
        const WindowSize* size = nullptr;
        for (const WindowSize& s : kSizes)
            if (std::string(s.name) == name)
                size = &s;
        ASSERT_NE(nullptr, size);
        ASSERT_TRUE(resize(*size));
        G2::Widget* screen = show(*levels);
        ASSERT_NE(nullptr, screen);
        std::vector<Placed> placed;
        collect(screen, placed);
        const Placed* records = nullptr;
        for (const Placed& p : placed)
            if (p.path == "SCREENS:levels:stage:bottom:records")
                records = &p;
        ASSERT_NE(nullptr, records);
        ASSERT_EQ(1u, lineFrames(*records->widget).size());
        EXPECT_EQ("", frameFault(*records, placed, m_view));

        const E2E::XImagePixels drawn = picture();
        // Blended over the band behind: near the line's colour, not on it.
        const uint32_t colour = 0xB0A050;
        const double s = m_view.picturePixels;
        const TKAL::Rect& r = records->rect;
        const int left = int(r.x * s), right = int((r.x + r.w) * s);
        const int top = int(r.y * s), bottom = int((r.y + r.h) * s);
        const int midX = int((r.x + r.w / 2) * s), midY = int((r.y + r.h / 2) * s);
        EXPECT_TRUE(showsLine(drawn, midX, midX, top - 1, top + 1, colour)) << "top";
        EXPECT_TRUE(showsLine(drawn, midX, midX, bottom - 2, bottom, colour)) << "bottom";
        EXPECT_TRUE(showsLine(drawn, left - 1, left + 1, midY, midY, colour)) << "left";
        EXPECT_TRUE(showsLine(drawn, right - 2, right, midY, midY, colour)) << "right";
        if (HasFailure())
            drawn.writePng(buildTree() + "/layout_records_" + name + ".png");
    }
}

} // namespace
