// Writes the game's resource list from its sources: the fragments of item
// text given in order, with two kinds of placeholder filled in.
//
//   rcgen <output.rc> <texts.properties> <fragment>...
//
//   @text(key)     the texts of `key` in every language, as the quoted
//                  value a multi-language attribute ("ltext", "ltitle")
//                  reads; the texts file holds one block per key with one
//                  child per language code, and every key must have the
//                  texts of every language the file uses.
//   @shapes(file)  the collision shapes of a body character as the quoted
//                  hexadecimal of one shape-layer chunk (0x3EA00); the file,
//                  beside the fragment, describes one layer in the map
//                  tool's language ("layer shape" and its shapes).
//
// The result must parse as properties text, or nothing is written.

#include "engine/maps/MapTypes.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/ChunksIO.h"
#include "foundation/DesCipher.h"
#include "foundation/LangText.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "map_description.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError("cannot read '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A properties value in double quotes; the parser takes the character after
// a backslash literally.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The texts file: key -> (language code -> UTF-8 text).
class Texts {
public:
    explicit Texts(const std::string& path)
    {
        const std::string text = readFile(path);
        Properties tree;
        try {
            tree.readText(text.c_str());
        } catch (const PropertiesParser::Error& e) {
            throw SourceError(path + ": " + e.what());
        }
        std::set<std::string> languages;
        for (const Property& key : tree.children()) {
            if (key.children().empty())
                throw SourceError(path + ": '" + key.name() + "' has no texts");
            for (const Property& language : key.children())
                languages.insert(language.name());
        }
        for (const Property& key : tree.children()) {
            for (const std::string& language : languages)
                if (!key.find(language.c_str()))
                    throw SourceError(path + ": '" + key.name() + "' has no '" + language + "' text");
            LangText lang;
            lang.setFromProperty(key);
            m_values[key.name()] = quoted(lang.toText());
        }
    }

    const std::string& value(const std::string& key) const
    {
        auto found = m_values.find(key);
        if (found == m_values.end())
            throw SourceError("no text '" + key + "'");
        return found->second;
    }

private:
    std::map<std::string, std::string> m_values;
};

std::string hexOf(const uint8_t* bytes, int32_t n)
{
    std::string out(size_t(hexTextSize(n)), '\0');
    out.resize(size_t(bytesToHex(&out[0], bytes, n)));
    return out;
}

std::string shapesValue(const std::string& path)
{
    std::istringstream in(readFile(path));
    maptext::MapBuilder builder;
    try {
        maptext::buildMap(in, builder);
    } catch (const maptext::DescriptionError& e) {
        throw SourceError(path + ": " + e.what());
    }
    G2::MapStack& map = builder.map();
    auto* layer = map.layerCount() == 1 ? TollbeckScript::tagCast<G2::ShapeMapLayer>(map.layerAt(0)) : nullptr;
    if (!layer)
        throw SourceError(path + ": a character's shapes are one shape layer");
    SBufIO bytes;
    {
        ChunksWriter chunks(&bytes);
        if (!chunks.beginChunk(G2::SHAPE_LAYER_TYPE_ID, 0) || !layer->write(chunks) || chunks.endChunk() != 0 ||
            !chunks.isOpen())
            throw SourceError(path + ": the shapes could not be written");
    }
    return quoted(hexOf(bytes.data(), int32_t(bytes.size())));
}

// Replaces every @name(argument) of the fragment.
std::string expand(const std::string& fragment, const std::string& folder, const Texts& texts)
{
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t mark = fragment.find('@', at);
        if (mark == std::string::npos) {
            out.append(fragment, at, std::string::npos);
            return out;
        }
        out.append(fragment, at, mark - at);
        const size_t open = fragment.find('(', mark);
        const size_t close = open == std::string::npos ? open : fragment.find(')', open);
        const std::string name = open == std::string::npos ? "" : fragment.substr(mark + 1, open - mark - 1);
        if (close == std::string::npos || (name != "text" && name != "shapes")) {
            // Not a placeholder: item paths may hold '@' in quotes.
            out += '@';
            at = mark + 1;
            continue;
        }
        const std::string argument = fragment.substr(open + 1, close - open - 1);
        out += name == "text" ? texts.value(argument) : shapesValue(folder + "/" + argument);
        at = close + 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: rcgen <output.rc> <texts.properties> <fragment>...\n");
        return 2;
    }
    G2::registerMapTypes();
    std::string result;
    try {
        const Texts texts(argv[2]);
        for (int i = 3; i < argc; ++i) {
            result += "# ---- " + std::string(argv[i]).substr(std::string(argv[i]).rfind('/') + 1) + "\n";
            result += expand(readFile(argv[i]), folderOf(argv[i]), texts);
            result += "\n";
        }
        Properties check;
        check.readText(result.c_str());
    } catch (const SourceError& e) {
        std::fprintf(stderr, "rcgen: %s\n", e.what());
        return 1;
    } catch (const PropertiesParser::Error& e) {
        std::fprintf(stderr, "rcgen: the resource list does not parse: %s\n", e.what());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    if (!(out << result) || !out.flush()) {
        std::fprintf(stderr, "rcgen: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
