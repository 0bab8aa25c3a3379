#pragma once
// Prototype "Music": data items that each own a Song.

#include "platform/media/PathObjectProto.h"
#include "platform/media/Song.h"

namespace G2 {

// No parent, class flags 2; items get the flags 0x1f. Attributes "file"
// and "volume". Deleting a song frees its music; it lists no files.
class Song::Proto : public PathObjectProto<Song> {
public:
    Proto();

    void declareAttributes() override;
};

} // namespace G2
