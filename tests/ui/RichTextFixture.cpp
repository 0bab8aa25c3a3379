/*
 * Sets up the rich-text tests: a resource tree of fonts, an image and a text chunk that the named
 * lookups search while the tree lives, markup turned into 0-terminated UTF-16, and documents
 * written out as short texts. The constructor points the lookup source at a file-level root
 * pointer, and the destructor clears it before releasing the root. Each markup is kept in a deque,
 * so its units outlive the documents laid out from it.
 */
#include "RichTextFixture.h"

#include <cstdio>

#include "foundation/TextEncoding.h"
#include "script/Prototype.h"
#include "ui/NamedResources.h"

namespace RichTextFixture {

namespace {

// Set only while a ResourceTree lives; testRoot hands it to the lookups.
TollbeckScript::Item* g_root = nullptr;

TollbeckScript::Item* testRoot()
{
    return g_root;
}

} // namespace

std::vector<uint16_t> wide(const std::string& utf8)
{
    // UTF-16 never needs more units than the UTF-8 has bytes, so size plus one covers the text and
    // its terminator.
    std::vector<uint16_t> units(utf8.size() + 1);
    const int32_t n = utf8ToUtf16(utf8.c_str(), units.data(), static_cast<int32_t>(utf8.size()));
    units.resize(static_cast<size_t>(n));
    units.push_back(0);
    return units;
}

ResourceTree::ResourceTree() : root(TollbeckScript::Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr))
{
    intro.setText("one\n\ntwo");
    add("big", &big);
    add("small", &small);
    // The inner add runs first and makes the plain "pics" item with no object, so "coin" sits one
    // level down.
    add("coin", &coin, add("pics", nullptr));
    add("intro", &intro);
    // Set before the source is installed, so the first lookup already finds the root.
    g_root = root;
    G2::setResourceRootSource(&testRoot);
}

ResourceTree::~ResourceTree()
{
    // Cleared before the release so no lookup reaches a released tree.
    G2::setResourceRootSource(nullptr);
    g_root = nullptr;
    root->release();
}

TollbeckScript::Item* ResourceTree::add(const char* name, TollbeckScript::Scriptable* object,
                                        TollbeckScript::Item* parent)
{
    return TollbeckScript::Item::defaultPrototype().newItem(parent ? parent : root, name, object);
}

std::unique_ptr<G2::RichTextDocument> RichTextTest::layout(const std::string& markup, int width, int limit)
{
    // A deque keeps earlier elements in place on push_back, so texts that older documents point
    // into stay valid.
    markups.push_back(wide(markup));
    return G2::layoutRichText(markups.back().data(), width, limit);
}

std::string RichTextTest::records(const G2::RichTextDocument& document) const
{
    using G2::RichTextRecord;
    std::string out;
    for (const RichTextRecord& r : document.records()) {
        if (!out.empty())
            out += ' ';
        char buffer[64];
        switch (r.type) {
        case RichTextRecord::END:
            out += '.';
            break;
        case RichTextRecord::COLOR:
            std::snprintf(buffer, sizeof buffer, "C:%08x", r.argb);
            out += buffer;
            break;
        case RichTextRecord::FONT:
            out += r.font == &resources.big ? "F:big" : r.font == &resources.small ? "F:small" : "F:?";
            break;
        case RichTextRecord::LINE:
            std::snprintf(buffer, sizeof buffer, "L(%d,%d,%d)", r.x, r.bottom, r.height);
            out += buffer;
            break;
        case RichTextRecord::RUN: {
            // A run's text is a slice of the markup and not 0-terminated, so it is copied and
            // terminated first.
            std::vector<uint16_t> units(r.text, r.text + r.length);
            units.push_back(0);
            out += '\'';
            appendUtf16AsUtf8(units.data(), out);
            out += '\'' + std::to_string(r.width);
            break;
        }
        case RichTextRecord::BOX:
            std::snprintf(buffer, sizeof buffer, "B:%dx%d", r.width, r.height);
            out += buffer;
            break;
        case RichTextRecord::IMAGE:
            out += r.image == &resources.coinPicture ? "I:coin" : "I:?";
            break;
        case RichTextRecord::SET_X:
            out += "X:" + std::to_string(r.x);
            break;
        default:
            out += "?";
        }
    }
    return out;
}

} // namespace RichTextFixture
