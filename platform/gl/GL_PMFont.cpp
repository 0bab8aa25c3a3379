#include "platform/gl/GL_PMFont.h"

#include "foundation/ResourceCache.h"
#include "foundation/TypeTag.h"

DEFINE_TYPE_TAG(GL_PMFont, GL_Font, "GL_PMFont")

void registerGLPMFontTypeTags()
{
    registerGLFontTypeTags();
    GL_PMFont::staticTypeTag();
}

namespace {

// A status after which the cache handed out the resource.
bool fetched(int32_t status)
{
    return status == 0 || status == 1;
}

} // namespace

GL_PMFont::GL_PMFont() = default;

std::string GL_PMFont::bitmapPath(const std::string& metricPath)
{
    if (metricPath.size() < 4)
        return std::string();
    return metricPath.substr(0, metricPath.size() - 4) + ".png";
}

void GL_PMFont::setPath(const char* path)
{
    m_path = path ? path : "";
    const std::string bitmap = bitmapPath(m_path);
    RCache* cache = globalResourceCache();
    if (bitmap.empty() || !cache)
        return;
    int32_t status = 0;
    void* texture = cache->get("Surface", bitmap.c_str(), &status);
    if (!fetched(status))
        return;
    status = 0;
    void* metric = cache->get("GL_PMFont::Metric4", m_path.c_str(), &status);
    if (fetched(status) && texture && metric)
        buildGlyphs(static_cast<GL_Texture*>(texture), static_cast<const uint8_t*>(metric));
}
