#pragma once
// A piece of music described in data: a music file and its volume.

#include <string>

#include "script/Scriptable.h"

namespace TKAL {
struct MusicHandle;
}

namespace G2 {

// Answers the "Scriptable" tag. Owns its loaded music, which it frees
// through the audio device; the music is read through the file domains, like
// samples, for as long as it lives. Main thread only.
class Song : public TollbeckScript::Scriptable {
public:
    // The data prototype "Music" (SongProto.h).
    class Proto;

    Song() = default;
    // Frees the loaded music.
    ~Song() override;

    // Stores the path; with a usable device frees the old music and loads
    // the new file at once (none when it does not load). The file is read
    // with '\' taken as '/', a relative path below the global resource
    // cache's base folder.
    void setPath(const char* path);
    const char* getPath() const { return m_path.c_str(); }
    // Gives the loaded music back to the device and forgets it.
    void freeMusic();
    // Starts the music with `loops` as the device reads them and no fade-in,
    // loading it first when needed; nothing without a device, for an empty
    // path or when the file does not load (the next play tries again). The
    // device's music volume becomes this song's volume times the master one.
    void play(int loops);
    bool isLoaded() const { return m_music != nullptr; }

    float m_volume = 1.0f;

private:
    TKAL::MusicHandle* m_music = nullptr;
    std::string m_path;
};

} // namespace G2
