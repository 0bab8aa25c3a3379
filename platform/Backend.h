#pragma once
// The platform's back end as the game starts it: the process's display, the
// resource loaders and the back end's own types, reached through these
// factories so that the game never names the back end itself.

#include <memory>
#include <string>

class Loader;

namespace TollbeckScript {
class Prototype;
}

namespace TKAL {

class Display;

// The process's display: made at the first call (a window driver and the
// display over it), the same object afterwards; never null. It lives until
// exit and is not the caller's. Main thread only.
Display* processDisplay();

// Why no one would see the game's window, for a person: SDL found no display
// to reach and took a video driver that shows nothing, which the player did
// not choose (UnseenDisplay.h). "" when the window can be seen. After
// SDL_Init, before the first window; main thread.
std::string unseenDisplay();

// The loaders of the back end, each registered when made and unregistered
// when destroyed; the owner keeps them until the resource cache holds
// nothing of theirs. The image loader needs the window (textures are
// uploaded at once) and the sound loader the mixer.
std::unique_ptr<Loader> makeImageLoader();      // "Surface" from ".png"
std::unique_ptr<Loader> makeSoundLoader();      // "AudioChunk" from ".wav", ".ogg", ".voc"
std::unique_ptr<Loader> makeFontMetricLoader(); // "GL_PMFont::Metric4" from ".fm4"

// The type tags of the drawing interfaces and of the back end's images,
// fonts and frames, parents first. Later calls do nothing new.
void registerBackendTypeTags();

// The data prototypes of the back end's classes, registered by the caller:
// "Font" (parent "Resource") and the nine-patch frame "SmartFrame" (parent
// "Frame"). Both live until exit.
TollbeckScript::Prototype& fontPrototype();
TollbeckScript::Prototype& ninePatchFramePrototype();

} // namespace TKAL
