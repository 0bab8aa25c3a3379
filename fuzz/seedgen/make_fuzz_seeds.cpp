// Writes the starting inputs of the fuzz targets whose readers check a
// signature, a header or a checksum that random bytes never pass: each seed
// is made by the project's own writers (the tests' PNG encoder, the chunk,
// DES, zlib and package writers) or taken from what the sample-data tools
// wrote (wavgen's sounds, fontgen's atlas and metric), in the framing its
// target expects.
//
//   make_fuzz_seeds <folder> <media>    writes <folder>/<target>/<seed>;
//                                       <media> holds the tools' output

#include "engine/maps/ShapeMapLayer.h"
#include "foundation/ChunksIO.h"
#include "foundation/DesIO.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/PackageWriter.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"
#include "foundation/ZipCodecs.h"
#include "game/Body2DCharacter.h"
#include "tests/support/PngWriter.h"
#include "tests/support/WavBytes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_folder;
int g_written = 0;
bool g_failed = false;

Bytes bytesOf(SBufIO& io)
{
    return Bytes(io.data(), io.data() + io.size());
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// `head` followed by `body`: the framing bytes a target reads first.
Bytes framed(Bytes head, const Bytes& body)
{
    head.insert(head.end(), body.begin(), body.end());
    return head;
}

void put(const char* target, const std::string& name, const Bytes& bytes)
{
    const std::string dir = g_folder + "/" + target;
    ::mkdir(dir.c_str(), 0777);
    const std::string path = dir + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
        g_failed = true;
    } else {
        ++g_written;
    }
    if (file)
        std::fclose(file);
}

// Text with long runs and some noise, so compressors have work of both kinds.
std::string sampleText(size_t n, uint32_t seed)
{
    std::string out(n, ' ');
    uint32_t state = seed;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        out[i] = i % 9 == 0 ? static_cast<char>(state >> 24) : static_cast<char>('a' + (i / 11) % 26);
    }
    return out;
}

