#pragma once

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"

namespace TKAL {

class Image;

// The script-visible holder of an image (movies and characters derive from
// it); its id is its slot in the engine's image store.
class ImageItem : public TollbeckScript::Scriptable {
public:
    // Draws a fresh id and moves the resource change counter.
    ImageItem();

    DECLARE_TYPE_TAG();

    // The current image (not owned by the caller), or null.
    virtual Image* image() = 0;
    virtual void* getPixmap() = 0;
    // The origin is the hot spot of the current image.
    virtual void setOrg(const int org[2]) = 0;
    virtual void getOrg(int org[2]) = 0;
    // The current image's size; 16 x 16 without an image.
    virtual void getSize(int& w, int& h);

    uint32_t id() const { return m_id; }
    void setId(uint32_t id) { m_id = id; }

private:
    uint32_t m_id;
};

} // namespace TKAL
