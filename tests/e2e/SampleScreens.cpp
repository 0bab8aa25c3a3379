#include "SampleScreens.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "GameSession.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "game/LevelCatalogue.h"
#include "game/Vorla.h"
#include "script/Item.h"
#include "support/TempFolder.h"
#include "ui/LabelWidget.h"
#include "ui/Widget.h"
#include "ui/WidgetStates.h"

namespace E2E {

namespace {

// A label drawing fewer pixels in its colour is no signature: empty until
// the game fills it, or drawn in the colour of what lies behind it.
constexpr int kMinSignaturePixels = 60;
// How far a channel may stray from the label's colour; a transition's blend
// of two screens strays further.
constexpr int kColourTolerance = 24;
// The share (intersection over union) of a signature's pixels a picture
// must show.
constexpr double kMinMatch = 0.8;

struct Named {
    SampleScreen screen;
    const char* item;
    const char* name;
};
constexpr Named kNames[] = {
    {SampleScreen::Title, "title", "title"},       {SampleScreen::Options, "options", "options"},
    {SampleScreen::Levels, "levels", "levels"},    {SampleScreen::Replays, "demos", "replays"},
    {SampleScreen::Level, "level", "level"},       {SampleScreen::LevelDone, "level_done", "level_done"},
    {SampleScreen::RecordLevels, "levels_rec", "record_levels"},
};

SampleScreen screenOfItem(const std::string& item)
{
    for (const Named& n : kNames)
        if (item == n.item)
            return n.screen;
    return SampleScreen::Other;
}

const Named* namesOf(SampleScreen screen)
{
    for (const Named& n : kNames)
        if (n.screen == screen)
            return &n;
    return nullptr;
}

// A rectangle of window pixels.
struct PixelRect {
    int x, y, w, h;
};

bool near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kColourTolerance)
            return false;
    return true;
}

// Which pixels of the rectangle show the colour (0xRRGGBB).
std::vector<bool> colourMask(const XImagePixels& picture, PixelRect r, uint32_t colour)
{
    std::vector<bool> mask(size_t(r.w) * size_t(r.h));
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            mask[size_t(y) * size_t(r.w) + size_t(x)] = near(picture.at(r.x + x, r.y + y), colour);
    return mask;
}

// Where one screen's first label of a colour of its own stood when the
// screen was drawn alone, and which of its pixels showed that colour.
struct Signature {
    std::string item;
    // Opened over another screen, whose signature may show beside it.
    bool popUp;
    PixelRect rect;
    uint32_t colour;
    std::vector<bool> mask;
    int count;

    double match(const XImagePixels& picture) const
    {
        const std::vector<bool> seen = colourMask(picture, rect, colour);
        int both = 0, either = 0;
        for (size_t i = 0; i < mask.size(); ++i) {
            both += mask[i] && seen[i];
            either += mask[i] || seen[i];
        }
        return either ? double(both) / either : 0.0;
    }
};

// Every screen of the sample data as the game lays it out and draws it in
// a window of width x height.
class Layout {
public:
    Layout(int width, int height);

    bool ok() const { return m_ok; }
    int virtualHeight() const { return m_view.h; }
    const std::map<std::string, VirtualRect>& rects() const { return m_rects; }
    const std::vector<Signature>& signatures() const { return m_signatures; }
    // The item of the screen the picture shows; null for none, or for two.
    const std::string* screenIn(const XImagePixels& picture) const;

private:
    bool drawEach(Vorla& game, TollbeckScript::Item& screens);
    void learn(const std::string& item, G2::Widget& screen, const std::string& prefix, const XImagePixels& picture,
               bool popUp);
    bool tellsApart(const std::vector<std::pair<std::string, XImagePixels>>& pictures) const;
    void collect(G2::Widget& widget, const std::string& item, const std::string& prefix, const XImagePixels& picture,
                 Signature& signature);
    PixelRect toWindow(const G2::Widget& widget) const;

    int m_width;
    int m_height;
    bool m_ok = false;
    TKAL::Rect m_view{0, 0, 0, 0};
    std::map<std::string, VirtualRect> m_rects;
    std::vector<Signature> m_signatures;
};

Layout::Layout(int width, int height) : m_width(width), m_height(height)
{
    TempFolder user;
    ScopedEnv profile("USERPROFILE", user.path().c_str());
    char workingFolder[4096];
    if (!getcwd(workingFolder, sizeof workingFolder))
        return;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) != 0)
        return;
    {
        Vorla game;
        TollbeckScript::Item* screens = nullptr;
        const int started =
            startHere(game, {"-w" + std::to_string(width), "-h" + std::to_string(height), dataDirectory("sample")});
        if (started == 0 && game.layer() && resourceRoot())
            screens = resourceRoot()->childNamed("SCREENS");
        if (screens) {
            m_view = G2::Game::m_view_rect;
            m_ok = m_view.h > 0 && drawEach(game, *screens);
        }
        game.finish(0);
    }
    SDL_Quit();
    m_ok = chdir(workingFolder) == 0 && m_ok;
}

