/*
 * Plays a movie image item through the widget's own play cursor. Each draw hands the cursor the
 * item when it is a movie, seeks to a frame from a game float value when frame_id is set,
 * advances, and draws the cursor's frame. setImageItem drops the cursor's movie when the item
 * changes, and the content look marks the widget as moving.
 */
#include "ui/MovieWidget.h"

#include "bindings/GameValues.h"
#include "engine/FrameLook.h"
#include "foundation/TypeTag.h"
#include "platform/media/Movie.h"
#include "ui/ValueConversion.h"

namespace G2 {

MovieWidget::MovieWidget(Node* parent, TKAL::ImageItem* item) : ImageWidget(parent, item) {}

DEFINE_TYPE_TAG(MovieWidget, ImageWidget, "MovieWidget")

void MovieWidget::setImageItem(TKAL::ImageItem* item)
{
    // Only a different item clears the cursor, so setting the same movie again keeps its position.
    if (m_cursor.movie() && static_cast<TKAL::ImageItem*>(m_cursor.movie()) != item)
        m_cursor.setMovie(nullptr);
    ImageWidget::setImageItem(item);
}

void MovieWidget::draw(TKAL::Canvas* canvas, int, int, int scene)
{
    if (Movie* movie = TollbeckScript::tagCast<Movie>(getImageItem())) {
        m_cursor.setMovie(movie);
        if (m_frame_id != 0)
            m_cursor.seek(truncateToInt32(currentValues().getFloat(m_frame_id, group())));
    }
    // The cursor advances on every draw, including when no movie was handed to it in this call.
    drawImage(canvas, m_cursor.advance(), scene);
}

std::unique_ptr<Widget> MovieWidget::clone() const
{
    return cloneAs<MovieWidget>();
}

bool MovieWidget::copyFrom(const Widget& source)
{
    const MovieWidget* other = TollbeckScript::tagCast<MovieWidget>(&source);
    if (!other)
        return false;
    // Only frame_id is copied here; the cursor keeps its own state.
    m_frame_id = other->m_frame_id;
    return ImageWidget::copyFrom(source);
}

void MovieWidget::addContentLook(FrameLook& look) const
{
    look.setMoving();
}

} // namespace G2
