#include "platform/gl/Loader_GL_FontMetric.h"

#include <memory>

#include "foundation/BasicIO.h"
#include "platform/ResourceClasses.h"
#include "platform/gl/FontMetric.h"

namespace {

const char* const kMetricExtensions[] = {"fm4", nullptr};

void* readMetric(std::unique_ptr<BasicIO> stream)
{
    std::unique_ptr<uint8_t[]> metric(new uint8_t[kFontMetricBytes]);
    // A packed metric that failed while read may still give all its bytes,
    // wrong ones.
    if (stream->read(metric.get(), kFontMetricBytes) != kFontMetricBytes || !stream->isOpen())
        return nullptr;
    return metric.release();
}

} // namespace

Loader_GL_FontMetric::Loader_GL_FontMetric() : StreamLoader(TKAL::kFontMetricResource, kMetricExtensions, readMetric) {}

void Loader_GL_FontMetric::free(void* resource)
{
    delete[] static_cast<uint8_t*>(resource);
}