// Draws each screen: the root alone, or, when a pop-up state opens it, as
// that state opens it over the first other screen; learns from each picture.
bool Layout::drawEach(Vorla& game, TollbeckScript::Item& screens)
{
    G2::DisplayLayer* layer = game.layer();
    // No logo fading over the pictures.
    layer->setPostDraw(nullptr);
    std::map<const G2::Node*, G2::WidgetPopUp*> popUps;
    std::vector<TollbeckScript::Item*> states;
    resourceRoot()->findByPrototype("WidgetPopUp", states, true);
    for (TollbeckScript::Item* state : states)
        if (auto* popUp = TollbeckScript::tagCast<G2::WidgetPopUp>(state->object())) {
            popUp->canEnter(nullptr, nullptr);
            if (layer->modal())
                popUps.emplace(layer->modal(), popUp);
            layer->setModal(nullptr, false);
        }
    G2::Widget* below = nullptr;
    for (int i = 0; i < screens.childCount() && !below; ++i) {
        auto* screen = TollbeckScript::tagCast<G2::Widget>(screens.child(i)->object());
        if (screen && !popUps.count(screen))
            below = screen;
    }
    std::string root;
    screens.path(root);
    std::vector<std::pair<std::string, XImagePixels>> pictures;
    for (int i = 0; i < screens.childCount(); ++i) {
        TollbeckScript::Item* item = screens.child(i);
        auto* screen = TollbeckScript::tagCast<G2::Widget>(item->object());
        if (!screen)
            continue;
        const auto popUp = popUps.find(screen);
        const bool isPopUp = popUp != popUps.end();
        layer->setRoot(isPopUp ? below : screen, nullptr);
        if (isPopUp)
            popUp->second->canEnter(nullptr, nullptr);
        game.render();
        pictures.emplace_back(item->name(), frontBuffer(m_width, m_height));
        learn(item->name(), *screen, root + ":" + item->name() + ":", pictures.back().second, isPopUp);
    }
    layer->setRoot(nullptr, nullptr);
    return tellsApart(pictures);
}

void Layout::learn(const std::string& item, G2::Widget& screen, const std::string& prefix, const XImagePixels& picture,
                   bool popUp)
{
    Signature signature{item, popUp, {0, 0, 0, 0}, 0, {}, 0};
    collect(screen, item, prefix, picture, signature);
    if (signature.count > 0)
        m_signatures.push_back(std::move(signature));
}

// Whether each screen the tests name is told by its own picture, and no
// picture is taken for another screen: a re-laid-out screen whose
// signature is gone or shared fails here, not as a test waiting in vain.
bool Layout::tellsApart(const std::vector<std::pair<std::string, XImagePixels>>& pictures) const
{
    bool apart = true;
    for (const Named& n : kNames)
        if (std::none_of(pictures.begin(), pictures.end(), [&](const auto& p) { return p.first == n.item; })) {
            std::cerr << "the sample data has no screen " << n.item << "\n";
            apart = false;
        }
    for (const auto& [item, picture] : pictures) {
        const std::string* seen = screenIn(picture);
        const bool named = screenOfItem(item) != SampleScreen::Other;
        // A screen the tests do not name may go untold, but may not pass
        // for one they name.
        const bool told = seen ? *seen == item || (!named && screenOfItem(*seen) == SampleScreen::Other) : !named;
        if (!told) {
            std::cerr << "the screen " << item << " is taken for " << (seen ? *seen : "none") << "\n";
            apart = false;
        }
    }
    return apart;
}

const std::string* Layout::screenIn(const XImagePixels& picture) const
{
    // A pop-up wins over the screen below it; two of a kind are a
    // transition blending two screens.
    const Signature* found = nullptr;
    bool twice = false;
    for (const Signature& s : m_signatures) {
        if (s.match(picture) < kMinMatch)
            continue;
        if (!found || s.popUp > found->popUp) {
            found = &s;
            twice = false;
        } else if (s.popUp == found->popUp) {
            twice = true;
        }
    }
    return found && !twice ? &found->item : nullptr;
}

