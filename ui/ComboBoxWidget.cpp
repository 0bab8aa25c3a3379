#include "ui/ComboBoxWidget.h"

#include <algorithm>
#include <cstring>

#include "bindings/GameValues.h"
#include "engine/DisplayLayer.h"
#include "engine/Emitter.h"
#include "engine/FrameLook.h"
#include "engine/Game.h"
#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "platform/Input.h"
#include "ui/LabelWidget.h"
#include "ui/ValueConversion.h"

namespace G2 {

namespace {
// Rows the pop-up shows at most; the bar scrolls the others.
constexpr int32_t kPopUpRows = 8;
constexpr int kContainerBorder = 8;
constexpr int kLabelMargin = 8;
constexpr int32_t kKeyEscape = 27;
} // namespace

ComboBoxWidget::ComboBoxWidget(Node* parent, int32_t identifier, AbstractTree* source, int32_t valueIndex)
    : LabelPushButtonWidget(parent, identifier, "")
{
    m_list = new TextListWidget(nullptr, source, valueIndex);
    // The container adopts the list: the node tree owns it from here.
    m_container = std::make_unique<ListContainerWidget>(nullptr, m_list);
    m_container->setBorder(kContainerBorder);
    setCurrent(0);
    LabelWidget* caption = label();
    caption->setColor(0);
    caption->setVAlign(TEXT_CENTER);
    caption->setMargin(kLabelMargin);
    caption->setHAlign(TEXT_START);
    subscribe(MSG_CHECKED_CHANGED, this, 0);
    m_list->subscribe(MSG_ROW_PICKED, this, 0);
    globalEmitter().subscribe(this, MSG_FRAME_START, 0);
}

ComboBoxWidget::~ComboBoxWidget()
{
    // The pop-up goes with the combo: it must not stay the layer's modal
    // widget, and nothing it sends may reach a combo half gone.
    closePopUp();
    m_list->unsubscribe(-1, this);
    globalEmitter().unsubscribe(this, -1);
}

DEFINE_TYPE_TAG(ComboBoxWidget, LabelPushButtonWidget, "ComboBoxWidget")

// --- choice -------------------------------------------------------------------------------------

bool ComboBoxWidget::setCurrent(int32_t row)
{
    if (!takeRow(row))
        return false;
    if (m_current_id != 0)
        currentValues().setInt(m_current_id, group(), row);
    return true;
}

bool ComboBoxWidget::takeRow(int32_t row)
{
    if (!m_list->select(row))
        return false;
    showRow(row);
    const int32_t old = m_current;
    m_current = row;
    if (old != row)
        emit(MSG_COMBO_CHANGED, messageData(row));
    return true;
}

void ComboBoxWidget::readCurrent()
{
    // Read only: a value computed from something else (a stored window size
    // the list does not hold reads as row 0) would be lost by writing back
    // the row it reads as.
    if (m_current_id != 0)
        takeRow(currentValues().getInt(m_current_id, group()));
}

void ComboBoxWidget::showRow(int32_t row)
{
    // Only a text makes a caption; any other cell kind leaves it empty.
    const AttributeValue cell = m_list->cellText(row);
    const char* text = cell.type == VALUE_STRING && cell.asText() ? cell.asText() : "";
    // Setting a text counts as a text change: setting an unchanged one would
    // make every other combo (and every text laid out by the counter) follow
    // again at each frame.
    if (std::strcmp(text, label()->text()) != 0)
        label()->setText(text);
}

void ComboBoxWidget::setCurrentId(int id)
{
    m_current_id = id;
    readCurrent();
}

void ComboBoxWidget::reset(bool recursive)
{
    // The rows may have changed since the value was last read (a list cut
    // once the data is loaded): the row is taken from the list as shown.
    readCurrent();
    LabelPushButtonWidget::reset(recursive);
}

void ComboBoxWidget::setDataId(int id)
{
    m_data_id = id;
    if (id != 0)
        m_list->setData(gameTree(id, group()));
}

void ComboBoxWidget::setDelay(double seconds)
{
    m_delay = static_cast<uint32_t>(std::max(0, truncateToInt32(seconds * 1000.0)));
}

// --- pop-up -------------------------------------------------------------------------------------------

bool ComboBoxWidget::isOpen() const
{
    const DisplayLayer* layer = layerOf(m_container.get());
    return layer && layer->modalHolding(m_container.get()) == m_container.get();
}

void ComboBoxWidget::open()
{
    const int64_t rows = std::min(m_list->rowCount(), kPopUpRows);
    const int64_t height =
        rows * m_list->rowHeight() + 2 * (int64_t(m_list->border()) + m_container->border());
    m_container->resizeTo(rect().w, int(std::clamp<int64_t>(height, 0, INT16_MAX)));
    int x = 0;
    int y = 0;
    rootPosition(&x, &y);
    y -= m_container->rect().h;
    // The list opens on the current row, marked and in view, so the keys
    // move from the row the player sees.
    if (m_list->select(m_current))
        m_list->ensureVisible(m_current);
    openPopUp(m_container.get(), this, x, y, false);
    // Opened from the keyboard (the pointer elsewhere), it never closes by
    // itself.
    m_close_pending = hasFlags(WIDGET_HOVER);
    m_close_time = Game::m_real_time + m_delay;
}

void ComboBoxWidget::closePopUp()
{
    if (isOpen())
        layerOf(m_container.get())->closeModal(m_container.get());
}

int ComboBoxWidget::onMessage(int32_t id, void* sender, void* data)
{
    switch (id) {
    case MSG_CHECKED_CHANGED:
        if (sender != this)
            break;
        if (isChecked()) {
            open();
        } else {
            closePopUp();
            m_close_pending = false;
            setCurrent(m_list->selectedRow());
        }
        return 0;
    case MSG_ROW_PICKED:
        if (sender != static_cast<Widget*>(m_list))
            break;
        setChecked(false);
        closePopUp();
        m_close_pending = false;
        setCurrent(messageValue(data));
        return 0;
    case MSG_KEY_EVENT: {
        // Escape closes the open list and keeps the choice it had.
        const auto* event = static_cast<const TKAL::InputEvent*>(data);
        if (!event || event->type != TKAL::EVENT_KEY_DOWN || event->a != kKeyEscape || !isOpen())
            break;
        closePopUp();
        m_close_pending = false;
        setChecked(false);
        m_list->select(m_current);
        return 0;
    }
    case MSG_FRAME_START: {
        if (sender != nullptr)
            break;
        if (!m_close_pending)
            return 0;
        const uint32_t now = data ? *static_cast<const uint32_t*>(data) : Game::m_real_time;
        if (hasFlags(WIDGET_HOVER) || m_container->hasFlags(WIDGET_HOVER)) {
            m_close_time = now + m_delay;
        } else if (int32_t(now - m_close_time) >= 0) {
            closePopUp();
            setChecked(false);
            m_close_pending = false;
        }
        return 0;
    }
    default:
        break;
    }
    return LabelPushButtonWidget::onMessage(id, sender, data);
}

void ComboBoxWidget::focusChanged()
{
    if (!onFocus()) {
        closePopUp();
        m_close_pending = false;
        setChecked(false);
        m_list->select(m_current);
    }
    Widget::focusChanged();
}

bool ComboBoxWidget::takesKey(const TKAL::InputEvent& event) const
{
    return event.type == TKAL::EVENT_KEY_DOWN && event.a == kKeyEscape && isOpen();
}

void ComboBoxWidget::update()
{
    if (m_seen_text_serial != textChangeCounter) {
        showRow(m_current);
        // Setting the caption counts as a text change itself.
        m_seen_text_serial = textChangeCounter;
    }
    LabelPushButtonWidget::update();
}

// --- forwarded settings -----------------------------------------------------------------------------------

void ComboBoxWidget::setCStyle(TKAL::Frame* frame)
{
    m_container->setStyle(frame);
}

TKAL::Frame* ComboBoxWidget::cStyle() const
{
    return m_container->style();
}

void ComboBoxWidget::setCBorder(int border)
{
    m_container->setBorder(border);
}

int ComboBoxWidget::cBorder() const
{
    return m_container->border();
}

void ComboBoxWidget::setCSpacing(int spacing)
{
    m_container->setSpacing(spacing);
}

int ComboBoxWidget::cSpacing() const
{
    return m_container->spacing();
}

void ComboBoxWidget::setSStyle(ScrollWidget::Style* style)
{
    m_container->setSStyle(style);
}

ScrollWidget::Style* ComboBoxWidget::sStyle() const
{
    return m_container->sStyle();
}

void ComboBoxWidget::setTStyle(TableWidget::Style* style)
{
    m_list->setTStyle(style);
}

TableWidget::Style* ComboBoxWidget::tStyle() const
{
    return m_list->tStyle();
}

void ComboBoxWidget::setItemStyle(ListWidget::ItemStyle* style)
{
    m_list->setItemStyle(style);
}

ListWidget::ItemStyle* ComboBoxWidget::itemStyle() const
{
    return m_list->itemStyle();
}

void ComboBoxWidget::setItemFont(TKAL::Font* font)
{
    m_list->setItemFont(font);
}

TKAL::Font* ComboBoxWidget::itemFont() const
{
    return m_list->itemFont();
}

void ComboBoxWidget::setItemColor(uint32_t argb)
{
    m_list->setItemColor(argb);
}

uint32_t ComboBoxWidget::itemColor() const
{
    return m_list->itemColor();
}

void ComboBoxWidget::setItemHeight(int pixels)
{
    m_list->setItemHeight(pixels);
}

int ComboBoxWidget::itemHeight() const
{
    return m_list->itemHeight();
}

void ComboBoxWidget::setItemMargin(int pixels)
{
    m_list->setItemMargin(pixels);
}

int ComboBoxWidget::itemMargin() const
{
    return m_list->itemMargin();
}

void ComboBoxWidget::setTextLines(const char* text)
{
    m_list->setTextLines(text);
}

const char* ComboBoxWidget::textLines() const
{
    return m_list->textLines();
}

void ComboBoxWidget::setFont(TKAL::Font* font)
{
    label()->setFont(font);
}

TKAL::Font* ComboBoxWidget::font() const
{
    return label()->font();
}

void ComboBoxWidget::setTextColor(uint32_t argb)
{
    label()->setColor(argb);
}

uint32_t ComboBoxWidget::textColor() const
{
    return label()->color();
}

void ComboBoxWidget::setTextHAlign(int align)
{
    label()->setHAlign(align);
}

int ComboBoxWidget::textHAlign() const
{
    return label()->hAlign();
}

void ComboBoxWidget::setTextMargin(int margin)
{
    label()->setMargin(margin);
}

int ComboBoxWidget::textMargin() const
{
    return label()->margin();
}

void ComboBoxWidget::addContentLook(FrameLook& look) const
{
    look.setMoving();
}

} // namespace G2
