#pragma once
// Registration of the map classes that data and map files name.

namespace G2 {

// The tags "MapLayer", "MapStack", "ImageMapLayer", "ActorMapLayer",
// "ShapeMapLayer", "ZoneMapLayer" and "PathMapLayer", in that order.
void registerMapTypeTags();

// The tags, then the chunk-type factories of the map file (the stack 435200,
// the layers 0x3EE00, 0x3EB00, 0x3EA00, 0x3EC00 and the zone shapes 0x3ED00,
// all counting as interface 1000; and the property store 544 unless a
// factory is registered for it already), then the prototypes "MapLayer",
// "MapStack", "ImageMapLayer", "ActorMapLayer", "ShapeMapLayer",
// "PathMapLayer". The game's type registration calls it once; later calls
// do nothing new.
void registerMapTypes();

} // namespace G2