void pngSeeds()
{
    struct Kind {
        const char* name;
        int colorType;
        std::vector<int> depths;
    };
    const Kind kinds[] = {
        {"gray", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
        {"rgb", PNG_COLOR_TYPE_RGB, {8, 16}},
        {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
        {"grayalpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    for (const Kind& kind : kinds) {
        for (int depth : kind.depths) {
            for (bool interlaced : {false, true}) {
                PngPicture picture = makePngPicture(7, 5, depth, kind.colorType, [depth](int x, int y) {
                    // Palette indices stay below the palette's size.
                    return depth < 8 ? (x * 37 + y * 11) & 0xFF : (x * 29 + y * 53) & 0xFF;
                });
                picture.interlaced = interlaced;
                if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
                    for (int i = 0; i < (1 << depth); ++i)
                        picture.palette.push_back(png_color{png_byte(i), png_byte(255 - i), png_byte(i * 7)});
                }
                const Bytes png = encodePng(picture);
                if (png.empty()) {
                    std::fprintf(stderr, "make_fuzz_seeds: libpng refused %s %d\n", kind.name, depth);
                    g_failed = true;
                    continue;
                }
                put("png_decoder", std::string(kind.name) + std::to_string(depth) + (interlaced ? "i" : "") + ".png",
                    png);
            }
        }
    }
}

// The whole file, or nothing (reported) when it cannot be read.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot read %s\n", path.c_str());
        g_failed = true;
        return {};
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in `folder` that end with `suffix`.
std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

void soundSeeds(const std::string& media)
{
    const std::vector<std::string> sounds = filesEndingWith(media, ".wav");
    if (sounds.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: no sounds in %s\n", media.c_str());
        g_failed = true;
    }
    for (const std::string& name : sounds) {
        const Bytes wav = readFile(media + "/" + name);
        put("sound_sample", name, wav);
        put("music_stream", name, wav);
    }
    // A header that claims more data than the file holds.
    put("sound_sample", "claims_more.wav", bytesOf(squareWaveWav(32, 4096)));
    put("sound_sample", "headless_claims_more.wav", bytesOf(squareWaveWav(32, 4096).substr(8)));
    put("music_stream", "damaged_format_tag.wav", bytesOf(damagedFormatTagWav()));
    // Frames that disagree with the sound: the sample reader copied past its buffer.
    put("sound_sample", "frames_mismatch.wav", bytesOf(framesMismatchWav()));
    for (const auto& [name, bytes] : musicReaderTraps())
        put("music_stream", name, bytesOf(bytes));
}

void fontSeeds(const std::string& media)
{
    put("png_decoder", "font.png", readFile(media + "/font.png"));
    const Bytes metric = readFile(media + "/font.fm4");
    const std::string texts[] = {"Hola mundo, otra vez", "\xBFQu\xE9 a\xF1o?", "caf\xC3\xA9 au lait", "x", ""};
    int n = 0;
    for (const std::string& text : texts) {
        for (uint8_t limit : {uint8_t(0), uint8_t(6), uint8_t(40)}) {
            Bytes head{uint8_t(text.size()), limit, uint8_t(n % 4)};
            head.insert(head.end(), text.begin(), text.end());
            put("font_metric", "metric" + std::to_string(n++), framed(head, metric));
        }
    }
}

void chunkSeeds()
{
    using StoreFactory = BasicTypeFactory<MappedTreeStore, MappedTreeStore::TYPE_ID, AbstractTree::interfaces>;
    StoreFactory factory;
    auto scalar = [](TypeWord type, int64_t v) {
        AttributeValue value(type);
        value.put(v);
        return value;
    };
    SBufIO out;
    ChunksWriter writer(&out);
    writer.writeValue(VALUE_INT, 1, scalar(VALUE_INT, 42));
    writer.writeValue(VALUE_SHORT, 0, scalar(VALUE_SHORT, -7));
    writer.writeValue(VALUE_INT64, 3, scalar(VALUE_INT64, int64_t(1) << 40));
    AttributeValue real(VALUE_DOUBLE);
    real.put(1.5);
    writer.writeValue(VALUE_DOUBLE, 4, real);
    AttributeValue text(VALUE_STRING);
    text.putText("una etiqueta");
    writer.writeValue(CHUNK_TAG_TEXT, 5, text);

    // A store holding a nested store.
    auto* store = new MappedTreeStore;
    store->setEntry(0, VALUE_INT, scalar(VALUE_INT, 9));
    store->setEntry(2, VALUE_STRING, text);
    auto* inner = new MappedTreeStore;
    inner->setEntry(7, VALUE_FLOAT, scalar(VALUE_FLOAT, 0x3F800000));
    AttributeValue nested;
    nested.putPointer(inner);
    store->setEntry(3, MappedTreeStore::TYPE_ID, nested);
    AttributeValue whole;
    whole.putPointer(store);
    writer.writeValue(MappedTreeStore::TYPE_ID, 6, whole);
    TypeFactory::destroyObject(store, MappedTreeStore::TYPE_ID);

    // An open chunk around a value, closed by its length.
    writer.beginChunk(0x70, 9);
    writer.writeValue(VALUE_UINT, 0, scalar(VALUE_UINT, 0xFFFFFFFF));
    writer.endChunk();
    put("chunk_reader", "values.chunks", bytesOf(out));
}

void desSeeds()
{
    static const uint8_t kTestKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1}; // the target's key
    for (size_t size : {size_t(0), size_t(7), size_t(8), size_t(300), size_t(70000)}) {
        const std::string plain = sampleText(size, 5);
        SBufIO out;
        {
            O_DES_IO des(&out, kTestKey);
            if (!plain.empty())
                des.write(plain.data(), int32_t(plain.size()));
            des.finish();
        }
        put("des_container", "des" + std::to_string(size), framed({uint8_t(size % 7)}, bytesOf(out)));
    }
}

void zipSeeds()
{
    for (size_t size : {size_t(0), size_t(100), size_t(20000)}) {
        const std::string plain = sampleText(size, 9);
        SBufIO z;
        {
            OZZipIO writer(&z, 0);
            writer.write(plain.data(), int32_t(plain.size()));
        }
        SBufIO r;
        {
            ORZipIO writer(&r, plain.size());
            writer.write(plain.data(), int32_t(plain.size()));
        }
        const std::string n = std::to_string(size);
        // Even first bytes decode what follows; odd ones encode it first.
        put("zip_decoder_z", "stream" + n, framed({0, uint8_t(size % 251), 3}, bytesOf(z)));
        put("zip_decoder_z", "plain" + n, framed({1, 0, uint8_t(size % 13)}, bytesOf(plain)));
        put("zip_decoder_r", "stream" + n, framed({0}, bytesOf(r)));
        put("zip_decoder_r", "plain" + n, framed({1}, bytesOf(plain)));
    }
}

void packageSeeds()
{
    registerZipCodecs();
    VFS::PackageWriter writer;
    bool ok = writer.addBytes("readme.txt", "hola", 0) && writer.addBytes("data/big.txt", sampleText(5000, 2), 'z') &&
              writer.addBytes("data/twice.bin", sampleText(3000, 3), 'z' | ('r' << 8)) &&
              writer.addBytes("data/deep/.dot", "oculto", 0) && writer.addDirectory("empty");
    SBufIO out;
    if (!ok || !writer.write(out)) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", writer.error().c_str());
        g_failed = true;
        return;
    }
    // An even first byte reads the rest as a package.
    put("package_index", "package.vfs", framed({0, 0, 0}, bytesOf(out)));
    // An odd one packs the lines of the rest, then flips the byte bytes 1-2 name.
    put("package_index", "lines", framed({1, 0xFF, 0xFF}, bytesOf(std::string("a/b\nc\nd/e/f\n.g"))));
}

} // namespace

// Body character shapes: every kind, sensor bits, a polygon that has no
// area and one that normalisation shortens.
void characterShapeSeeds()
{
    G2::ShapeMapLayer layer;
    layer.addShape(makeCircleShape(0, -4, 12));
    ShapePtr feet = makeBoxShape(-5, 8, 5, 14);
    feet->kindBits |= SHAPE_WATER;
    layer.addShape(std::move(feet));
    const ShapePoint triangle[3] = {{-10, 0}, {10, 0}, {0, -20}};
    layer.addShape(makePolygonShape(triangle, 3));
    const std::string bytes = characterShapesBytes(layer);
    put("character_shapes", "three.shapes", Bytes(bytes.begin(), bytes.end()));

    G2::ShapeMapLayer flat;
    const ShapePoint line[4] = {{0, 0}, {10, 0}, {10, 0}, {20, 0}};
    flat.addShape(makePolygonShape(line, 4));
    flat.addShape(makeBoxShape(3, 3, 3, 9));
    const std::string flatBytes = characterShapesBytes(flat);
    put("character_shapes", "flat.shapes", Bytes(flatBytes.begin(), flatBytes.end()));
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder> <media>\n");
        return 2;
    }
    g_folder = argv[1];
    const std::string media = argv[2];
    ::mkdir(g_folder.c_str(), 0777);
    pngSeeds();
    soundSeeds(media);
    fontSeeds(media);
    chunkSeeds();
    desSeeds();
    zipSeeds();
    packageSeeds();
    characterShapeSeeds();
    std::printf("%d seeds written into %s\n", g_written, g_folder.c_str());
    return g_failed ? 1 : 0;
}
