/*
 * Builds the actors that show a text or a number in a box. A character's settings are copied into
 * a TextActor when it is created. Each draw runs layout, which paints the movie frame, trims the
 * box by the border, and places the icon once the cursor is at the movie's last frame. drawText
 * then wraps the UTF-16 text with the font. IntActor rebuilds that text from a number only when
 * the number changes. The Proto classes declare the script attributes that fill the characters,
 * and the register functions set up the type tags and prototypes.
 */
#include "engine/TextActor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/GameValues.h"
#include "foundation/TextEncoding.h"
#include "engine/SmartMovieProto.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ImageItem.h"
#include "platform/gl/Truncation.h"

namespace G2 {

namespace {

// Passed as the tint argument of every drawImageEx call in this file.
constexpr uint32_t kNoTint = 0xFFFFFF;
constexpr uint16_t kLineFeed = '\n';
constexpr uint16_t kBlank = ' ';

// Draws `image` unturned and unscaled with the top-left corner of its bounds
// at (x, y).
void drawAtCorner(TKAL::Canvas* canvas, TKAL::Image* image, int x, int y, double alpha)
{
    // getBounds fills the rect, so subtracting its origin puts the bounds' top-left corner, not
    // the image origin, at (x, y).
    TKAL::Rect bounds{0, 0, 0, 0};
    image->getBounds(bounds);
    canvas->drawImageEx(x - bounds.x, y - bounds.y, 0, image, 0.0, 1.0, 1.0, alpha, kNoTint, 0);
}

} // namespace

// --- TextCharacter / IntCharacter ----------------------------------------------------------

DEFINE_TYPE_TAG(TextCharacter, MovieCharacter, "TextCharacter")
DEFINE_TYPE_TAG(IntCharacter, TextCharacter, "IntCharacter")

Actor* TextCharacter::createActor(World* world, Actor* owner, const float* position, int32_t label)
{
    return spawnActor<TextActor>(world, this, owner, position, label);
}

void TextCharacter::setSize(int32_t width, int32_t height)
{
    m_size[0] = width;
    m_size[1] = height;
}

Actor* IntCharacter::createActor(World* world, Actor* owner, const float* position, int32_t label)
{
    return spawnActor<IntActor>(world, this, owner, position, label);
}

// --- TextActor ------------------------------------------------------------------------------

TextActor::TextActor(World* world, TextCharacter* character, Actor* owner, int32_t x, int32_t y, int32_t label)
    : AttachedActor(world, character, owner, label),
      m_color(character ? character->color() : 0xFFFFFFFFu),
      m_align(character ? character->align() : uint8_t(TextCharacter::ALIGN_CENTRE)),
      m_scale(character ? character->scaled() : true),
      m_border(character ? character->border() : 0),
      m_icon_id(character ? character->iconId() : 0),
      m_icon(character ? character->getImageItem() : nullptr),
      m_text_id(character ? character->textId() : 0),
      m_font(character ? character->font() : nullptr),
      m_width(character ? character->width() : 0),
      m_height(character ? character->height() : 0)
{
    // Placement comes before the text is set; with a null character every member above takes its
    // default and the text stays empty.
    placeAt(x, y);
    setTextUtf8(character ? character->text() : nullptr);
}

DEFINE_TYPE_TAG(TextActor, MovieActor, "TextActor")

void TextActor::setTextUtf8(const char* text)
{
    // Swapping with an empty vector releases the storage as well, so text16 then returns null.
    if (!text) {
        std::vector<uint16_t>().swap(m_text);
        return;
    }
    // A UTF-8 text never has more units than bytes.
    const int32_t bytes = static_cast<int32_t>(std::strlen(text));
    // Sized for the worst case plus the terminator, then shrunk to the real count. For example,
    // "é" is 2 bytes, so 3 slots are reserved and trimmed to 2 (one unit and 0).
    m_text.resize(static_cast<size_t>(bytes) + 1);
    const int32_t units = utf8ToUtf16(text, m_text.data(), bytes);
    m_text.resize(static_cast<size_t>(units) + 1);
    m_text[static_cast<size_t>(units)] = 0;
}

void TextActor::setTextUtf16(const uint16_t* text)
{
    if (!text) {
        std::vector<uint16_t>().swap(m_text);
        return;
    }
    // The copy includes the terminating 0, so m_text always ends with it when it is not empty.
    m_text.assign(text, text + utf16Length(text) + 1);
}

uint32_t TextActor::alphaByte() const
{
    // Sprite states may push alpha outside 0..1.
    const int byte = truncToInt(m_offset.m_transform.m_alpha * 255.0);
    // An alpha of 2.0 gives 510, which clamps to 255; a negative alpha clamps to 0.
    return static_cast<uint32_t>(byte < 0 ? 0 : byte > 255 ? 255 : byte);
}

TKAL::Image* TextActor::iconImage()
{
    // With an id set, a value that is not an image item gives null; there is no fallback to
    // m_icon.
    if (m_icon_id) {
        void* value = currentObjectOf(TKAL::ImageItem::staticTypeTag(), m_icon_id, group());
        auto* item = TollbeckScript::tagCast<TKAL::ImageItem>(static_cast<TollbeckScript::Scriptable*>(value));
        return item ? item->image() : nullptr;
    }
    return m_icon ? m_icon->image() : nullptr;
}

bool TextActor::layout(TKAL::Canvas* canvas, int x, int y, Box& box)
{
    const SpriteTransform& t = m_offset.m_transform;
    // The box is centred on the position plus the transform offset. For example, x=100, t.m_x=5
    // and m_width=200 give box.x = 5.
    box = Box{x + truncToInt(t.m_x) - m_width / 2, y + truncToInt(t.m_y) - m_height / 2, m_width, m_height};

    if (TKAL::Image* frame = currentImage(); frame && canvas) {
        if (m_scale) {
            TKAL::Rect bounds{0, 0, 0, 0};
            frame->getBounds(bounds);
            if (bounds.w > 0 && bounds.h > 0) {
                // Stretching maps the frame's bounds onto the box. With a box 200 wide and bounds
                // 50 wide, sx=4; bounds.x=-10 shifts the draw by +40, so the bounds' left edge
                // lands at box.x.
                const double sx = static_cast<double>(box.w) / bounds.w;
                const double sy = static_cast<double>(box.h) / bounds.h;
                canvas->drawImageEx(box.x - truncToInt(bounds.x * sx), box.y - truncToInt(bounds.y * sy), 0, frame,
                                    0.0, sx, sy, t.m_alpha, kNoTint, 0);
            }
        } else {
            canvas->drawImageEx(box.x, box.y, 0, frame, t.m_angle, t.m_scale_x, t.m_scale_y, t.m_alpha, kNoTint, 0);
        }
    }

    // The border trims every side, so a border of 4 turns a 200-wide box at x=5 into a 192-wide
    // box at x=9.
    box.x += m_border;
    box.y += m_border;
    box.w -= 2 * m_border;
    box.h -= 2 * m_border;

    // Before the last frame only the background is drawn. The box is already trimmed, but neither
    // the icon nor its width is applied.
    if (!cursor().isLast())
        return false;

    TKAL::Image* icon = iconImage();
    if (!icon)
        return true;
    int iconW = 0, iconH = 0;
    icon->getSize(iconW, iconH);
    if (canvas)
        drawAtCorner(canvas, icon, box.x, box.y + (box.h - iconH) / 2, t.m_alpha);
    box.x += iconW;
    box.w -= iconW;
    return true;
}

void TextActor::drawText(const Box& box)
{
    // A size below 2 means no text or only the terminator. The cursor is checked again here
    // because draw ignores layout's result.
    if (!m_font || m_text.size() < 2 || !cursor().isLast())
        return;
    // The colour's own alpha byte is dropped. 0x80112233 with an actor alpha byte of 0xFF gives
    // 0xFF112233.
    const uint32_t argb = (m_color & 0xFFFFFFu) | alphaByte() << 24;
    const uint16_t* cursorAt = m_text.data();
    // The terminator is excluded from the units available to fit.
    int remaining = static_cast<int>(m_text.size()) - 1;
    int top = box.y;
    while (remaining > 0) {
        const uint16_t* line = cursorAt;
        int height = 0;
        // Progress is read only from cursorAt moving past the fitted units, and the line height
        // comes back through `height`.
        const int width = m_font->fitText16(box.w, cursorAt, remaining, height);
        if (cursorAt == line)
            break; // no progress: nothing more fits
        // The blank or line feed that ended the line is consumed, not drawn;
        // a length of 0 would draw up to the terminator, so empty lines
        // draw nothing.
        int length = static_cast<int>(cursorAt - line);
        if (line[length - 1] == kLineFeed || line[length - 1] == kBlank)
            --length;
        int left = box.x;
        if (m_align == TextCharacter::ALIGN_RIGHT)
            left = box.x + box.w - width;
        else if (m_align != TextCharacter::ALIGN_LEFT)
            left = box.x + (box.w - width) / 2;
        if (length > 0)
            m_font->drawText16(left, top, 0, line, argb, length);
        top += height;
    }
}

void TextActor::draw(TKAL::Canvas* canvas, int x, int y, int)
{
    Box box{};
    // The frame and icon are drawn even when no font is set; only the text needs one.
    layout(canvas, x, y, box);
    if (!m_font)
        return;
    if (m_text_id)
        setTextUtf16(currentValues().getText(m_text_id, group()));
    drawText(box);
}

// --- IntActor ------------------------------------------------------------------------------------

IntActor::IntActor(World* world, IntCharacter* character, Actor* owner, int32_t x, int32_t y, int32_t label)
    : TextActor(world, character, owner, x, y, label),
      m_value(character ? character->value() : 0),
      m_timer(character && character->timer())
{
}

DEFINE_TYPE_TAG(IntActor, TextActor, "IntActor")

int32_t IntActor::shownNumber() const
{
    if (!m_timer)
        return m_value;
    float fraction = 0.0f;
    if (hasFlags(ACTOR_TIMER_RUNNING))
        fraction = timerFraction();
    else if (owner() && owner()->hasFlags(ACTOR_TIMER_RUNNING))
        fraction = owner()->timerFraction();
    // For example, a value of 100 with a fraction of 0.25 shows 25. If the timer flag is set but
    // neither timer is running, the fraction stays 0 and 0 is shown.
    return truncToInt(static_cast<double>(m_value) * fraction);
}

void IntActor::draw(TKAL::Canvas* canvas, int x, int y, int)
{
    Box box{};
    layout(canvas, x, y, box);
    if (!font())
        return;
    // With a value id the game int replaces m_value at each draw, so setValue only lasts until the
    // next draw.
    if (textId())
        m_value = currentValues().getInt(textId(), group());
    const int32_t shown = shownNumber();
    // m_formatted forces the first format; otherwise a first number of 0 would match the initial
    // m_last_shown and the text would never be set. The 16-byte buffer holds any int32 in decimal,
    // 11 characters at most.
    if (!m_formatted || shown != m_last_shown) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", shown);
        setTextUtf8(digits);
        m_last_shown = shown;
        m_formatted = true;
    }
    drawText(box);
}

