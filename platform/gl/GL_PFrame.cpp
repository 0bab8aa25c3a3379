/*
 * Draws a nine-patch frame: the cut holds the source origin, four borders and a centre size, and
 * rebuildPieces turns it into one list per piece through ninePatchSource. setImage, setBorders and
 * setScale each change the cut or the mode and then rebuild, which needs a texture. drawPieces
 * asks layoutNinePatch where each piece goes and at what scale, then draws the lists with a tint
 * made from the filter's rgb and a computed alpha.
 */
#include "platform/gl/GL_PFrame.h"

#include <GL/gl.h>

#include "foundation/TypeTag.h"
#include "platform/ImageItem.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/TextureRects.h"
#include "platform/gl/TintedDraw.h"

DEFINE_TYPE_TAG(GL_PFrame, TKAL::PFrame, "GL_PFrame")

void registerGLFrameTypeTags()
{
    GL_PFrame::staticTypeTag();
}

GL_PFrame::GL_PFrame() = default;

GL_PFrame::~GL_PFrame()
{
    deletePieces();
}

void GL_PFrame::setImageItem(TKAL::ImageItem* item)
{
    m_image_item = item;
    if (item)
        if (TKAL::Image* image = item->image())
            setImage(image);
}

void GL_PFrame::setImage(TKAL::Image* image)
{
    // m_image is overwritten before the check, so after a non-GL image getImage returns null while
    // the old pieces still draw.
    m_image = TollbeckScript::tagCast<GL_Image>(image);
    if (!m_image)
        return;
    TKAL::Rect source{0, 0, 0, 0};
    m_texture = m_image->getTexture(&source);
    m_cut.source_x = source.x;
    m_cut.source_y = source.y;
    // The borders are kept and the centre takes the rest: a 64-wide source with left and right 8
    // gives a centre of 48.
    m_cut.centre_w = source.w - m_cut.left - m_cut.right;
    m_cut.centre_h = source.h - m_cut.top - m_cut.bottom;
    rebuildPieces();
}

TKAL::Image* GL_PFrame::getImage()
{
    return m_image;
}

void GL_PFrame::getBorders(int borders[4])
{
    borders[0] = m_cut.left;
    borders[1] = m_cut.top;
    borders[2] = m_cut.right;
    borders[3] = m_cut.bottom;
}

void GL_PFrame::setBorders(const int borders[4])
{
    // The total is read before the borders change: a total of 64 with new left 10 and right 6
    // gives a centre of 48.
    const int width = m_cut.totalWidth();
    const int height = m_cut.totalHeight();
    m_cut.left = borders[0];
    m_cut.top = borders[1];
    m_cut.right = borders[2];
    m_cut.bottom = borders[3];
    m_cut.centre_w = width - m_cut.left - m_cut.right;
    m_cut.centre_h = height - m_cut.top - m_cut.bottom;
    rebuildPieces();
}

void GL_PFrame::getRect(int rect[4])
{
    rect[0] = m_cut.source_x;
    rect[1] = m_cut.source_y;
    rect[2] = m_cut.totalWidth();
    rect[3] = m_cut.totalHeight();
}

void GL_PFrame::setScale(int scale)
{
    m_scale = scale != 0;
    rebuildPieces();
}

int GL_PFrame::getScale()
{
    return m_scale ? 1 : 0;
}

void* GL_PFrame::getPixmap()
{
    return pixmap();
}

void* GL_PFrame::pixmap() const
{
    return m_texture ? m_texture->getPixmap() : nullptr;
}

void GL_PFrame::deletePieces()
{
    for (uint32_t& list : m_pieces) {
        deleteList(list);
        // Each list is zeroed after deletion, so a later rebuild or the destructor does not delete
        // it again.
        list = 0;
    }
}

// Without a texture the old pieces stay.
void GL_PFrame::rebuildPieces()
{
    if (!m_texture)
        return;
    deletePieces();
    for (int i = 0; i < NP_PIECE_COUNT; ++i) {
        const NinePatchSource s = ninePatchSource(m_cut, NinePatchPiece(i));
        m_pieces[i] = compileTextureRectList(m_texture, s.x, s.y, s.w, s.h);
    }
}

void GL_PFrame::drawPieces(const TKAL::Rect& target, uint32_t tintAlpha, bool noFill)
{
    // Only the filter's rgb is kept; the alpha byte comes from the caller.
    const uint32_t tint = (tintAlpha << 24) | (m_filter & 0xFFFFFFu);
    glPushMatrix();
    glTranslatef(float(target.x), float(target.y), 0.0f);
    for (const NinePatchPlacement& p : layoutNinePatch(m_cut, target.w, target.h, m_scale, noFill)) {
        const uint32_t list = m_pieces[p.piece];
        if (list == 0)
            continue;
        // Each piece gets its own push and pop, so its offset and scale do not carry into the next
        // piece.
        glPushMatrix();
        glTranslated(p.x, p.y, 0.0);
        glScaled(p.scale_x, p.scale_y, 1.0);
        drawTintedList(list, tint, 0);
        glPopMatrix();
    }
    glPopMatrix();
}

void GL_PFrame::draw(TKAL::Canvas*, const TKAL::Rect& target, double alpha, bool noFill)
{
    drawPieces(target, ninePatchDrawAlpha(m_filter, alpha), noFill);
}

void GL_PFrame::drawBlend(TKAL::Canvas* canvas, const TKAL::Rect& target, Frame* from, double t)
{
    // The old frame is drawn first, so this one lands on top of it.
    if (from)
        from->draw(canvas, target, 1.0 - t, false);
    drawPieces(target, ninePatchBlendAlpha(m_filter, t), false);
}
