/*
 * Widget behaviour outside drawing: tree moves, pointer state, the live machine's lifetime, layout
 * settings and pop-ups. Setters narrow values through changeSetting or changePair and call
 * relayout only on a real change, with true to mark every ancestor or false for the parent alone.
 * Each frame handlePointer sets the hit, hover and pressed flags, and endPointerFrame must run
 * after it, because it reads those flags to send the left and released messages. activate builds
 * the live machine from its template, deactivate drops it (or retires it while a step is running)
 * and update deletes a retired one.
 */
#include "ui/Widget.h"

#include "bindings/GameValues.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "script/Condition.h"
#include "ui/WidgetMachine.h"

namespace G2 {

// Compilation fails if the widget's modal flag and the display layer's bit ever differ.
static_assert(WIDGET_MODAL == DisplayLayer::kModalBit, "the display layer marks its pop-ups with this bit");

namespace {

// Stores `value`, cut to the width of the setting as data gives it; true
// when that changed the setting.
template <class Setting> bool changeSetting(Setting& setting, int value)
{
    // Comparing after narrowing means a value equal once cut counts as no change: 300 given to a
    // uint8_t setting holding 44 returns false.
    const auto narrowed = static_cast<Setting>(value);
    if (narrowed == setting)
        return false;
    setting = narrowed;
    return true;
}

// changeSetting for both elements of a pair; true when either changed.
template <class Setting> bool changePair(Setting (&pair)[2], int first, int second)
{
    // One changed element writes both; 70000 for a uint16_t size becomes 4464.
    const auto narrowedFirst = static_cast<Setting>(first);
    const auto narrowedSecond = static_cast<Setting>(second);
    if (narrowedFirst == pair[0] && narrowedSecond == pair[1])
        return false;
    pair[0] = narrowedFirst;
    pair[1] = narrowedSecond;
    return true;
}

} // namespace

Widget::Widget(Node* parent) : Node(parent)
{
    // The parent widget must be known before relayout, which walks it; the hint position and size
    // already equal 0,0 and 10,10, so placeAt and resizeTo return early and only this call marks
    // layout.
    findParentWidget();
    placeAt(0, 0);
    resizeTo(10, 10);
    if (m_parent_widget)
        relayout(true);
}

Widget::~Widget()
{
    m_live_machine.reset();
    m_retired_machine.reset();
    setMachine(nullptr);
    m_emitter.clear();
    // The children go while this is still a whole widget, so that nothing
    // they do on the way out meets a half-destroyed parent.
    disposeChildren(this, 0);
}

DEFINE_TYPE_TAG(Widget, Node, "Widget")

void Widget::findParentWidget()
{
    m_parent_widget = TollbeckScript::tagCast<Widget>(parent());
}

// --- node operations ------------------------------------------------------------

void Widget::setParent(Node* parent)
{
    Node::setParent(parent);
    // Found again after the node parent changed, so relayout marks the new ancestors.
    findParentWidget();
    relayout(true);
}

Node* Widget::insertAfter(Node* parent, Node* sibling)
{
    Node* answer = Node::insertAfter(parent, sibling);
    findParentWidget();
    relayout(true);
    return answer;
}

bool Widget::hitTest(int x, int y) const
{
    // Half-open: with x 10 and w 5, 10 to 14 hit and 15 misses.
    return x >= m_rect.x && y >= m_rect.y && x < m_rect.x + m_rect.w && y < m_rect.y + m_rect.h;
}

bool Widget::isVisible() const
{
    // An unbound id asks no table.
    if (m_visible_id == 0)
        return m_visible;
    return currentValues().getInt(m_visible_id, group()) != 0;
}

bool Widget::handlePointer(int x, int y)
{
    // Neither flags are set nor children asked.
    if (!isVisible() || hasFlags(WIDGET_DISABLED))
        return false;
    bool taken = false;
    // Into this widget's coordinates; children sit at the inner origin, so the border is taken off
    // again below.
    const int lx = x - m_rect.x;
    const int ly = y - m_rect.y;
    if (lx >= 0 && ly >= 0 && lx < m_rect.w && ly < m_rect.h) {
        setFlags(WIDGET_HIT);
        // Hover changes only on frames where the pointer moved; HOVER is set after the check, so
        // MSG_POINTER_ENTERED goes once per entry.
        if (Game::m_keys_current & POINTER_MOVED) {
            if (!hasFlags(WIDGET_HOVER))
                onMessage(MSG_POINTER_ENTERED, this, nullptr);
            setFlags(WIDGET_HOVER | WIDGET_HIT);
        }
        // Kept as flags so endPointerFrame can tell which buttons were pressed on this widget.
        if (const uint32_t pressed = Game::m_keys_pressed & WIDGET_PRESSED_BUTTONS) {
            if (canFocus())
                setFocus(this);
            setFlags(pressed);
        }
        // Last child first: drawChildren draws in list order, so the topmost child gets the point
        // first, and the first to take it ends the search.
        for (Node* child = lastChild(); child; child = child->previousSibling())
            if (child->isVisible() && child->handlePointer(lx - m_border, ly - m_border))
                return true;
        // The widget counts as taking the point even when no child did.
        taken = true;
    }
    return taken;
}

void Widget::endPointerFrame()
{
    // HIT is set only by this frame's handlePointer, so hover without hit means the pointer left.
    if ((Game::m_keys_current & POINTER_MOVED) && hasFlags(WIDGET_HOVER) && !hasFlags(WIDGET_HIT)) {
        onMessage(MSG_POINTER_LEFT, this, nullptr);
        clearFlags(WIDGET_HOVER);
    }
    // Read before the clear below, which drops the pressed bits no longer held in m_keys_current.
    const uint32_t released = Game::m_keys_released & flags() & WIDGET_PRESSED_BUTTONS;
    clearFlags(WIDGET_HIT | (WIDGET_PRESSED_BUTTONS & ~Game::m_keys_current));
    if (released)
        onMessage(MSG_BUTTONS_RELEASED, this, messageData(static_cast<int32_t>(released)));
    for (Node* child = firstChild(); child;) {
        // Saved before the call, so the walk does not read from the child after its call.
        Node* next = child->nextSibling();
        child->endPointerFrame();
        child = next;
    }
}

void Widget::activate(TollbeckScript::Condition* argument)
{
    if (!hasFlags(NODE_ACTIVE))
        return;
    // Only a widget without node parent gives the initial focus.
    if (!parent())
        focusInitial(this);
    Node::activate(argument);
    // A widget activated again while it keeps its machine is not restarted.
    if (m_machine_template && !m_live_machine) {
        m_live_machine = std::make_unique<Machine>(this);
        m_live_machine->copyFrom(*m_machine_template);
        m_live_machine->restart();
        setMachine(m_live_machine.get());
    }
    // Setting the step to style_steps finishes any pending blend, since drawStyle blends only
    // while the step is below it.
    m_style_step = m_style_steps;
}

void Widget::deactivate()
{
    if (!hasFlags(NODE_ACTIVE))
        return;
    // The machine goes before node deactivation reaches the children.
    dropLiveMachine();
    Node::deactivate();
}

void Widget::dropLiveMachine()
{
    // Detached from the node first, so it is not stepped again.
    setMachine(nullptr);
    if (m_live_machine && m_live_machine->isStepping()) {
        // A state of the machine deactivated its own widget: the step is
        // still running in it, so it goes once the step has returned.
        m_retired_machine = std::move(m_live_machine);
        return;
    }
    m_live_machine.reset();
}

void Widget::update()
{
    Node::update();
    // A retired machine lives until the first update after its step returned.
    if (m_retired_machine && !m_retired_machine->isStepping())
        m_retired_machine.reset();
}

void Widget::focusChanged()
{
    emit(onFocus() ? MSG_FOCUS_GAINED : MSG_FOCUS_LOST, nullptr);
}

// --- widget operations ----------------------------------------------------------

void Widget::setSize(int w, int h)
{
    // Compared in int before the 16-bit narrowing.
    if (w == m_rect.w && h == m_rect.h)
        return;
    m_rect.w = static_cast<int16_t>(w);
    m_rect.h = static_cast<int16_t>(h);
    relayout(true);
}

void Widget::setScrollPosition(int)
{
}

void Widget::setScrollSpeed(int)
{
}

bool Widget::isScrolledTo(int) const
{
    return true;
}

std::unique_ptr<Widget> Widget::clone() const
{
    return cloneAs<Widget>();
}

bool Widget::copyFrom(const Widget& source)
{
    // Through the setters, so each changed setting marks layout as usual.
    placeAt(source.m_hint_pos[0], source.m_hint_pos[1]);
    resizeTo(source.m_hint_size[0], source.m_hint_size[1]);
    setExpand(source.m_expand);
    setAlign(source.m_align);
    setGravity(source.m_gravity);
    setFlow(source.m_flow);
    setBorder(source.m_border);
    setSpacing(source.m_spacing);
    setStyle(source.m_style);
    m_style_steps = source.m_style_steps;
    // The flag takes the source's evaluated visibility before its binding is copied.
    setVisible(source.isVisible());
    m_visible_id = source.m_visible_id;
    for (Node* child = source.firstChild(); child; child = child->nextSibling()) {
        const Widget* model = TollbeckScript::tagCast<Widget>(child);
        if (!model)
            continue;
        // The tree owns the copy from here on.
        model->clone().release()->insertAfter(this, lastChild());
    }
    return true;
}

void Widget::updateStyle()
{
}

// --- settings ---------------------------------------------------------------------

void Widget::setHintPos(const int* xy)
{
    VORLA_CONTRACT(xy != nullptr);
    placeAt(xy[0], xy[1]);
}

void Widget::getHintPos(int* xy) const
{
    VORLA_CONTRACT(xy != nullptr);
    xy[0] = m_hint_pos[0];
    xy[1] = m_hint_pos[1];
}

void Widget::placeAt(int x, int y)
{
    if (!changePair(m_hint_pos, x, y))
        return;
    // Only a root moves at once; a child's rectangle comes from its parent's layout.
    if (!parent()) {
        m_rect.x = m_hint_pos[0];
        m_rect.y = m_hint_pos[1];
    }
    relayout(false);
}

void Widget::setHintSize(const int* wh)
{
    VORLA_CONTRACT(wh != nullptr);
    resizeTo(wh[0], wh[1]);
}

void Widget::getHintSize(int* wh) const
{
    VORLA_CONTRACT(wh != nullptr);
    wh[0] = m_hint_size[0];
    wh[1] = m_hint_size[1];
}

void Widget::resizeTo(int w, int h)
{
    if (!changePair(m_hint_size, w, h))
        return;
    m_natural_size[0] = m_hint_size[0];
    m_natural_size[1] = m_hint_size[1];
    m_rect.w = static_cast<int16_t>(m_hint_size[0]);
    m_rect.h = static_cast<int16_t>(m_hint_size[1]);
    relayout(true);
}

void Widget::setStyle(TKAL::Frame* frame)
{
    if (frame == m_style)
        return;
    // Without style_steps the old frame is not kept as a blend source; step 0 starts a blend.
    m_prev_style = m_style_steps ? m_style : frame;
    m_style = frame;
    m_style_step = 0;
    relayout(true);
}

void Widget::setAlign(int align)
{
    if (changeSetting(m_align, align))
        relayout(false);
}

void Widget::setExpand(int expand)
{
    if (changeSetting(m_expand, expand))
        relayout(true);
}

void Widget::setBorder(int border)
{
    if (changeSetting(m_border, border))
        relayout(true);
}

void Widget::setSpacing(int spacing)
{
    if (changeSetting(m_spacing, spacing))
        relayout(true);
}

// Flow and gravity place the children only: this widget's own layout.
void Widget::setFlow(int flow)
{
    // Marking this widget only: its own size does not change.
    if (changeSetting(m_flow, flow))
        m_relayout = true;
}

void Widget::setGravity(int gravity)
{
    if (changeSetting(m_gravity, gravity))
        m_relayout = true;
}

void Widget::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // A shown or hidden child changes the room its ancestors lay out.
    for (Widget* w = m_parent_widget; w; w = w->m_parent_widget)
        w->m_relayout = true;
    m_relayout = true;
    invalidateChildren(false);
}

