#pragma once
// What of the game's data could not be read, named for the player.

#include <string>
#include <vector>

class RCacheStatic;

namespace TollbeckScript {
class Item;
}

// A datum of the game's data that could not be read.
struct Unreadable {
    // What it is, named for the player: "the sound 'sounds/blip.wav'".
    std::string what;
    // The game cannot go on without it.
    bool needed;
};

// Every map, font, picture, sound and music below `root` that could not be
// read, the pictures and sounds as `cache` failed them; sounds and music
// only when the audio device is open (without one none is loaded). Main
// thread only, once the data is loaded.
std::vector<Unreadable> unreadableData(TollbeckScript::Item& root, const RCacheStatic& cache);
