// Writes sample level maps for the map file's fuzz target, compiled by the
// map tool's description compiler: every layer kind, every shape kind, every
// kind of property, objects held by the property store and the edges of the
// records.
//
//   map_file_seeds OUTDIR

#include "engine/maps/MapTypes.h"
#include "map_description.h"

#include <cstdio>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

// Each pair is an output file name and the description compiled into it. They cover a map with
// nothing but a uid, a map using every layer kind and shape kind, shapes at coordinate and option
// extremes, a path graph whose links fill slots from both ends, and a map whose properties hold
// every value kind, nested stores, a path layer, an image layer and a whole map.
const char* const kSeeds[][2] = {
    {"empty.mst", "map uid=0000000000000001\n"},
    {"full.mst",
     "map uid=5F5E100001ABCDEF seed=99 origin=10,-20,3 limits=0,0,2000,1000\n"
     "property 7 int 42\n"
     "property 8 string \"nivel\"\n"
     "property 9 float 0.5\n"
     "layer image origin=5,6\n"
     "  element 100 200 image=4660 flags=2 tint=0x80FF0000 scale=1,2 angle=0.5\n"
     "  element -50 10 image=4661 tile=0.5,0.5 scale=3,1\n"
     "layer actor origin=1,2\n"
     "  entry 300 400 character=77 label=3 flags=0x10000000 scenes=0x5\n"
     "  entry 300 400 character=78\n"
     "layer shape\n"
     "  circle 50 60 8 bits=0x08 density=25 mapflags=4 label=3\n"
     "  box 0 300 2000 320 friction=128 restitution=64\n"
     "  polygon 0,0 10,0 10,10 5,15 0,10 bits=0x20\n"
     "layer zone\n"
     "  box 1900 0 2000 300 label=2\n"
     "layer path\n"
     "  node 10 20 flags=1\n"
     "  node 30 20\n"
     "  node 30 40\n"
     "  link 0 1\n"
     "  link 1 2\n"
     "layer image\n"
     "  element 0 0 image=1\n"},
    {"shapes.mst",
     "map\n"
     "layer shape origin=-5,5\n"
     "  polygon 0,0 1,0 1,1 0,1 -1,2 -2,1 -2,0 -1,-1 bits=0x98 label=0xFFFFFFFF\n"
     "  polygon 0,0 100,0 0,100\n"
     "  circle -32768 32767 0 friction=255\n"
     "  box 10 10 -10 -10 bits=0x40\n"},
    {"paths.mst",
     "map seed=-1\n"
     "layer path\n"
     "  node 0 0\n  node 10 0\n  node 0 10\n  node 10 10\n  node 5 5\n"
     "  link 4 0\n  link 4 1\n  link 4 2\n  link 4 3\n  link 0 1\n"},
    {"held.mst",
     "map uid=0123456789ABCDEF limits=0,0,640,480 limits_z=-7,300\n"
     "property 1 char -5\n"
     "property 2 uint64 18446744073709551615\n"
     "property 3 double -0.1\n"
     "property 4 ref\n"
     "property 5 0x1203 9\n"
     "property 6 float -nan(0x401234)\n"
     "property 7 string \"a \\\"quote\\\",\\n a line\\t\\\\ \\x01\"\n"
     "property 8 store\n"
     "  property 1 int 1\n"
     "  property 2 store\n"
     "  end\n"
     "end\n"
     "property 9 layer path\n"
     "  node 0 0 links=1\n"
     "  node 5 5\n"
     "end\n"
     "property 11 layer image origin=1,2 z=7\n"
     "  element 0 0 image=9 flags=0x4 tile=1,1\n"
     "end\n"
     "property 10 map uid=0000000000000002 seed=4\n"
     "  property 1 bool 1\n"
     "  layer image\n"
     "    element 1 2 image=3 scale=nan(0x1),2\n"
     "end\n"
     "layer path\n"
     "  node 0 0 links=-,1,2\n"
     "  node 10 0 links=0,0\n"
     "  node 0 10\n"},
};

// Compiles each seed in table order into folder/name and returns 0 when all are written.
int seeds(const char* folder)
{
    ::mkdir(folder, 0777);
    // Stops at the first seed that fails and returns 1; files written before it are left in place.
    for (const auto& seed : kSeeds) {
        std::istringstream in(seed[1]);
        const std::string output = std::string(folder) + "/" + seed[0];
        std::string error;
        // The name is joined to the folder with '/', so each seed name must be a plain file name.
        if (!maptext::writeDescription(in, output.c_str(), error)) {
            std::fprintf(stderr, "maptool: %s: %s\n", seed[0], error.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the output folder; a wrong count exits with 2, unlike the 1 of a
    // failed seed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: map_file_seeds OUTDIR\n");
        return 2;
    }
    // Runs once, before any description is compiled, as maptool does before it reads or writes a
    // map.
    G2::registerMapTypes();
    return seeds(argv[1]);
}
