#pragma once
// Prototype of text-chunk items, whose object holds one text per language.

#include "script/ObjectPrototype.h"
#include "script/TextChunk.h"

namespace TollbeckScript {

class AttributeController;

// The controllers of a text chunk's attributes, which bind the chunk's
// accessors through templates of the layer above (the binding library's
// `textChunkControllers`). Not owned; they outlive every prototype given them.
struct TextChunkControllers {
    // "text": the current language's text.
    AttributeController& text;
    // "ltext": every language as properties text.
    AttributeController& languages;
};

// Declares "text" (the current language, not saved) and "ltext" (every
// language as properties text). Translation export and import work with the
// flag 0 only.
class TextChunkProto : public ObjectPrototypeOf<TextChunk> {
public:
    TextChunkProto(const char* name, const TextChunkControllers& controllers);

    const char* editorIcon(const Item* item) const override;
    void declareAttributes() override;
    std::unique_ptr<Properties> exportTexts(Item& item, int32_t flag) override;
    void importTexts(Item& item, int32_t flag, const Property& node) override;

private:
    TextChunkControllers m_controllers;
};

} // namespace TollbeckScript
