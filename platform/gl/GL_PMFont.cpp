#include "platform/gl/GL_PMFont.h"

#include "foundation/ResourceCache.h"
#include "foundation/TypeTag.h"
#include "platform/ResourceClasses.h"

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

// Gives one reference of the named resource back to the cache of the global
// chain that holds it, and forgets the name.
void giveBack(std::string& name)
{
    RCache* cache = globalResourceCache();
    RCache* holder = cache && !name.empty() ? cache->holderInChain(name.c_str()) : nullptr;
    if (holder)
        holder->releaseByName(name.c_str());
    name.clear();
}

} // namespace

GL_PMFont::GL_PMFont() = default;

GL_PMFont::~GL_PMFont()
{
    // No glyph may use the texture once it is given back.
    buildGlyphs(nullptr, nullptr);
    giveBack(m_held_bitmap);
    giveBack(m_held_metric);
}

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
    void* texture = cache->get(TKAL::kPictureResource, bitmap.c_str(), &status);
    if (!fetched(status))
        return;
    std::string newBitmap = texture ? bitmap : std::string();
    status = 0;
    void* metric = cache->get(TKAL::kFontMetricResource, m_path.c_str(), &status);
    std::string newMetric = fetched(status) && metric ? m_path : std::string();
    if (newBitmap.empty() || newMetric.empty()) {
        giveBack(newBitmap);
        giveBack(newMetric);
        return;
    }
    buildGlyphs(static_cast<GL_Texture*>(texture), static_cast<const uint8_t*>(metric));
    // Taken before the old pair goes, so a path set again keeps its entries.
    giveBack(m_held_bitmap);
    giveBack(m_held_metric);
    m_held_bitmap = std::move(newBitmap);
    m_held_metric = std::move(newMetric);
}
