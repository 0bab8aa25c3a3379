#include "platform/gl/TextureState.h"

namespace {

// One GL context is drawn to at a time, from one thread.
uint64_t g_changes = 0;

} // namespace

uint64_t textureStateChanges()
{
    return g_changes;
}

void noteTextureStateChange()
{
    ++g_changes;
}
