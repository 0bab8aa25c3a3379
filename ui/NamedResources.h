#pragma once
// Fonts, images, texts and frames of the loaded data found by item name, for
// texts that name them (rich-text markup).

#include <cstdint>

namespace TKAL {
class Font;
class Frame;
class Image;
} // namespace TKAL

namespace TollbeckScript {
class Item;
}

namespace G2 {

// Answers the root of the loaded resource tree, or null while none is loaded.
using ResourceRootSource = TollbeckScript::Item* (*)();

// The game installs its resource root's accessor at type registration; null
// (the start) makes every lookup answer null. The tree is asked at each
// lookup, so a reload needs no new call.
void setResourceRootSource(ResourceRootSource source);
// The root the lookups search now, or null.
TollbeckScript::Item* resourceRootForLookups();

// Each searches the resource tree depth first (the root itself excluded) for
// the first item whose object's class is or derives from the kind asked and
// whose name equals `name` exactly (UTF-8, case-sensitive; null is ""). Null
// when no tree is loaded or nothing matches. Nothing found is owned by the
// caller; it lives as long as its item.

// Of an "ImageItem" (an image or a movie): its current image, so a movie
// gives its frame at lookup time.
TKAL::Image* findImageByName(const char* name);
TKAL::Font* findFontByName(const char* name);
// Of a "TextChunk": its current language's 16-bit text, cached by the chunk
// and valid until the chunk's text or the language changes.
const uint16_t* findTextByName(const char* name);
TKAL::Frame* findFrameByName(const char* name);

} // namespace G2