void Widget::setIniFocus(bool on)
{
    if (on)
        setFlags(WIDGET_INITIAL_FOCUS);
    else
        clearFlags(WIDGET_INITIAL_FOCUS);
}

// --- geometry -----------------------------------------------------------------------

void Widget::borderExtent(int* x, int* y) const
{
    VORLA_CONTRACT(x != nullptr && y != nullptr);
    *x = 2 * m_border;
    *y = 2 * m_border;
}

void Widget::rootPosition(int* x, int* y) const
{
    VORLA_CONTRACT(x != nullptr && y != nullptr);
    int px = m_rect.x;
    int py = m_rect.y;
    // Child at (5, 3) in a root at (20, 10) with border 2 gives (27, 15).
    for (const Widget* w = m_parent_widget; w; w = w->m_parent_widget) {
        px += w->m_rect.x + w->m_border;
        py += w->m_rect.y + w->m_border;
    }
    *x = px;
    *y = py;
}

// --- messages -------------------------------------------------------------------------

void Widget::subscribe(int32_t id, Receiver* receiver, uint32_t flags)
{
    m_emitter.subscribe(receiver, id, flags);
}

void Widget::unsubscribe(int32_t id, Receiver* receiver)
{
    m_emitter.unsubscribe(receiver, id);
}

