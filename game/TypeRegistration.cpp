/*
 * Fills the script engine's registries with every prototype, folder, type tag and family of states
 * and conditions that the game data can name. On its first call registerGameTypes runs the
 * one-time part in a fixed order: type tags, world, file access, the built-in and symbol
 * prototypes, then media, widgets, characters, maps and machine families. Later calls only rebind
 * the parts that read the context, through bindGameContext. Prototypes are function-level statics
 * or are held in static vectors, so they live until exit, and kMachineTypeFamilies is the one list
 * that both the registration and machineTypeFamilies walk.
 */
#include "game/TypeRegistration.h"

#include <memory>

#include "bindings/ScriptItemBindings.h"
#include "engine/ActorMachine.h"
#include "engine/ActorProtos.h"
#include "engine/Camera.h"
#include "engine/ClipImageProto.h"
#include "engine/GlobalSignal.h"
#include "engine/GradientImageItemProto.h"
#include "engine/ImageStore.h"
#include "engine/MovieCharacterProto.h"
#include "engine/SmartMovieProto.h"
#include "engine/SmartTransImageProto.h"
#include "engine/Sprite.h"
#include "engine/TextActor.h"
#include "engine/maps/MapTypes.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/states/ActorActionStates.h"
#include "engine/states/ActorConditions.h"
#include "engine/states/ConditionTimer.h"
#include "engine/states/KeyConditions.h"
#include "engine/states/MovieStates.h"
#include "engine/states/MusicStates.h"
#include "engine/states/SignalStates.h"
#include "engine/states/SpriteStates.h"
#include "engine/states/VariableStates.h"
#include "engine/states/VoidState.h"
#include "foundation/ResourceCache.h"
#include "foundation/VFS.h"
#include "foundation/ZipCodecs.h"
#include "game/Body2DCharacter.h"
#include "game/BodyConditions.h"
#include "game/DemoSession.h"
#include "game/GameContext.h"
#include "game/GameMachine.h"
#include "game/GameState.h"
#include "game/HelpText.h"
#include "game/JointActors.h"
#include "game/JointCharacters.h"
#include "game/JumpStates.h"
#include "game/LevelConditions.h"
#include "game/MotionConditions.h"
#include "game/MovementStates.h"
#include "game/PathStates.h"
#include "game/PlayerItemStates.h"
#include "game/Portals.h"
#include "game/StageLevels.h"
#include "game/UnlockProfile.h"
#include "game/VorlaValues.h"
#include "game/World2D.h"
#include "platform/Backend.h"
#include "platform/LFrame.h"
#include "platform/LFrameProto.h"
#include "platform/ResourcePrototype.h"
#include "platform/StylePrototype.h"
#include "platform/media/AudioClipProto.h"
#include "platform/media/ClipImage.h"
#include "platform/media/GradientImageItem.h"
#include "platform/media/Movie.h"
#include "platform/media/SmartTransImage.h"
#include "platform/media/SongProto.h"
#include "script/AutomatonProto.h"
#include "script/BuiltinConditions.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/MachineTypes.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"
#include "script/SymbolProto.h"
#include "ui/ButtonProto.h"
#include "ui/EditProto.h"
#include "ui/FormaTextWidget.h"
#include "ui/GroupWidgetTypes.h"
#include "ui/ItemRender.h"
#include "ui/ListProtos.h"
#include "ui/ImageWidgetProto.h"
#include "ui/LabelProto.h"
#include "ui/ProgressProto.h"
#include "ui/ScrollProto.h"
#include "ui/SpringWidget.h"
#include "ui/StageWidgetProto.h"
#include "ui/TextWidget.h"
#include "ui/WidgetMachine.h"
#include "ui/WidgetStates.h"
#include "ui/WidgetTypes.h"

using TollbeckScript::FolderProto;
using TollbeckScript::Prototype;