// --- prototypes --------------------------------------------------------------------------------------

TextCharacter::Proto::Proto() : Proto("CharacterText") {}

TextCharacter::Proto::Proto(const char* name) : MovieCharacter::Proto(name) {}

void TextCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using Item = TextCharacter;
    // The attribute objects are function statics shared by every call and every prototype
    // instance; addAttribute receives their addresses.
    static AC_Member_Vector<&Item::m_size> size("Vector");
    static AC_Member_Scalar<&Item::m_border> border("Number");
    static AC_Member_Scalar<&Item::m_scale> scale("Bool");
    static AC_Member_GameObjEnum<&Item::m_ii_id> iconId(TKAL::ImageItem::staticTypeTag());
    static AC_Method_Reference<&Item::setImageItem, &Item::getImageItem> icon("Image");
    static AC_Member_GameTextEnum<&Item::m_text_id> textId;
    static AC_Method_Scalar<&Item::setText, &Item::text> text("Number");
    static AC_Member_Scalar<&Item::m_align> align("Enum", "center=0; left=1; rigth=2;");
    static AC_Member_Reference<&Item::m_font> font("Font");
    static AC_Member_Scalar<&Item::m_color> color("Color");
    // The inherited movie attributes are declared first, so the text attributes follow them in
    // order.
    MovieCharacter::Proto::declareAttributes();
    addAttribute("size", &size, 0, nullptr);
    addAttribute("border", &border, 0, nullptr);
    addAttribute("scale", &scale, 0, nullptr);
    addAttribute("icon_id", &iconId, 0, nullptr);
    addAttribute("icon", &icon, 0, nullptr);
    addAttribute("text_id", &textId, 0, nullptr);
    addAttribute("text", &text, 0, nullptr);
    addAttribute("align", &align, 0, nullptr);
    addAttribute("font", &font, 0, nullptr);
    addAttribute("color", &color, 0, nullptr);
}