// Notes where the widget and its descendants stand ("<item>:<path below
// the screen>") and the first label that can be the screen's signature.
void Layout::collect(G2::Widget& widget, const std::string& item, const std::string& prefix,
                     const XImagePixels& picture, Signature& signature)
{
    if (!widget.isVisible())
        return;
    std::string path;
    if (TollbeckScript::Item* own = widget.item())
        own->path(path);
    if (path.compare(0, prefix.size(), prefix) == 0) {
        int x = 0, y = 0;
        widget.rootPosition(&x, &y);
        m_rects[item + ":" + path.substr(prefix.size())] = {x, y, widget.rect().w, widget.rect().h};
    }
    auto* label = TollbeckScript::tagCast<G2::LabelWidget>(&widget);
    // A bound game text changes with the game: only a label's own text
    // makes a signature.
    if (label && label->textId() == 0 && signature.count == 0 && (label->color() >> 24) == 0xFF) {
        const PixelRect rect = toWindow(widget);
        const uint32_t colour = label->color() & 0xFFFFFF;
        std::vector<bool> mask = colourMask(picture, rect, colour);
        int count = 0;
        for (bool drawn : mask)
            count += drawn;
        if (count >= kMinSignaturePixels) {
            signature.rect = rect;
            signature.colour = colour;
            signature.mask = std::move(mask);
            signature.count = count;
        }
    }
    for (G2::Node* child = widget.firstChild(); child; child = child->nextSibling())
        if (auto* w = TollbeckScript::tagCast<G2::Widget>(child))
            collect(*w, item, prefix, picture, signature);
}

// The window pixels the widget covers, clipped to the window.
PixelRect Layout::toWindow(const G2::Widget& widget) const
{
    int x = 0, y = 0;
    widget.rootPosition(&x, &y);
    const int left = std::max(0, x * m_width / m_view.w);
    const int top = std::max(0, y * m_height / m_view.h);
    const int right = std::min(m_width, ((x + widget.rect().w) * m_width + m_view.w - 1) / m_view.w);
    const int bottom = std::min(m_height, ((y + widget.rect().h) * m_height + m_view.h - 1) / m_view.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Laid out at the first use of each window size: a start of the game
// takes seconds.
const Layout& layout(int width, int height)
{
    static std::map<std::pair<int, int>, std::unique_ptr<const Layout>> layouts;
    std::unique_ptr<const Layout>& known = layouts[{width, height}];
    if (!known)
        known = std::make_unique<const Layout>(width, height);
    return *known;
}

} // namespace

const char* screenName(SampleScreen screen)
{
    const Named* names = namesOf(screen);
    return names ? names->name : "other";
}

SampleScreen sampleScreen(const XImagePixels& p)
{
    if (p.empty())
        return SampleScreen::Other;
    const Layout& known = layout(p.width, p.height);
    const std::string* item = known.ok() ? known.screenIn(p) : nullptr;
    return item ? screenOfItem(*item) : SampleScreen::Other;
}

bool waitForScreen(XDriver& x, SampleScreen screen, double seconds, const std::string& png)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    XImagePixels picture;
    // Twice in a row: a transition may pass through a look alike.
    int seen = 0;
    while (std::chrono::steady_clock::now() < end) {
        picture = x.capture();
        seen = sampleScreen(picture) == screen ? seen + 1 : 0;
        if (seen == 2)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    picture.writePng(png + ".png");
    std::cerr << "no " << screenName(screen) << " screen in " << png << ".png";
    if (!picture.empty()) {
        std::cerr << "; its signatures match";
        for (const Signature& s : layout(picture.width, picture.height).signatures())
            std::cerr << " " << s.item << " " << s.match(picture);
    }
    std::cerr << "\n";
    return false;
}

XImagePixels stillPicture(XDriver& x, GameRun& run, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    XImagePixels last = x.capture();
    while (std::chrono::steady_clock::now() < end && run.playsFrames(kSettleFrames, seconds)) {
        XImagePixels now = x.capture();
        if (now.rgba == last.rgba)
            return now;
        last = std::move(now);
    }
    return {};
}

VirtualRect widgetRect(SampleScreen screen, const std::string& path, int width, int height)
{
    const auto& rects = layout(width, height).rects();
    const Named* names = namesOf(screen);
    const auto found = names ? rects.find(std::string(names->item) + ":" + path) : rects.end();
    if (found == rects.end()) {
        ADD_FAILURE() << "no widget " << path << " on the " << screenName(screen) << " screen of the sample data";
        return {0, 0, 0, 0};
    }
    return found->second;
}

VirtualPoint widgetCentre(SampleScreen screen, const std::string& path, int width, int height)
{
    const VirtualRect r = widgetRect(screen, path, width, height);
    return {r.x + r.w / 2, r.y + r.h / 2};
}

int sampleVirtualHeight(int width, int height)
{
    const Layout& known = layout(width, height);
    return known.ok() ? known.virtualHeight() : 0;
}

} // namespace E2E
