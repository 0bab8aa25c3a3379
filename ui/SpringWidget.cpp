/*
 * Turns a held left-button press inside the widget into a snapped distance and direction from
 * m_center. The distance is snapped to one of dist_steps radii and the direction to one of
 * angle_steps angles. The results are written to two bound game values, and the key mask is
 * injected as held. updateSteps derives the step sizes and the accepted angle window from the
 * settings; every setter calls it, and it ends any drag. endDrag releases the injected keys on
 * button release, deactivation, destruction and every recompute. drawContent draws the arrow for
 * show_duration updates after release, then the background and pointer images.
 */
#include "ui/SpringWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "bindings/GameValues.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/ImageItem.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {

constexpr double kPi = 3.141592653589793;

// Truncation toward zero, kept inside the int range (and 0 for NaN).
int32_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // Example: 3e9 becomes INT32_MAX, and -2.7 casts to -2.
    return static_cast<int32_t>(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

} // namespace

SpringWidget::SpringWidget(Node* parent) : Widget(parent)
{
    updateSteps();
}

SpringWidget::~SpringWidget()
{
    endDrag();
}

DEFINE_TYPE_TAG(SpringWidget, Widget, "SpringWidget")

void SpringWidget::endDrag()
{
    // Keys are released only while m_dragging is set; the flag is cleared in either case.
    if (m_dragging)
        Game::injectKeys(m_key_mask, false);
    m_dragging = false;
}

void SpringWidget::updateSteps()
{
    endDrag();
    // Clears m_aimed so that an arrow computed from the old steps is not drawn.
    m_aimed = false;
    // No step count below 1: each divides a range.
    const int distSteps = std::max(1, m_dist_steps);
    const int angleSteps = std::max(1, m_angle_steps);
    // Example: radius_min 20, radius_max 120, dist_steps 5 give a radius step of 20; dist_max 100
    // gives a value step of 20.
    m_radius_step = (double(m_radius_max) - m_radius_min) / distSteps;
    m_value_step = double(m_dist_max) / distSteps;
    const double a0 = m_angle_min * kPi / 180;
    const double a1 = m_angle_max * kPi / 180;
    m_angle_step = (a1 - a0) / angleSteps;
    m_angle_base = a0;
    // The window reaches half a step beyond each end. Example: angles -90 to 0 with 3 steps give a
    // step of pi/6 and a window from -7pi/12 to pi/12, so a press slightly past an end still snaps
    // to that end.
    m_window_min = a0 - 0.5 * m_angle_step;
    m_window_max = a1 + 0.5 * m_angle_step;
    if (TKAL::Image* arrow = m_image_arrow ? m_image_arrow->image() : nullptr) {
        int w = 0, h = 0;
        arrow->getSize(w, h);
        // Scale 1/width makes the drawn arrow m_radius pixels long; for example, a 64-pixel arrow
        // at radius 80 is drawn at 1.25. A missing image or a zero width leaves the previous
        // scale.
        if (w > 0)
            m_arrow_scale = 1.0 / w;
    }
}

void SpringWidget::setRadiusMin(int radius)
{
    m_radius_min = radius;
    updateSteps();
}

void SpringWidget::setRadiusMax(int radius)
{
    m_radius_max = radius;
    updateSteps();
}

void SpringWidget::setAngleMin(int degrees)
{
    m_angle_min = degrees;
    updateSteps();
}

void SpringWidget::setAngleMax(int degrees)
{
    m_angle_max = degrees;
    updateSteps();
}

void SpringWidget::setAngleSteps(int steps)
{
    m_angle_steps = steps;
    updateSteps();
}

void SpringWidget::setDistMax(int value)
{
    m_dist_max = value;
    updateSteps();
}

void SpringWidget::setDistSteps(int steps)
{
    m_dist_steps = steps;
    updateSteps();
}

void SpringWidget::setImageArrow(TKAL::ImageItem* image)
{
    m_image_arrow = image;
    updateSteps();
}

// --- input --------------------------------------------------------------------------------

bool SpringWidget::handlePointer(int x, int y)
{
    // Whenever the left button is not held, or the widget is disabled, the drag ends and the keys
    // are released.
    if (!(Game::m_keys_current & MB_LEFT) || hasFlags(WIDGET_DISABLED)) {
        endDrag();
        return Widget::handlePointer(x, y);
    }
    const int lx = x - rect().x;
    const int ly = y - rect().y;
    // Presses outside the rectangle go to Widget and leave any drag as it is.
    if (lx < 0 || ly < 0 || lx >= rect().w || ly >= rect().h)
        return Widget::handlePointer(x, y);
    return aim(lx, ly);
}