void Widget::emit(int32_t id, void* data)
{
    m_emitter.emit(id, data);
}

// --- pop-ups ----------------------------------------------------------------------------

DisplayLayer* Widget::layerOf(const Node* node)
{
    if (!node)
        return nullptr;
    // The first layer in Game::layers order that holds the node wins; null entries are skipped.
    for (DisplayLayer* layer : Game::layers()) {
        if (!layer)
            continue;
        if ((layer->root() && isDescendantOf(node, layer->root())) || layer->modalHolding(node))
            return layer;
    }
    return nullptr;
}

bool Widget::openPopUp(Widget* popup, Node* anchor, int x, int y, bool takeFocus)
{
    VORLA_CONTRACT(popup != nullptr);
    DisplayLayer* layer = layerOf(anchor);
    if (!layer)
        return false;
    // Opened from inside a pop-up (a combo box in a dialog), it shows above
    // that one and leaves it in place.
    if (layer->modalHolding(anchor))
        layer->pushModal(popup, takeFocus);
    else
        layer->setModal(popup, takeFocus);
    popup->placeAt(x, y);
    popup->setVisible(true);
    return true;
}

void Widget::closePopUp(Node* node)
{
    DisplayLayer* layer = layerOf(node);
    if (!layer)
        return;
    // A node inside a pop-up closes that pop-up; any other node clears every pop-up of its layer.
    if (Node* popup = layer->modalHolding(node))
        layer->closeModal(popup);
    else
        layer->setModal(nullptr, false);
}

} // namespace G2
