#pragma once
// Common ground of the rich-text tests: a resource tree holding the fonts,
// image and text chunk the markup names, markup kept alive for the
// documents laid out from it, and documents written as short texts.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "script/Item.h"
#include "script/TextChunk.h"
#include "support/FixedFont.h"
#include "support/FixedImage.h"
#include "ui/RichText.h"

namespace RichTextFixture {

// The markup as 0-terminated UTF-16 units.
std::vector<uint16_t> wide(const std::string& utf8);

// While it lives, the lookups search its tree "ROOT":
//   big     FixedFont 8 wide, lines 10 high, blanks 4
//   small   FixedFont 6 wide, lines 8 high, blanks 3
//   pics    a plain item holding
//     coin  an image item showing a 32 x 16 picture, hot spot (4, 2)
//   intro   a text chunk ("one\n\ntwo" in the current language)
class ResourceTree {
public:
    ResourceTree();
    ~ResourceTree();
    ResourceTree(const ResourceTree&) = delete;
    ResourceTree& operator=(const ResourceTree&) = delete;

    // Adds an item named `name` holding `object` (not owned) under `parent`
    // (the root for null).
    TollbeckScript::Item* add(const char* name, TollbeckScript::Scriptable* object,
                              TollbeckScript::Item* parent = nullptr);

    UiFakes::FixedFont big{8, 10, 4};
    UiFakes::FixedFont small{6, 8, 3};
    UiFakes::FixedImage coinPicture{32, 16, 4, 2};
    UiFakes::FixedImageItem coin{&coinPicture};
    TollbeckScript::TextChunk intro;
    TollbeckScript::Item* root;
};

class RichTextTest : public ::testing::Test {
protected:
    // Lays `markup` out; the markup lives as long as the test.
    std::unique_ptr<G2::RichTextDocument> layout(const std::string& markup, int width = 200, int limit = 0);
    // The records as one text: "L(x,bottom,height)" lines, "'text'width"
    // runs, "F:name" fonts, "C:aarrggbb" colours, "B:wxh" boxes, "I:name"
    // images, "X:x" pen moves and "." for the end, separated by blanks.
    std::string records(const G2::RichTextDocument& document) const;

    ResourceTree resources;
    std::deque<std::vector<uint16_t>> markups;
};

} // namespace RichTextFixture
