/*
 * Keeps the registry of cell renderer factories and implements the built-in renderers. Factories
 * go to the front of one list that lives until exit, so find returns the newest factory of a type
 * code, and a later registration shadows a built-in one. The text, integer and time renderers all
 * end in TCR_Text::drawText, which places one line in the cell; the integer and time ones first
 * read the value through cellInteger. The image renderer resolves its value with imageOfValue,
 * which the image widget also uses.
 */
#include "ui/ItemRender.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/DefaultText.h"
#include "foundation/Properties.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "ui/ClockText.h"
#include "ui/ImageWidget.h"
#include "ui/TableWidget.h"
#include "ui/ValueConversion.h"

namespace G2 {

namespace {

// Newest first; filled by the game's registration and kept until exit.
std::vector<std::unique_ptr<ItemRender::Factory>>& factories()
{
    static std::vector<std::unique_ptr<ItemRender::Factory>> list;
    return list;
}

} // namespace

ItemRender::~ItemRender() = default;

void ItemRender::configure(const Properties&)
{
}

ItemRender::Factory::~Factory() = default;

void ItemRender::Factory::add(std::unique_ptr<Factory> factory)
{
    // A null factory is dropped rather than stored.
    if (factory)
        factories().insert(factories().begin(), std::move(factory));
}

const ItemRender::Factory* ItemRender::Factory::find(int32_t typeCode)
{
    for (const auto& factory : factories())
        if (factory->typeCode() == typeCode)
            return factory.get();
    return nullptr;
}

void registerItemRenderers()
{
    static bool registered = false;
    // Later calls return here, so the built-ins are added only once.
    if (registered)
        return;
    registered = true;
    // Oldest first: looked up as time, int, string, image.
    ItemRender::Factory::add(std::make_unique<ItemRenderFactory<TCR_Image>>(VALUE_IMAGE_CELL));
    ItemRender::Factory::add(std::make_unique<ItemRenderFactory<TCR_Text>>(VALUE_STRING));
    ItemRender::Factory::add(std::make_unique<ItemRenderFactory<TCR_Int>>(VALUE_INT));
    ItemRender::Factory::add(std::make_unique<ItemRenderFactory<TCR_Time>>(VALUE_TIME));
}

bool cellInteger(const AttributeValue& value, int64_t* out)
{
    switch (value.type) {
    case VALUE_CHAR: *out = value.as<int8_t>(); return true;
    case VALUE_BYTE: *out = value.as<uint8_t>(); return true;
    case VALUE_SHORT: *out = value.as<int16_t>(); return true;
    case VALUE_USHORT: *out = value.as<uint16_t>(); return true;
    case VALUE_INT: *out = value.as<int32_t>(); return true;
    case VALUE_UINT: *out = value.as<uint32_t>(); return true;
    case VALUE_BOOL: *out = value.asBool() ? 1 : 0; return true;
    case VALUE_INT64: *out = value.as<int64_t>(); return true;
    case VALUE_UINT64: {
        const uint64_t v = value.as<uint64_t>();
        // Values above the int64 maximum saturate: 2^64 - 1 becomes 9223372036854775807.
        const uint64_t top = uint64_t(std::numeric_limits<int64_t>::max());
        *out = int64_t(v > top ? top : v);
        return true;
    }
    case VALUE_FLOAT: *out = truncateToInt32(value.as<float>()); return true;
    case VALUE_DOUBLE: *out = truncateToInt32(value.as<double>()); return true;
    // Any other type, texts and references included, gives false, so the integer and time
    // renderers draw nothing.
    default: return false;
    }
}

// --- text -----------------------------------------------------------------------------------

TCR_Text::TCR_Text(TableWidget& table)
    : m_font(table.textFont() ? table.textFont() : defaultFont()),
      m_color(table.textColor() != 0 ? table.textColor() : defaultTextColor()), m_table(table)
{
}

void TCR_Text::draw(TKAL::Canvas*, const TKAL::Rect& cell, const AttributeValue& value, int) const
{
    if (value.type == VALUE_STRING && value.asText())
        drawText(cell, value.asText());
}

void TCR_Text::drawText(const TKAL::Rect& cell, const char* text, int align) const
{
    // A renderer made without a font falls back to the table's font of the moment; with neither,
    // nothing is drawn.
    TKAL::Font* font = m_font ? m_font : m_table.textFont();
    if (!font)
        return;
    const int width = font->textWidth(text, 0);
    // x is relative to cell.x: for a cell 100 wide and text 40 wide, centre gives 30, right 60 and
    // left 0; text wider than the cell gets a negative x.
    int x = (cell.w - width) / 2;
    if (align == ALIGN_LEFT)
        x = 0;
    else if (align == ALIGN_RIGHT)
        x = cell.w - width;
    // A cell 20 high with a 14-pixel line puts the line at cell.y + 3.
    const int y = cell.y + (cell.h - font->lineHeight()) / 2;
    font->drawText(cell.x + x, y, 0, text, m_color, 0);
}

void TCR_Text::configure(const Properties& settings)
{
    if (settings.find("italign")) {
        // The settings' -1, 0 and 1 are mapped to the enum values, which differ from them: left is
        // stored as 1 and right as 2.
        switch (settings.getInt("italign", 0)) {
        case -1: m_align = ALIGN_LEFT; break;
        case 0: m_align = ALIGN_CENTRE; break;
        case 1: m_align = ALIGN_RIGHT; break;
        default: break;
        }
    }
    // Without "itcolor" the current colour is kept, since it is passed as the default.
    m_color = settings.getUInt("itcolor", m_color);
}

void TCR_Int::draw(TKAL::Canvas*, const TKAL::Rect& cell, const AttributeValue& value, int) const
{
    int64_t v = 0;
    if (!cellInteger(value, &v))
        return;
    // 24 bytes hold the longest int64 text, "-9223372036854775808" (20 characters), and its
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, v);
    drawText(cell, text);
}

void TCR_Time::draw(TKAL::Canvas*, const TKAL::Rect& cell, const AttributeValue& value, int) const
{
    int64_t tenths = 0;
    if (!cellInteger(value, &tenths) || tenths == 0)
        return;
    char text[48];
    formatTenths(tenths, text, sizeof text);
    drawText(cell, text);
}

// --- image ------------------------------------------------------------------------------------

void TCR_Image::draw(TKAL::Canvas* canvas, const TKAL::Rect& cell, const AttributeValue& value, int) const
{
    if (value.type != VALUE_REF && value.type != uint32_t(VALUE_IMAGE_CELL))
        return;
    TKAL::Image* image = imageOfValue(value.asPointer());
    if (!image)
        return;
    int w = 0;
    int h = 0;
    int hx = 0;
    int hy = 0;
    // For example, a cell at 10,10 sized 50×30 and an image 20×10 with hot spot 5,5 draw at 30,25.
    image->getSize(w, h);
    image->getHotSpot(hx, hy);
    // The canvas places images by their hot spot; the cell centres the
    // picture itself.
    canvas->drawImage(cell.x + (cell.w - w) / 2 + hx, cell.y + (cell.h - h) / 2 + hy, 0, image);
}

} // namespace G2
