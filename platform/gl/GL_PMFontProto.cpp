/*
 * Describes the "Font" prototype to the script layer. Its attributes bind "file" to the font's
 * setPath/getPath pair, and bind "scale" and "v_ext" straight to GL_Font fields. Its file hooks
 * route editor loads to setPath and list the files an item depends on. Each hook reaches the font
 * through fontOf and does nothing when that gives no font.
 */
#include "platform/gl/GL_PMFontProto.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Method_Scalar.h"
#include "foundation/Properties.h"
#include "platform/ResourcePrototype.h"
#include "script/Item.h"

namespace {

constexpr uint32_t kFontClassFlags = 2;
constexpr uint32_t kFontItemFlags = 0x15;

// Every hook below treats a null result as an item without a font and leaves it alone.
GL_PMFont* fontOf(TollbeckScript::Item& item)
{
    return TollbeckScript::tagCast<GL_PMFont>(item.object());
}

} // namespace

GL_PMFont::Proto::Proto() : ObjectPrototypeOf("Font", &TKAL::resourcePrototype(), kFontClassFlags) {}

void GL_PMFont::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // The attribute objects are function statics: they are built on the first call and shared by
    // every Font item.
    static AC_Method_Scalar<&GL_PMFont::setPath, &GL_PMFont::getPath> file(
        "File", "filter=\"Font metric (*.fm4)\"; title=\"Archivo de font\"");
    static AC_Member_Vector<&GL_Font::m_scale> scale("Vector");
    static AC_Member_Scalar<&GL_Font::m_v_ext> vExt("Number");
    addItemFlags(kFontItemFlags);
    addAttribute("file", &file, 0, nullptr);
    addAttribute("scale", &scale, 0, nullptr);
    addAttribute("v_ext", &vExt, 0, nullptr);
}

const char* GL_PMFont::Proto::editorIcon(const TollbeckScript::Item*) const
{
    return ":font";
}

const char* GL_PMFont::Proto::fileHint(const char* key) const
{
    // The hint comes from the "file" attribute's editor description; for example, key "filter"
    // gives "Font metric (*.fm4)".
    const int32_t i = findAttribute("file");
    const TollbeckScript::AttributeController* controller = i >= 0 ? attributeController(i) : nullptr;
    if (!controller || !key)
        return "";
    return controller->render().getString(key, "");
}

bool GL_PMFont::Proto::loadFile(TollbeckScript::Item& item, const char* path)
{
    if (GL_PMFont* font = fontOf(item))
        font->setPath(path);
    return true;
}

void GL_PMFont::Proto::collectFiles(TollbeckScript::Item& item, std::vector<std::string>& out)
{
    GL_PMFont* font = fontOf(item);
    if (!font)
        return;
    const std::string path = font->getPath();
    // For example, "fonts/a.fm4" gives "fonts/a.png" and then itself; a path shorter than 3
    // characters adds only itself.
    if (path.size() >= 3)
        out.push_back(path.substr(0, path.size() - 3) + "png");
    out.push_back(path);
}