bool SpringWidget::aim(int lx, int ly)
{
    // Recorded on every call, so the pointer image follows the press and the arrow timer restarts
    // while the button is held.
    m_press_pos[0] = lx;
    m_press_pos[1] = ly;
    m_dragging = true;
    m_show_count = m_show_duration;

    const double dx = double(lx) - m_center[0];
    const double dy = double(ly) - m_center[1];
    float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    float dirX = static_cast<float>(dx);
    float dirY = static_cast<float>(dy);
    // A press on the centre skips the division, which would otherwise be by zero.
    if (d > -1e-8f && d < 1e-8f) {
        d = 0;
    } else {
        dirX /= d;
        dirY /= d;
    }
    // y grows downwards: 0 points right, pi / 2 down.
    const float angle = static_cast<float>(std::atan2(double(dirY), double(dirX)));
    // Outside the window the press is still consumed, but nothing is snapped, written or injected,
    // and the previous aim stays.
    if (angle < m_window_min || angle > m_window_max)
        return true;

    const int distSteps = std::max(1, m_dist_steps);
    int32_t n = 0;
    if (m_radius_step != 0)
        n = truncated((double(d) - m_radius_min) / m_radius_step + 0.5);
    else if (d >= m_radius_min)
        n = distSteps; // equal radii: every distance from there is the last step
    // Presses inside radius_min give a negative n and presses beyond radius_max give one above the
    // step count; both are held to 0 or the last step.
    n = std::clamp(n, 0, distSteps);
    m_radius = m_radius_min + n * m_radius_step;
    if (m_cur_dist_id)
        currentValues().setInt(m_cur_dist_id, group(), truncated(n * m_value_step));

    // Example: base -pi/2, step pi/6, angle -1.0 gives 1.09 + 0.5, so k is 1 and m_angle is -pi/3,
    // written as -60 degrees.
    const int32_t k = m_angle_step != 0 ? truncated((angle - m_angle_base) / m_angle_step + 0.5) : 0;
    m_angle = m_angle_base + k * m_angle_step;
    // Whole degrees truncated, as the data expects: a step that lands a hair
    // below a whole degree in binary gives the degree below.
    if (m_cur_angle_id)
        currentValues().setInt(m_cur_angle_id, group(), truncated(m_angle * 180 / kPi));

    // Injected on every aimed pointer event while the button is held.
    Game::injectKeys(m_key_mask, true);
    m_aimed = true;
    return true;
}

// --- life cycle ---------------------------------------------------------------------------

void SpringWidget::activate(TollbeckScript::Condition* argument)
{
    // Recomputes the derived steps, window and arrow scale before the widget runs.
    updateSteps();
    Widget::activate(argument);
}

void SpringWidget::deactivate()
{
    endDrag();
    Widget::deactivate();
}

void SpringWidget::preUpdate()
{
    // Counts down only after release, so the arrow stays for show_duration updates.
    if (m_show_count > 0 && !m_dragging)
        --m_show_count;
    Widget::preUpdate();
}

void SpringWidget::drawContent(TKAL::Canvas* canvas, int)
{
    // The arrow is rotated by m_angle around m_center and scaled so its length equals m_radius.
    if (m_show_count != 0 && m_aimed)
        if (TKAL::Image* arrow = m_image_arrow ? m_image_arrow->image() : nullptr)
            canvas->drawImageEx(m_center[0], m_center[1], 0, arrow, m_angle, m_arrow_scale * m_radius, 1.0, 1.0,
                                0xFFFFFF, 0);
    if (TKAL::Image* background = m_image_background ? m_image_background->image() : nullptr)
        canvas->drawImage(0, 0, 0, background);
    if (m_dragging)
        if (TKAL::Image* pointer = m_image_pointer ? m_image_pointer->image() : nullptr)
            canvas->drawImage(m_press_pos[0], m_press_pos[1], 0, pointer);
}

// --- prototype --------------------------------------------------------------------------------

SpringWidget::Proto::Proto() : WidgetClassProto("SpringWidget", &widgetPrototype()) {}

void SpringWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    using S = SpringWidget;
    using KeyMask = AC_Member_Scalar<&S::m_key_mask>;
    // Kept as a separate row so that its controller can be looked up again below.
    static constexpr AttributeRow kKeyMask{"key_mask", &sharedController<KeyMask>, "Flags"};
    static constexpr AttributeRow kRows[] = {
        {"cur_angle_id", &sharedController<AC_Member_GameIntEnum<&S::m_cur_angle_id>>},
        {"cur_dist_id", &sharedController<AC_Member_GameIntEnum<&S::m_cur_dist_id>>},
        {"image_background", referenceAccessor<&S::setImageBackground, &S::imageBackground>, "Image"},
        {"image_arrow", referenceAccessor<&S::setImageArrow, &S::imageArrow>, "Image"},
        {"image_pointer", referenceAccessor<&S::setImagePointer, &S::imagePointer>, "Image"},
        {"show_duration", member<&S::m_show_duration>, "Number"},
        {"center", memberVector<&S::m_center>, "Vector"},
        {"radius_min", accessor<&S::setRadiusMin, &S::radiusMin>, "Number"},
        {"radius_max", accessor<&S::setRadiusMax, &S::radiusMax>, "Number"},
        {"angle_min", accessor<&S::setAngleMin, &S::angleMin>, "Number"},
        {"angle_max", accessor<&S::setAngleMax, &S::angleMax>, "Number"},
        {"angle_steps", accessor<&S::setAngleSteps, &S::angleSteps>, "Number"},
        {"dist_max", accessor<&S::setDistMax, &S::distMax>, "Number"},
        {"dist_steps", accessor<&S::setDistSteps, &S::distSteps>, "Number"},
        kKeyMask,
    };
    // Supplies the game key names as the flag options of the "key_mask" row.
    static_cast<KeyMask&>(sharedController<KeyMask>(kKeyMask)).addRenderOptions(gameKeyNames());
    declareAttributeRows(*this, attributeRows(kRows));
}

void registerSpringWidgetTypes()
{
    static SpringWidget::Proto proto;
    registerWidgetFamily({&SpringWidget::staticTypeTag}, {&proto});
}

} // namespace G2
