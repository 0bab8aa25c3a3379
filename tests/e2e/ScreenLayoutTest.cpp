// Every screen of the sample data laid out on the game's own window at the
// sizes players use, in each of its languages: no visible widget pokes out of
// its parent or the window, no two visible widgets overlap unless one lies
// inside the other, and no text is drawn past its widget. A picture of each
// screen at each size is written to the build tree ("layout_<screen>_<size>.png").

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "bindings/GameValues.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "foundation/LangText.h"
#include "game/LevelCatalogue.h"
#include "game/StartupSettings.h"
#include "game/Vorla.h"
#include "platform/Font.h"
#include "script/Item.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"
#include "ui/LabelWidget.h"
#include "ui/StageWidget.h"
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
};

constexpr WindowSize kSizes[] = {
    {"640x480", 640, 480, 0},
    {"800x600", 800, 600, 0},
    {"1280x720", 1280, 720, 0},
    {"2560x1080", 1280, 540, 1080},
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

// Every fault of the laid-out screen.
std::vector<std::string> layoutFaults(G2::Widget& screen, const TKAL::Rect& window)
{
    std::vector<Placed> placed;
    collect(&screen, placed);
    std::vector<std::string> faults;
    for (const Placed& p : placed) {
        const G2::Widget* parent = p.widget->parentWidget();
        const TKAL::Rect room = parent ? absoluteInner(*parent) : window;
        if (p.rect.w > 0 && p.rect.h > 0 && !inside(p.rect, room))
            faults.push_back(p.path + " " + describe(p.rect) + " pokes out of " + describe(room));
        const std::string text = textFault(p);
        if (!text.empty())
            faults.push_back(p.path + ": " + text);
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

void writePicture(const std::string& path, int w, int h)
{
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    PngPicture picture;
    picture.width = w;
    picture.height = h;
    const size_t stride = pngRowBytes(picture);
    picture.rows.resize(stride * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + std::ptrdiff_t(size_t(h - 1 - y) * stride), stride,
                    picture.rows.begin() + std::ptrdiff_t(size_t(y) * stride));
    const std::vector<uint8_t> bytes = encodePng(picture);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(ScreenLayoutTest, EveryScreenFitsEveryWindowInEveryLanguage)
{
    TempFolder user;
    ScopedEnv profile("USERPROFILE", user.path().c_str());
    char buildTree[4096];
    ASSERT_NE(nullptr, getcwd(buildTree, sizeof buildTree));
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
    {
        Vorla game;
        std::vector<std::string> args{"vorla", "-w640", "-h480", E2E::dataDirectory("sample")};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(0, game.start(int(args.size()), argv.data(), SDL_GetTicks()));
        TollbeckScript::Item* screens = resourceRoot() ? resourceRoot()->childNamed("SCREENS") : nullptr;
        ASSERT_NE(nullptr, screens);
        G2::DisplayLayer* layer = game.layer();
        ASSERT_NE(nullptr, layer);
        layer->setPostDraw(nullptr);
        const int languages = languageCount();
        for (const WindowSize& size : kSizes) {
            ASSERT_TRUE(game.SetVideo(size.width, size.height, 0)) << size.name;
            game.setLogicalSize(0, size.virtualHeight ? size.virtualHeight : virtualScreenHeight(0, size.height));
            // The layer covers the virtual screen, whose origin the display
            // puts where the window's top left shows (negative while the
            // virtual screen is larger than the window); widgets stand in
            // the layer's own coordinates.
            const TKAL::Rect view = G2::Game::m_view_rect;
            const TKAL::Rect window{0, 0, view.w, view.h};
            // A new mode brings a new GL context: the layer's canvas is set
            // up afresh, as the start sets it up over the first mode.
            layer->setRect(0, 0, 1, 1);
            layer->setRect(view.x, view.y, view.w, view.h);
            for (int language = languages - 1; language >= 0; --language) {
                selectLanguageIndex(language);
                for (int i = 0; i < screens->childCount(); ++i) {
                    TollbeckScript::Item* item = screens->child(i);
                    auto* screen = TollbeckScript::tagCast<G2::Widget>(item->object());
                    if (!screen)
                        continue;
                    SCOPED_TRACE(std::string(item->name()) + " at " + size.name + " in language " + std::to_string(language));
                    layer->setRoot(screen, nullptr);
                    game.render();
                    for (const std::string& fault : layoutFaults(*screen, window))
                        ADD_FAILURE() << fault;
                    if (language == 0)
                        writePicture(std::string(buildTree) + "/layout_" + std::string(item->name()) + "_" + size.name + ".png",
                                     size.width, size.height);
                }
            }
        }
        layer->setRoot(nullptr, nullptr);
        EXPECT_EQ(0, game.finish(0));
    }
    SDL_Quit();
    ASSERT_EQ(0, chdir(buildTree));
}

} // namespace
