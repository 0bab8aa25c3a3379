#pragma once
// Prototype "Font": data items that each own a GL_PMFont.

#include <string>
#include <vector>

#include "platform/gl/GL_PMFont.h"
#include "script/ObjectPrototype.h"

// Parent "Resource", class flags 2; items get the flags 0x15. Attributes
// "file" (the metric path), "scale" and "v_ext". Items own a new, empty font;
// destroying one deletes the font, while its texture and metric stay cached.
class GL_PMFont::Proto : public TollbeckScript::ObjectPrototypeOf<GL_PMFont> {
public:
    Proto();

    void declareAttributes() override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    // The named parameter of the "file" editor description; "" when absent.
    const char* fileHint(const char* key) const override;
    // Sets the font's path; always true.
    bool loadFile(TollbeckScript::Item& item, const char* path) override;
    // The bitmap (the path with "png" in place of its last 3 characters),
    // then the metric path.
    void collectFiles(TollbeckScript::Item& item, std::vector<std::string>& out) override;
};