namespace {

// The view names that the movie prototype and the movie states offer; the trailing nullptr ends
// the list for code that walks it without a count.
const char* const kViewNames[] = {"--", "frente", "izquierda", "derecha", "giro-a-izquierda", "giro-a-derecha",
                                  nullptr};

// The state and condition families in the order the game registers them.
const MachineTypeFamily kMachineTypeFamilies[] = {
    {"VoidState", &G2::voidStateRows},
    {"UnlockProfile", &unlockProfileRows},
    {"ActorStates", &G2::actorStateRows},
    {"MovieStates", &G2::movieStateRows},
    {"JumpStates", &jumpStateRows},
    {"MovementStates", &movementStateRows},
    {"PathStates", &pathStateRows},
    {"Portals", &portalRows},
    {"PlayerItemStates", &playerItemStateRows},
    {"ActorActionStates", &G2::actorActionStateRows},
    {"WidgetStates", &G2::widgetStateRows},
    {"SpriteStates", &G2::spriteStateRows},
    {"SignalStates", &G2::signalStateRows},
    {"VariableStates", &G2::variableStateRows},
    {"MusicStates", &G2::musicStateRows},
    {"BuiltinConditions", &TollbeckScript::builtinConditionRows},
    {"TimerCondition", &G2::timerConditionRows},
    {"ActorConditions", &G2::actorConditionRows},
    {"KeyConditions", &G2::keyConditionRows},
    {"BodyConditions", &bodyConditionRows},
    {"LevelConditions", &levelConditionRows},
    {"MotionConditions", &motionConditionRows},
    // Registered earlier: with the help chunks of the media types, with the
    // widget base, and with the game machine of the widget types.
    {"HelpText", &helpConditionRows},
    {"WidgetMachine", &G2::widgetMachineRows},
    {"GameState", &gameStateRows},
};

// A folder prototype named `name` whose items hold `child` items, kept for the
// run.
void registerFolder(const char* child, const char* name, uint32_t itemFlags = 0)
{
    // Each overload keeps its own static vector; through unique_ptr each registered folder keeps
    // its address when the vector grows.
    static std::vector<std::unique_ptr<FolderProto>> folders;
    folders.push_back(std::make_unique<FolderProto>(child, name, itemFlags));
    Prototype::registerPrototype(*folders.back());
}

// Takes a null-terminated list of child names (or null, as for SYMBOLS) instead of a single one,
// and its item flags are always 0.
void registerFolder(const char* const* children, const char* name)
{
    static std::vector<std::unique_ptr<FolderProto>> folders;
    folders.push_back(std::make_unique<FolderProto>(children, name, 0));
    Prototype::registerPrototype(*folders.back());
}

void registerTypeTags()
{
    // registerGameTypes runs this first, before the world is made and before any prototype is
    // registered.
    TollbeckScript::registerScriptableTypeTags();
    TollbeckScript::registerItemTypeTags();
    TollbeckScript::registerAutomatonTypeTags();
    TKAL::registerBackendTypeTags();
    G2::registerLFrameTypeTags();
    G2::registerClipImageTypeTags();
    G2::registerGradientImageItemTypeTags();
    G2::registerSmartTransImageTypeTags();
    G2::registerMovieTypeTags();
    G2::registerImageStoreTypeTags();
    G2::registerMovieCharacterTypeTags();
    G2::registerMapTypeTags();
}

// Stream codecs and file-system drivers that the package and the files of
// the data are read through.
void registerFileAccess()
{
    registerZipCodecs();
    VFS::registerStandardDrivers();
}

// The parts of the registration that read a piece of the game, bound to
// the context of a new run: the same factories and the stage prototype read
// its player and its world from now on, the file lists ask its demo session
// for their rows' texts, and its values table becomes the engine's.
void bindGameContext(GameContext& context)
{
    // Registers every family's rows again with this context and rebinds the values table, the
    // stage prototype and the file rows, the same parts that registerWidgetTypes and
    // registerStatesAndConditions bound during the first call.
    for (const MachineTypeFamily& family : kMachineTypeFamilies)
        TollbeckScript::registerMachineTypes(family.rows(), &context);
    useVorlaValues(context.values());
    G2::registerStageWidget(&context, &catalogueLevels());
    G2::bindFileRowTexts(&context.demo());
}

} // namespace

const MachineTypeFamily* machineTypeFamilies(int32_t& count)
{
    // The count comes from sizeof (25 for the list above), so it follows the array when families
    // are added.
    count = static_cast<int32_t>(sizeof kMachineTypeFamilies / sizeof kMachineTypeFamilies[0]);
    return kMachineTypeFamilies;
}

const char* const* movieViewNames()
{
    return kViewNames;
}

void registerMediaTypes(GameContext& context)
{
    // A function-level static, so the loader is made on the first call only and lives for the run.
    static std::unique_ptr<Loader> fontMetricLoader = TKAL::makeFontMetricLoader();
    Prototype::registerPrototype(TKAL::resourcePrototype());
    static G2::AudioClip::Proto audioClip;
    static G2::Song::Proto music;
    Prototype::registerPrototype(audioClip);
    Prototype::registerPrototype(music);
    // Static so the list outlives this call; nullptr ends it.
    static const char* const kAudios[] = {"AudioClip", "Music", nullptr};
    registerFolder(kAudios, "AUDIOS");
    registerFolder("Font", "FONTS");
    // The help types are registered before the HELPS folder, whose items hold HelpChunk.
    registerHelpTypes(context);
    registerFolder("HelpChunk", "HELPS");
    Prototype::registerPrototype(TKAL::fontPrototype());
    G2::registerImageStorePrototypes();
    registerFolder("Image", "IMAGES", 0x200);
    // Each of these three image prototypes is built once, on the first call, with the display
    // TKAL::processDisplay returns.
    static G2::ClipImage::Proto clipImage(TKAL::processDisplay());
    static G2::GradientImageItem::Proto gradientImage(TKAL::processDisplay());
    static G2::SmartTransImage::Proto transformImage(TKAL::processDisplay());
    Prototype::registerPrototype(clipImage);
    Prototype::registerPrototype(gradientImage);
    Prototype::registerPrototype(transformImage);
    registerFolder("Movie", "MOVIES");
    // kViewNames goes to the movie prototype here and to the movie states in
    // registerStatesAndConditions, so both offer the same list.
    G2::registerMoviePrototype(kViewNames);
}

