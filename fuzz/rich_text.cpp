// Rich-text markup as help and story texts give it: the first byte picks the
// layout width (some narrower than a character, some negative) and a height
// limit, the rest is the UTF-8 markup. The layout runs over a tree with the
// tests' fixed-metric fonts (one without any width), images (one without
// pixels) and a text chunk that the markup can name, and its document is
// drawn in bands. Every line must lie inside the document, whose last record
// must be its end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TextEncoding.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/TextChunk.h"
#include "support/FixedFont.h"
#include "support/FixedImage.h"
#include "support/RecordingCanvas.h"
#include "ui/NamedResources.h"
#include "ui/RichText.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Resources {
    UiFakes::FixedFont font{7, 9, 3};
    // Nothing has a width: every piece fits in no room at all.
    UiFakes::FixedFont flat{0, 4, 0};
    UiFakes::FixedImage picture{17, 5, 3, -7};
    UiFakes::FixedImage empty{0, 3};
    UiFakes::FixedImageItem coin{&picture};
    UiFakes::FixedImageItem hole{&empty};
    TollbeckScript::TextChunk chunk;
    TollbeckScript::Item* root;

    Resources()
    {
        using TollbeckScript::Item;
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Item::defaultPrototype().newItem(root, "f", &font);
        Item::defaultPrototype().newItem(root, "flat", &flat);
        Item::defaultPrototype().newItem(root, "coin", &coin);
        Item::defaultPrototype().newItem(root, "hole", &hole);
        Item::defaultPrototype().newItem(root, "t", &chunk);
        chunk.setText("a \n\n  bcd \\BR\n efgh ijklmnop\n");
    }
};

Resources& resources()
{
    static Resources* made = new Resources; // lives until exit with the tree
    return *made;
}

TollbeckScript::Item* fuzzRoot()
{
    return resources().root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    G2::setResourceRootSource(&fuzzRoot);
    const int width = int(data[0] & 0x3F) * 4 - 8;
    const int limit = (data[0] & 0xC0) ? int(data[0] >> 6) * 40 : 0;
    const std::string utf8(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<uint16_t> units(utf8.size() + 1);
    const int32_t n = utf8ToUtf16(utf8.c_str(), units.data(), static_cast<int32_t>(utf8.size()));
    units[static_cast<size_t>(n)] = 0;

    std::unique_ptr<G2::RichTextDocument> document = G2::layoutRichText(units.data(), width, limit);
    check(document != nullptr);
    const std::vector<G2::RichTextRecord>& records = document->records();
    check(!records.empty() && records.back().type == G2::RichTextRecord::END);
    for (const G2::RichTextRecord& record : records)
        if (record.type == G2::RichTextRecord::LINE)
            check(record.height >= 0 && record.bottom <= document->totalHeight());

    UiFakes::RecordingCanvas canvas;
    const int64_t height = document->totalHeight();
    for (int64_t top = -20; top <= height; top += 1 + height / 3) {
        canvas.clearCalls();
        const int64_t bottom = std::min<int64_t>(top + 30, height);
        check(G2::drawRichTextDocument(*document, &canvas, int32_t(top), int32_t(bottom)));
        for (const UiFakes::DrawCall& call : canvas.calls)
            check(call.kind != "imageEx" || call.object == &resources().picture);
    }
    return 0;
}
