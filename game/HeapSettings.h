#pragma once
// The game program's settings of glibc's allocator. They are the program's
// own: its main applies them, so tests, benchmarks and tools that link the
// game's library keep the allocator's defaults unless they ask for these.

#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Blocks of this size or more are mapped apart from the heap: a screen
// capture (3.5 MB at 1280 x 720) is, the driver's vertex buffers (1 or 2 MB,
// made again every frame while it draws many pieces) are not, so their pages
// stay mapped instead of faulting in again each frame.
constexpr int kHeapLargeBlockBytes = 3 << 20;
// Free space at the heap's top kept up to this size: twice the above, the
// rule malloc itself follows when it sets the threshold on its own.
constexpr int kHeapTopKeptBytes = 2 * kHeapLargeBlockBytes;

// Applies the settings above to the whole process; for a program's main,
// before the game starts. Empty when the allocator took them, or when the C
// library is not glibc (nothing to set); else which one it refused (the
// sanitizers' allocators refuse both).
inline std::string applyHeapSettings()
{
#ifdef __GLIBC__
    // Screen captures, large pictures and the driver's copies of them come
    // and go with the screens: mapped apart, each goes back to the system
    // when freed instead of staying in the heap, so the game's memory stays
    // flat over any number of levels.
    if (mallopt(M_MMAP_THRESHOLD, kHeapLargeBlockBytes) != 1)
        return "the allocator refused its mapping threshold of 3 MB; the memory figures do not hold";
    // A fixed threshold leaves the heap's trim at 128 KB: the driver's
    // vertex buffers, freed and made again every frame, would shrink and
    // grow the heap each time, and every frame fault its pages back in.
    if (mallopt(M_TRIM_THRESHOLD, kHeapTopKeptBytes) != 1)
        return "the allocator refused its trim threshold of 6 MB; the memory figures do not hold";
#endif
    return std::string();
}
