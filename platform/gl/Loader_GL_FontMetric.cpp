#include "platform/gl/Loader_GL_FontMetric.h"

#include <memory>

#include "foundation/BasicIO.h"
#include "foundation/IODomain.h"
#include "platform/gl/FontMetric.h"

namespace {

const char* const kMetricExtensions[] = {"fm4", nullptr};

} // namespace

Loader_GL_FontMetric::Loader_GL_FontMetric() : Loader("GL_PMFont::Metric4", kMetricExtensions) {}

void Loader_GL_FontMetric::free(void* resource)
{
    delete[] static_cast<uint8_t*>(resource);
}

void* Loader_GL_FontMetric::load(RCache&, const char* path, const char*, int32_t& status)
{
    status = RCache::LOAD_FAILED;
    IODomain* domain = currentIODomain();
    std::unique_ptr<BasicIO> stream = domain ? domain->openRead(path) : nullptr;
    if (!stream)
        return nullptr;
    std::unique_ptr<uint8_t[]> metric(new uint8_t[kFontMetricBytes]);
    if (stream->read(metric.get(), kFontMetricBytes) != kFontMetricBytes)
        return nullptr;
    status = RCache::LOADED;
    return metric.release();
}
