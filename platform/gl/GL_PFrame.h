#pragma once

#include <cstdint>

#include "foundation/TypeTag.h"
#include "platform/Frame.h"
#include "platform/gl/NinePatchLayout.h"

class GL_Image;
class GL_Texture;

namespace TKAL {
class ImageItem;
}

// The OpenGL nine-patch frame: a picture cut by its borders into corners,
// edges and a centre, each compiled into a display list. The image item,
// image and texture are referred to, not owned, and must outlive the frame's
// drawing. Needs the GL context to change its picture and to be destroyed.
class GL_PFrame : public TKAL::PFrame {
public:
    GL_PFrame();
    // Deletes the nine lists.
    ~GL_PFrame() override;

    DECLARE_TYPE_TAG();

    // Takes the item's current image; an item without one leaves the picture.
    void setImageItem(TKAL::ImageItem* item);
    TKAL::ImageItem* getImageItem() const { return m_image_item; }

    // Anything but a plain GL image (null included) is forgotten and leaves
    // texture, cut and pieces as they were; a plain one gives its texture and
    // source rectangle, keeping the left and right, top and bottom borders.
    void setImage(TKAL::Image* image) override;
    TKAL::Image* getImage() override;
    // left, top, right, bottom
    void getBorders(int borders[4]) override;
    // The picture keeps its size; the centre takes what the borders leave.
    void setBorders(const int borders[4]) override;
    // {source x, source y, total width, total height}
    void getRect(int rect[4]);
    // Non-zero stretches edges and centre; zero tiles them.
    void setScale(int scale) override;
    int getScale() override;
    int scaleFlag() const { return m_scale ? 1 : 0; }
    // The texture's pixel data; null without a texture.
    void* getPixmap() override;
    void* pixmap() const;

    // Corners kept, edges and centre stretched or tiled into target; the
    // filter's alpha counts twice, times alpha.
    void draw(TKAL::Canvas* canvas, const TKAL::Rect& target, double alpha, bool noFill) override;
    // from (may be null) drawn at 1 - t under this frame at the filter's
    // alpha times t.
    void drawBlend(TKAL::Canvas* canvas, const TKAL::Rect& target, Frame* from, double t) override;

    const NinePatchCut& cut() const { return m_cut; }

    // Tint and opacity of the whole frame, 0xAARRGGBB.
    uint32_t m_filter = 0xFFFFFFFF;

    class Proto;

private:
    void rebuildPieces();
    void deletePieces();
    void drawPieces(const TKAL::Rect& target, uint32_t tintAlpha, bool noFill);

    TKAL::ImageItem* m_image_item = nullptr;
    GL_Image* m_image = nullptr;
    GL_Texture* m_texture = nullptr;
    bool m_scale = true;
    NinePatchCut m_cut;
    uint32_t m_pieces[NP_PIECE_COUNT] = {};
};

// Registers the "GL_PFrame" tag after its parents.
void registerGLFrameTypeTags();
