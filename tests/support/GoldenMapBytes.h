#pragma once
// A level map file (".mst") written out byte by byte as hexadecimal text, so
// that the map reader, the map writer and the map tool cannot share a
// mistake. The same map as a map tool description is kGoldenMapDescription.

inline const char* const kGoldenMap =
    // Root chunk: the map stack 0x6A400, 274 bytes.
    "00A40600 12010000"
    // uid low 0x01ABCDEF, high 0x5F5E1000; flags word 0; seed 99.
    "EFCDAB01 00105E5F 00000000 63000000"
    // Origin (10, -20, 3); limits (0, 0, 0) to (2000, 1000, 500); 4 layers.
    "0A00 ECFF 0300  0000 0000 0000  D007 E803 F401  0400"
    // Property store 544, 16 bytes: int (3) with id flag, key 7, value 42.
    "20020000 10000000  0B000000 08000000 07000000 2A000000"
    // Image layer 0x3EE00, 54 bytes: version 2, origin (5, 6), Z 1, 1 element.
    "00EE0300 36000000  02000000 0500 0600 0100 01000000"
    //   (100, 200), id 0x1234, flags 2, tint 0x80FF0000, veil 0,
    //   scale (1, 2), angle 0.5 turns, tile (0, 0).
    "6400 C800 34120000 02000000 0000FF80 00000000"
    "0000803F 00000040 0000003F 00000000 00000000"
    // Actor layer 0x3EB00, 34 bytes: version 2, origin (1, 2), Z 2, 1 entry:
    //   (300, 400), character id 77, label 3, easy only, scenes 5.
    "00EB0300 22000000  02000000 0100 0200 0200 01000000"
    "2C01 9001 4D000000 03000000 00000010 05000000"
    // Shape layer 0x3EA00, 50 bytes: version 1, origin (0, 0), 2 shapes.
    "00EA0300 32000000  01000000 0000 0000 02000000"
    //   Sensor circle: friction 191, restitution 0, density 25, map flags 4,
    //   label 3, centre (50, 60), radius 8.
    "09 BF 00 19 0400 0000 03000000 3200 3C00 0800"
    //   Box: friction 128, restitution 64, (0, 300) to (2000, 320).
    "03 80 40 00 0000 0000 00000000 0000 2C01 D007 4001"
    // Path layer 0x3EC00, 44 bytes: version 0, origin (0, 0), 2 nodes.
    "00EC0300 2C000000  00000000 0000 0000 02000000"
    //   Node 0: flags 1 at (10, 20) linked to 1; node 1 at (30, 20) linked to 0.
    "01000000 0A00 1400 0100 FFFF FFFF FFFF"
    "00000000 1E00 1400 0000 FFFF FFFF FFFF";

inline const char* const kGoldenMapDescription =
    "map uid=5F5E100001ABCDEF seed=99 origin=10,-20,3 limits=0,0,2000,1000\n"
    "property 7 int 42\n"
    "layer image origin=5,6\n"
    "  element 100 200 image=0x1234 flags=2 tint=0x80FF0000 scale=1,2 angle=0.5\n"
    "layer actor origin=1,2\n"
    "  entry 300 400 character=77 label=3 flags=0x10000000 scenes=5\n"
    "layer shape\n"
    "  circle 50 60 8 bits=0x08 density=25 mapflags=4 label=3\n"
    "  box 0 300 2000 320 friction=128 restitution=64\n"
    "layer path\n"
    "  node 10 20 flags=1\n"
    "  node 30 20\n"
    "  link 0 1\n";