void registerWidgetTypes(GameContext& context)
{
    // The values table is set before any widget type is registered.
    useVorlaValues(context.values());
    Prototype::registerPrototype(TKAL::stylePrototype());
    Prototype::registerPrototype(TKAL::framePrototype());
    registerFolder("Style", "STYLES");
    static G2::LFrame::Proto lineFrame;
    Prototype::registerPrototype(lineFrame);
    Prototype::registerPrototype(TKAL::ninePatchFramePrototype());
    registerFolder("Widget", "SCREENS");
    // Each family registers its styles with its widgets, the widget base
    // first.
    G2::registerWidgetTypes();
    G2::registerGroupWidgetTypes();
    G2::registerButtonTypes();
    G2::registerLabelTypes();
    G2::registerTextWidgetTypes();
    G2::registerFormaTextWidgetTypes();
    G2::registerImageWidgetTypes();
    G2::registerEditTypes();
    G2::registerScrollTypes();
    G2::registerListTypes();
    // File lists take their rows' texts from this context's demo session; the binding comes right
    // after the list types are registered.
    G2::bindFileRowTexts(&context.demo());
    G2::registerComboBoxTypes();
    G2::registerItemRenderers();
    G2::registerProgressTypes();
    G2::registerSpringWidgetTypes();
    G2::registerStageWidget(&context, &catalogueLevels());
    // The game machine is registered here, among the widget types; its own flag makes any later
    // call do nothing.
    registerGameMachineTypes(context);
    registerFolder("Signal", "SIGNALS", 0x20);
    static G2::GlobalSignal::Proto signal(G2::predefinedSignals());
    Prototype::registerPrototype(signal);
}

void registerCharacterTypes()
{
    G2::registerCharacterPrototypes();
    G2::registerCameraCharacter();
    G2::registerSpriteCharacter();
    registerBodyCharacter();
    registerJointCharacters();
    G2::registerTextCharacters();
    G2::registerParticleTypes();
}

void registerMapLayerTypes()
{
    G2::registerMapTypes();
    registerFolder("MapStack", "STAGES");
}

void registerGameMachineTypes(GameContext& context)
{
    // Only the first call registers; later calls return at once whatever their context, and
    // bindGameContext rebinds the GameState family instead.
    static bool done = false;
    if (done)
        return;
    done = true;
    InitGameAux::staticTypeTag();
    static GameMachineProto machinePrototype;
    Prototype::registerPrototype(machinePrototype);
    TollbeckScript::registerMachineTypes(gameStateRows(), &context);
}

void registerStatesAndConditions(GameContext& context)
{
    registerFolder("WidgetMachine", "CONTROLS");
    G2::registerActorMachinePrototypes();
    // Both descriptors are set before any family below is registered.
    G2::Widget::Machine::setDescriptor(widgetMachineDescriptor());
    G2::Actor::Machine::setActorMachineDescriptor(actorMachineDescriptor());
    // The movie states' prototypes offer these as the options of "movie.view".
    G2::MovieActor::State::Proto::keepViewNames(kViewNames);

    // The families run in the order of kMachineTypeFamilies, each bound to this context.
    for (const MachineTypeFamily& family : kMachineTypeFamilies)
        TollbeckScript::registerMachineTypes(family.rows(), &context);
}

void registerGameTypes(GameContext& context)
{
    static bool done = false;
    // Later calls skip the one-time registration: they make a world only when the context lacks
    // one, then rebind the parts that read the context.
    if (done) {
        if (!context.hasWorld())
            context.makeWorld(G2::defaultImageStore());
        bindGameContext(context);
        return;
    }
    done = true;
    // Type tags come first, then the world from the default image store, before file access and
    // before any prototype is registered.
    registerTypeTags();
    context.makeWorld(G2::defaultImageStore());
    registerFileAccess();
    TollbeckScript::registerBuiltinPrototypes();
    TollbeckScript::bindScriptItems();
    Prototype::registerPrototype(TollbeckScript::TransitionProto::machineTransition());
    // The cast picks the list overload: a bare nullptr fits the first parameter of both overloads,
    // so the call would be ambiguous.
    registerFolder(static_cast<const char* const*>(nullptr), "SYMBOLS");
    static TollbeckScript::SymbolProto symbol("Symbol");
    static TollbeckScript::EnumProto enumeration("Enum");
    Prototype::registerPrototype(symbol);
    Prototype::registerPrototype(enumeration);
    // The five parts run in the order the header lists, and registerWidgetTypes also registers the
    // game machine along the way.
    registerMediaTypes(context);
    registerWidgetTypes(context);
    registerCharacterTypes();
    registerMapLayerTypes();
    registerStatesAndConditions(context);
}
