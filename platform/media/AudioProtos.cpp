/*
 * Declares the "AudioClip" and "Music" data prototypes with the same class and item flags. Each
 * binds "file" through the object's setPath and getPath and "volume" to m_volume, and clips also
 * bind "max". fileAttributeHint reads one key from the render settings of a prototype's "file"
 * controller.
 */
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "foundation/Properties.h"
#include "platform/ResourcePrototype.h"
#include "platform/media/AudioClipProto.h"
#include "platform/media/SongProto.h"

namespace G2 {

namespace {

constexpr uint32_t kAudioClassFlags = 2;
constexpr uint32_t kAudioItemFlags = 0x1f;
constexpr uint32_t kFileEntryFlags = 1;

} // namespace

// Answers "" when there is no "file" attribute, its controller is null or key is null.
const char* fileAttributeHint(const TollbeckScript::Prototype& prototype, const char* key)
{
    const int32_t i = prototype.findAttribute("file");
    const TollbeckScript::AttributeController* controller = i >= 0 ? prototype.attributeController(i) : nullptr;
    if (!controller || !key)
        return "";
    return controller->render().getString(key, "");
}

AudioClip::Proto::Proto()
    : PathObjectProto("AudioClip", &TKAL::resourcePrototype(), kAudioClassFlags, ":audio")
{
}

void AudioClip::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Static, so each controller exists once and stays valid for the address addAttribute keeps.
    static AC_Method_Scalar<&AudioClip::setPath, &AudioClip::getPath> file(
        "File", "filter=\"Audio chunk (*.wav *.ogg *.voc)\"; title=\"Archivo de audio\"");
    static AC_Member_Scalar<&AudioClip::m_volume> volume("Number");
    static AC_Member_Scalar<&AudioClip::m_max> max("Number");
    addItemFlags(kAudioItemFlags);
    // Only the file entry carries kFileEntryFlags.
    addAttribute("file", &file, kFileEntryFlags, nullptr);
    addAttribute("volume", &volume, 0, nullptr);
    addAttribute("max", &max, 0, nullptr);
}

void AudioClip::Proto::collectFiles(TollbeckScript::Item& item, std::vector<std::string>& out)
{
    // Items without a clip add nothing; a clip with an empty path adds an empty string.
    if (AudioClip* clip = objectOf(item))
        out.push_back(clip->getPath());
}

// Unlike AudioClip, Music has no parent prototype.
Song::Proto::Proto() : PathObjectProto("Music", nullptr, kAudioClassFlags, ":music") {}

void Song::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Method_Scalar<&Song::setPath, &Song::getPath> file(
        "File", "filter=\"Music file (*.wav *.ogg *.mp3 *.mid *.dat)\"; title=\"Archivo de musica\"");
    static AC_Member_Scalar<&Song::m_volume> volume("Number");
    addItemFlags(kAudioItemFlags);
    addAttribute("file", &file, kFileEntryFlags, nullptr);
    addAttribute("volume", &volume, 0, nullptr);
}

} // namespace G2
