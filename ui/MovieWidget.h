#pragma once
// An image widget playing a movie item at its own pace through a play
// cursor of its own, optionally showing the frame a game float value picks.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "platform/media/MoviePlayCursor.h"
#include "ui/ImageWidget.h"

namespace G2 {

// The movie is the image widget's image item; it is referenced, not owned,
// and must outlive its time in the cursor. Main thread only.
class MovieWidget : public ImageWidget {
public:
    class Proto;

    // The cursor starts the movie at the first draw.
    explicit MovieWidget(Node* parent, TKAL::ImageItem* item = nullptr);

    DECLARE_TYPE_TAG();

    // Once per frame, visible or not: the cursor takes the item when it is a
    // movie (restarting only for another movie) and, while frame_id is set,
    // seeks to the game float value's frame (at group(), truncated toward
    // zero; an index it cannot show is ignored); then it advances, and the
    // widget draws the frame it shows as an image widget draws its image.
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;
    // A new movie widget without parent or item: its cursor is fresh.
    std::unique_ptr<Widget> clone() const override;
    // From another movie widget only: frame_id, then the image widget copy.
    // The cursor is not copied.
    bool copyFrom(const Widget& source) override;
    // The image widget's, and a cursor playing a movie the widget no longer
    // names lets it go: nothing holds that movie for the cursor any more.
    void setImageItem(TKAL::ImageItem* item) override;

    // 0 unbinds.
    void setFrameId(int id) { m_frame_id = id; }
    int frameId() const { return m_frame_id; }
    const MoviePlayCursor& cursor() const { return m_cursor; }

protected:
    // Moving: the movie advances with every draw.
    void addContentLook(FrameLook& look) const override;

private:
    int32_t m_frame_id = 0;
    MoviePlayCursor m_cursor;
};

} // namespace G2