Character* TextCharacter::Proto::newCharacter()
{
    return new TextCharacter;
}

IntCharacter::Proto::Proto() : TextCharacter::Proto("CharacterInt") {}

void IntCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&IntCharacter::m_value> value("Number");
    static AC_Method_GameIntEnum<&TextCharacter::setTextId, &TextCharacter::textId> valueId;
    static AC_Member_Scalar<&IntCharacter::m_timer> timer("Bool");
    // The base attributes must be declared before "text" and "text_id" can be found and removed.
    // "value_id" then binds m_text_id again through setTextId/textId, so the number's game int id
    // is stored in the same field.
    TextCharacter::Proto::declareAttributes();
    for (const char* gone : {"text", "text_id"})
        removeAttribute(findAttribute(gone));
    addAttribute("value", &value, 0, nullptr);
    addAttribute("value_id", &valueId, 0, nullptr);
    addAttribute("timer", &timer, 0, nullptr);
}

Character* IntCharacter::Proto::newCharacter()
{
    return new IntCharacter;
}

// --- registration ---------------------------------------------------------------------------------------

void registerTextTypeTags()
{
    // Parents are registered first, then each tag in base-to-derived order.
    registerMovieCharacterTypeTags();
    TextCharacter::staticTypeTag();
    IntCharacter::staticTypeTag();
    TextActor::staticTypeTag();
    IntActor::staticTypeTag();
}

void registerTextCharacters()
{
    // The callback installs the movie frame counter and registers the four type tags.
    registerCharacterKind<TextCharacter::Proto, IntCharacter::Proto>([] {
        installMovieFrameCounter();
        registerTextTypeTags();
    });
}

} // namespace G2
