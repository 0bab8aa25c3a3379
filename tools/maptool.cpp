// Writes level map files (".mst") from a small text description and dumps
// one as that text again.
//
//   maptool write <description> <map.mst>
//   maptool dump <map.mst>
//
// A description has one statement per line; '#' starts a comment, numbers
// are decimal or 0x hexadecimal, options are name=value (lists joined by ',').
// A quoted word keeps its blanks and reads the escapes \\ \" \n \r \t and
// \xHH. Floating-point numbers may be inf, -inf or a NaN with its bits,
// nan(0x<mantissa>) with an optional '-'.
//
//   map uid=<16 hex digits> seed=<n> origin=<x,y,z> limits=<x0,y0,x1,y1> limits_z=<z0,z1>
//   property <key> <type> <value>
//     type: int, uint, float, string, char, short, int64, double, byte,
//     ushort, uint64, bool, or a type word as a number; ref (or a type word
//     of its class) takes no value
//   property <key> store            a nested store: property statements, then
//     ...                           'end'
//   end
//   property <key> layer <kind> ... a layer held by the store: its options
//     ...                           and items as for 'layer' (and z=<n>, the
//   end                             Z of its record), then 'end'
//   property <key> map ...          a map held by the store: the options of
//     ...                           'map', its properties and layers, then 'end'
//   end
//   layer image|actor|shape|zone|path [origin=<x,y>] [scroll=<fx,fy>]
//     element <x> <y> image=<item id> [flags=] [tint=] [veil=] [scale=<sx,sy>] [angle=<turns>] [tile=<tx,ty>]
//     entry <x> <y> character=<item id> [label=] [flags=] [scenes=]
//     circle <cx> <cy> <r> [bits=] [friction=] [restitution=] [density=] [mapflags=] [reserved=] [label=]
//     box <x0> <y0> <x1> <y1> [the same options]
//     polygon <x,y> <x,y> <x,y> ... [the same options]
//     node <x> <y> [flags=] [links=<a,b,c,d>]   the link slots as they stand,
//                                               '-' for an empty one
//     link <a> <b>                              links both nodes, each in its
//                                               first empty slot
//
// Image and character ids are those of the image items in the game's data;
// the tool keeps them as they are. A dump is a description of the same map:
// written again, it gives the bytes that the map gives when it is loaded and
// saved. Without a uid the map gets a fixed one, so that the same
// description always gives the same bytes. The description compiler is
// map_description.h, the dump map_describe.h.

#include "engine/maps/MapTypes.h"
#include "map_describe.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: maptool write <description> <map.mst>\n"
                 "       maptool dump <map.mst>\n");
    return 2;
}

int dump(const char* path)
{
    std::unique_ptr<G2::MapStack> map = G2::MapStack::loadFile(path);
    if (!map) {
        std::fprintf(stderr, "maptool: '%s' is not a readable map\n", path);
        return 1;
    }
    std::ostringstream out;
    try {
        maptext::MapDescriber(out).describe(*map);
    } catch (const maptext::DescriptionError& e) {
        std::fprintf(stderr, "maptool: '%s': %s\n", path, e.what());
        return 1;
    }
    std::fputs(out.str().c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    G2::registerMapTypes();
    const std::string command = argv[1];
    if (command == "write" && argc == 4) {
        std::ifstream in(argv[2]);
        if (!in) {
            std::fprintf(stderr, "maptool: cannot read '%s'\n", argv[2]);
            return 1;
        }
        std::string error;
        if (!maptext::writeDescription(in, argv[3], error)) {
            std::fprintf(stderr, "maptool: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "dump" && argc == 3)
        return dump(argv[2]);
    return usage();
}
