#pragma once
// Cell renderers of tables: small objects that draw one cell value into a
// rectangle, chosen per column by the value type the table's source gives
// for it.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "foundation/ValueType.h"
#include "platform/Rect.h"

class Properties;

namespace TKAL {
class Canvas;
class Font;
} // namespace TKAL

namespace G2 {

class TableWidget;

// Bits of the row state handed to draw.
enum RowState : int { ROW_SELECTED = 1, ROW_HOVERED = 2 };

// Draws cell values of one column; kept by the table (or by the subclass
// that handed it in). Main thread only.
class ItemRender {
public:
    class Factory;

    virtual ~ItemRender();
    // Draws `value` into `cell` (canvas coordinates of the table's inner
    // origin) for a row in `state`. A value of a kind the renderer does not
    // show draws nothing.
    virtual void draw(TKAL::Canvas* canvas, const TKAL::Rect& cell, const AttributeValue& value, int state) const = 0;
    // Takes the renderer's own keys from a column definition; nothing here.
    virtual void configure(const Properties& settings);
};

// Makes the renderer of one value type code. The registry is one list,
// newest first; registerItemRenderers fills it with the built-in kinds.
class ItemRender::Factory {
public:
    explicit Factory(int32_t typeCode) : m_type_code(typeCode) {}
    virtual ~Factory();

    int32_t typeCode() const { return m_type_code; }
    // A new renderer for `table`, owned by the caller.
    virtual std::unique_ptr<ItemRender> create(TableWidget& table) const = 0;

    // Puts `factory` at the head of the registry, which keeps it until exit.
    static void add(std::unique_ptr<Factory> factory);
    // The first factory of the code in registry order; null when none.
    static const Factory* find(int32_t typeCode);

private:
    int32_t m_type_code;
};

// The factory of renderer class R, made with the table when R takes one.
template <class R>
class ItemRenderFactory : public ItemRender::Factory {
public:
    using Factory::Factory;

    std::unique_ptr<ItemRender> create(TableWidget& table) const override
    {
        if constexpr (std::is_constructible_v<R, TableWidget&>)
            return std::make_unique<R>(table);
        else
            return std::make_unique<R>();
    }
};

// A text cell (value kind 16), drawn in one line, vertically centred and
// aligned left, right or centred. Takes its font and colour from its table
// when made: the table's text font (or the default text font) and colour
// (or the default text colour when the table's is 0); a renderer left
// without a font draws with the table's text font of the moment. The table
// must outlive the renderer.
class TCR_Text : public ItemRender {
public:
    // Values of the alignment.
    enum Align : int { ALIGN_CENTRE = 0, ALIGN_LEFT = 1, ALIGN_RIGHT = 2 };

    explicit TCR_Text(TableWidget& table);

    void draw(TKAL::Canvas* canvas, const TKAL::Rect& cell, const AttributeValue& value, int state) const override;
    // "italign" -1 left, 0 centre, 1 right (other values leave it);
    // "itcolor" the colour.
    void configure(const Properties& settings) override;

    // Not owned; null for the table's.
    void setFont(TKAL::Font* font) { m_font = font; }
    TKAL::Font* font() const { return m_font; }
    void setColor(uint32_t argb) { m_color = argb; }
    uint32_t color() const { return m_color; }
    // 1 left, 2 right, any other value centre.
    void setAlign(int align) { m_align = align; }
    int align() const { return m_align; }

protected:
    // One line of 8-bit (UTF-8) text placed in the cell by the alignment
    // (the renderer's, or `align` given); nothing without a font.
    void drawText(const TKAL::Rect& cell, const char* text) const { drawText(cell, text, m_align); }
    void drawText(const TKAL::Rect& cell, const char* text, int align) const;

private:
    TKAL::Font* m_font;
    uint32_t m_color;
    int32_t m_align = ALIGN_LEFT;
    TableWidget& m_table;
};

// An integer cell as "%d" (0 shows "0"); numeric kinds only, floating ones
// truncated toward zero.
class TCR_Int : public TCR_Text {
public:
    using TCR_Text::TCR_Text;
    void draw(TKAL::Canvas* canvas, const TKAL::Rect& cell, const AttributeValue& value, int state) const override;
};

// A time in tenths of a second as "h:mm:ss.t"; 0 shows nothing.
class TCR_Time : public TCR_Text {
public:
    using TCR_Text::TCR_Text;
    void draw(TKAL::Canvas* canvas, const TKAL::Rect& cell, const AttributeValue& value, int state) const override;
};

// An image value (an image or an image item, as a reference) centred in
// the cell.
class TCR_Image : public ItemRender {
public:
    void draw(TKAL::Canvas* canvas, const TKAL::Rect& cell, const AttributeValue& value, int state) const override;
};

// The value of an integer kind (and floats truncated, saturating): false
// for texts, references and anything else.
bool cellInteger(const AttributeValue& value, int64_t* out);

// Registers, once, the built-in renderers: looked up in the order time
// (19), int (3), string (16), image value (486400).
void registerItemRenderers();

} // namespace G2
