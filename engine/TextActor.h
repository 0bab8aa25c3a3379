#pragma once
// Text and number actors: a box in the level with a background movie, an
// optional icon at its left and a text wrapped to it, shown once the movie
// has reached its last frame. Number actors show an integer, optionally
// scaled down by a timer (a countdown).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/AttachedActor.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacterProto.h"
#include "foundation/TypeTag.h"

namespace TKAL {
class Font;
}

namespace G2 {

// The box, the icon, the text and how it is drawn ("CharacterText"). The
// icon and the font are items of the data, not owned.
class TextCharacter : public MovieCharacter {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A TextActor owned by `world`, at `position` truncated toward zero.
    Actor* createActor(World* world, Actor* owner, const float* position, int32_t label) override;

    // Alignments of the lines in the box.
    enum Align : uint8_t { ALIGN_CENTRE = 0, ALIGN_LEFT = 1, ALIGN_RIGHT = 2 };

    // UTF-8; null reads as "".
    void setText(const char* text) { m_text = text ? text : ""; }
    const char* text() const { return m_text.c_str(); }
    void setImageItem(TKAL::ImageItem* icon) { m_icon = icon; }
    TKAL::ImageItem* getImageItem() const { return m_icon; }
    void setFont(TKAL::Font* font) { m_font = font; }
    TKAL::Font* font() const { return m_font; }
    void setSize(int32_t width, int32_t height);
    int32_t width() const { return m_size[0]; }
    int32_t height() const { return m_size[1]; }
    // The id of a game text value (0: the fixed text); number characters
    // keep their game int value id here.
    int32_t textId() const { return m_text_id; }
    void setTextId(int32_t id) { m_text_id = id; }
    // The id of a game object value holding an image item (0: the icon).
    int32_t iconId() const { return m_ii_id; }
    void setIconId(int32_t id) { m_ii_id = id; }
    // 0xAARRGGBB; the alpha byte is replaced by the actor's alpha.
    uint32_t color() const { return m_color; }
    void setColor(uint32_t argb) { m_color = argb; }
    uint8_t align() const { return m_align; }
    void setAlign(uint8_t align) { m_align = align; }
    // True: the movie is stretched over the box.
    bool scaled() const { return m_scale != 0; }
    void setScaled(bool on) { m_scale = on ? 1 : 0; }
    int16_t border() const { return m_border; }
    void setBorder(int16_t pixels) { m_border = pixels; }

private:
    int32_t m_size[2] = {200, 20};
    int32_t m_ii_id = 0;
    TKAL::ImageItem* m_icon = nullptr;
    int32_t m_text_id = 0;
    std::string m_text;
    uint32_t m_color = 0xFFFFFFFFu;
    TKAL::Font* m_font = nullptr;
    uint8_t m_align = ALIGN_CENTRE;
    uint8_t m_scale = 1;
    int16_t m_border = 0;
};

// A text character whose actors show a number ("CharacterInt"): a fixed
// value or a game int value (its id in textId), optionally a countdown.
class IntCharacter : public TextCharacter {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // An IntActor owned by `world`, at `position` truncated toward zero.
    Actor* createActor(World* world, Actor* owner, const float* position, int32_t label) override;

    int32_t value() const { return m_value; }
    void setValue(int32_t value) { m_value = value; }
    bool timer() const { return m_timer; }
    void setTimer(bool on) { m_timer = on; }

private:
    int32_t m_value = 0;
    bool m_timer = false;
};

// Copies what it shows from its character when it is made; the character,
// its movies, icon and font must outlive it. Draws, in the box centred on
// its position: the movie frame (stretched over the box or at its corner),
// then, once the movie shows its last frame, the icon at the box's left and
// the text in lines fitted by the font. Text ids are read from the current
// values table at every draw with the actor's group. Main thread only.
class TextActor : public AttachedActor<MovieActor> {
public:
    // The movie actor construction, the transform reset and placed at
    // (x, y), the character's settings copied and its text set.
    TextActor(World* world, TextCharacter* character, Actor* owner, int32_t x, int32_t y, int32_t label);

    DECLARE_TYPE_TAG();

    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;

    // The text shown, copied (UTF-8 decoded); null shows no text.
    void setTextUtf8(const char* text);
    void setTextUtf16(const uint16_t* text);
    // The text shown, 0-terminated; null for none.
    const uint16_t* text16() const { return m_text.empty() ? nullptr : m_text.data(); }

protected:
    // The box the icon and the text go into, in canvas pixels.
    struct Box {
        int x, y, w, h;
    };

    // Draws the movie frame and, at its last frame, the icon, and narrows
    // `box` by the border and the icon. True when the text may be drawn
    // (the cursor shows its movie's last frame).
    bool layout(TKAL::Canvas* canvas, int x, int y, Box& box);
    // The lines of the text, top down, aligned in `box`.
    void drawText(const Box& box);
    TKAL::Font* font() const { return m_font; }
    int32_t textId() const { return m_text_id; }

private:
    // The record's alpha as a 0..255 byte.
    uint32_t alphaByte() const;
    // The icon's image: with an icon id the game object value's, when the
    // values table lists the id as an image item; else the icon item's; null
    // for none.
    TKAL::Image* iconImage();

    uint32_t m_color;
    uint8_t m_align;
    bool m_scale;
    int16_t m_border;
    int32_t m_icon_id;
    TKAL::ImageItem* m_icon;
    int32_t m_text_id;
    std::vector<uint16_t> m_text;
    TKAL::Font* m_font;
    int32_t m_width;
    int32_t m_height;
};

// Shows a number: the value (the game int value with a value id), with the
// timer flag the value times the remaining fraction of its own running
// timer, else of its owner's, else 0. The text is formatted again only when
// the number changes, and always at the first draw.
class IntActor : public TextActor {
public:
    // The text actor construction, then value and timer flag.
    IntActor(World* world, IntCharacter* character, Actor* owner, int32_t x, int32_t y, int32_t label);

    DECLARE_TYPE_TAG();

    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;

    // The number the next draw shows.
    int32_t shownNumber() const;
    int32_t value() const { return m_value; }
    void setValue(int32_t value) { m_value = value; }

private:
    int32_t m_value;
    int32_t m_last_shown = 0;
    bool m_formatted = false; // nothing formatted yet: the first draw does it
    bool m_timer;
};

// "CharacterText": the movie characters' attributes, then "size", "border",
// "scale", "icon_id", "icon", "text_id", "text", "align", "font", "color".
class TextCharacter::Proto : public MovieCharacter::Proto {
public:
    Proto();

    void declareAttributes() override;

protected:
    explicit Proto(const char* name);
    Character* newCharacter() override;
};

// "CharacterInt": the text character's attributes without "text" and
// "text_id", then "value", "value_id", "timer".
class IntCharacter::Proto : public TextCharacter::Proto {
public:
    Proto();

    void declareAttributes() override;

protected:
    Character* newCharacter() override;
};

// Registers the tags "TextCharacter", "IntCharacter", "TextActor" and
// "IntActor" after their parents.
void registerTextTypeTags();
// Registers "CharacterText" then "CharacterInt" (the character prototypes
// first when missing) and installs the movies' frame counter. Part of the
// game's type registration; later calls do nothing.
void registerTextCharacters();

} // namespace G2
