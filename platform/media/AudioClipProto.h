#pragma once
// Prototype "AudioClip": data items that each own an AudioClip.

#include <string>
#include <vector>

#include "platform/media/AudioClip.h"
#include "platform/media/PathObjectProto.h"

namespace G2 {

// Parent "Resource", class flags 2; items get the flags 0x1f. Attributes
// "file", "volume" and "max". Deleting a clip leaves its sample cached.
class AudioClip::Proto : public PathObjectProto<AudioClip> {
public:
    Proto();

    void declareAttributes() override;
    // Appends the clip's path.
    void collectFiles(TollbeckScript::Item& item, std::vector<std::string>& out) override;
};

} // namespace G2
