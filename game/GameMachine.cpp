/*
 * Holds the game's global settings and the one script machine behind the data's "GameMachine"
 * items, and describes that class's attributes. Numeric settings are bound straight to a static
 * GameParameters and two engine globals and are clamped where read; text settings go through the
 * single InitGameAux. Every created item gets the same machine; destroy removes only that item's
 * states.
 */
#include "game/GameMachine.h"

#include <algorithm>
#include <cmath>

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Storage.h"
#include "engine/DefaultText.h"
#include "engine/Game.h"
#include "foundation/TypeTag.h"
#include "game/MachineDescriptors.h"
#include "platform/Font.h"
#include "platform/media/SoundChannel.h"
#include "script/AutomatonItem.h"
#include "script/Item.h"
#include "script/Machine.h"

namespace {

// Item flags the "GameMachine" class adds to those of every machine class.
constexpr uint32_t kGameMachineItemFlags = 0x8a;
// The "package_date" attribute is stored and saved, never edited.
constexpr uint32_t kStoredOnlyAttribute = 0x1;

// Made on first use; the attributes write into it and the readers below read it.
GameParameters& parameterStorage()
{
    static GameParameters parameters;
    return parameters;
}

} // namespace

const GameParameters& gameParameters()
{
    return parameterStorage();
}

uint32_t stepPeriodMs()
{
    // A tick from the data outside kMinTickMs..kMaxTickMs runs at the nearer bound.
    return std::clamp(parameterStorage().tick, kMinTickMs, kMaxTickMs);
}

double physicsTimeScale()
{
    const double scale = parameterStorage().velocidad;
    // std::clamp passes a NaN through unchanged, so NaN takes the default before clamping.
    if (std::isnan(scale))
        return kDefaultTimeScale;
    return std::clamp(scale, kMinTimeScale, kMaxTimeScale);
}

// --- InitGameAux -------------------------------------------------------------------

DEFINE_TYPE_TAG(InitGameAux, TollbeckScript::Scriptable, "InitGameAux")

void InitGameAux::setFont(TKAL::Font* font)
{
    m_font = font;
    // Both setters re-apply the pair, so the engine's default keeps the other setting's last
    // value.
    G2::setDefaultFont(m_font, m_color);
}

void InitGameAux::setColor(uint32_t argb)
{
    m_color = argb;
    G2::setDefaultFont(m_font, m_color);
}

void InitGameAux::setInputMap(const char* path)
{
    m_input_map = path ? path : "";
}

void InitGameAux::setPackageDate(const char* date)
{
    m_package_date = date ? date : "";
}

void InitGameAux::setPackageVersion(const char* version)
{
    // Each call reports to the observer, if one is set, even when the version is unchanged.
    m_package_version = version ? version : "";
    // The profile files and synchronisations carry the version of the data.
    if (m_version_observer)
        m_version_observer(m_package_version);
}

InitGameAux& initGameAux()
{
    // One for the run: the attributes' context and the game context's version observer both reach
    // it here.
    static InitGameAux aux;
    return aux;
}

const char* packageVersion()
{
    return initGameAux().packageVersion();
}

// --- the machine ---------------------------------------------------------------------

TollbeckScript::Machine& gameMachine()
{
    // Made on first use; create attaches this same machine to every "GameMachine" item.
    static TollbeckScript::Machine machine(gameMachineDescriptor(), nullptr, nullptr);
    return machine;
}

// --- GameMachineProto ------------------------------------------------------------------

GameMachineProto::GameMachineProto() : MachineProto("GameMachine") {}

void GameMachineProto::collectFiles(TollbeckScript::Item&, std::vector<std::string>& out)
{
    // The input map named by the data joins the item's files; an empty path adds nothing.
    const char* path = initGameAux().inputMap();
    if (*path)
        out.emplace_back(path);
}

void GameMachineProto::declareAttributes()
{
    using namespace TollbeckScript;
    // Static: each codec lives for the run, and addAttribute receives its address.
    static AC_Scalar<uint32_t> tick;
    static AC_Scalar<double> velocidad;
    static AC_Scalar<double> gravedad;
    static AC_Scalar<float> waterDensity;
    static AC_Scalar<float> waterViscosity;
    static AC_Scalar<float> audioMinDistance;
    static AC_Scalar<float> audioMaxDistance;
    static AC_Method_Reference<&InitGameAux::setFont, &InitGameAux::font> font("Font");
    static AC_Method_Scalar<&InitGameAux::setColor, &InitGameAux::color> color("Color");
    static AC_Method_Scalar<&InitGameAux::setInputMap, &InitGameAux::inputMap> inputMap(
        "File", "filter=input map (*.km);title=Archivo de mapeo de entradas");
    static AC_Method_Scalar<&InitGameAux::setPackageDate, &InitGameAux::packageDate> packageDate("Number");
    static AC_Method_Scalar<&InitGameAux::setPackageVersion, &InitGameAux::packageVersion> packageVersion("Number");

    addItemFlags(kGameMachineItemFlags);
    GameParameters& p = parameterStorage();
    // The settings' own storage is every item's attribute context; the text
    // settings go through the one InitGameAux.
    void* aux = static_cast<Scriptable*>(&initGameAux());
    // The last argument is where the value lives: numeric settings go straight into the static
    // parameters and the engine's audio globals.
    addAttribute("tick", &tick, 0, &p.tick);
    addAttribute("velocidad", &velocidad, 0, &p.velocidad);
    addAttribute("gravedad", &gravedad, 0, &p.gravedad);
    addAttribute("densidad agua ", &waterDensity, 0, &p.water_density);
    addAttribute("viscosidad agua ", &waterViscosity, 0, &p.water_viscosity);
    addAttribute("audio min distance", &audioMinDistance, 0, &G2::g_audio_min_distance);
    addAttribute("audio max distance", &audioMaxDistance, 0, &G2::g_audio_max_distance);
    // These go through the single InitGameAux, so setting them has the effects of its setters.
    addAttribute("dbg_font", &font, 0, aux);
    addAttribute("dbg_color", &color, 0, aux);
    addAttribute("input_map", &inputMap, 0, aux);
    addAttribute("package_date", &packageDate, kStoredOnlyAttribute, aux);
    addAttribute("package_version", &packageVersion, 0, aux);
}

bool GameMachineProto::create(TollbeckScript::Item& item)
{
    TollbeckScript::Machine& machine = gameMachine();
    // The machine is shared, so each creation sets it back to no initial state.
    machine.setInitialState(nullptr);
    item.attachObject(&machine);
    return true;
}

void GameMachineProto::destroy(TollbeckScript::Item& item)
{
    // The states of this item's state items, found before the subtree lets
    // go of its objects: another "GameMachine" item may hold states of the
    // same machine, and those stay.
    std::vector<TollbeckScript::State*> own;
    // Only an automaton item has state items; for any other item the list stays empty.
    if (auto* automaton = TollbeckScript::tagCast<TollbeckScript::AutomatonItem>(&item))
        for (TollbeckScript::Item* stateItem : automaton->stateItems())
            if (auto* state = TollbeckScript::tagCast<TollbeckScript::State>(stateItem->object()))
                own.push_back(state);
    auto* machine = TollbeckScript::tagCast<TollbeckScript::Machine>(item.detachObjects());
    // The default font is the data's and goes with it; its reference keeps
    // the setter's value on release, which would point at a freed font
    // once the data is gone.
    initGameAux().setFont(nullptr);
    if (!machine)
        return;
    // Only the states found above go; the machine itself is static and stays.
    for (TollbeckScript::State* state : own)
        machine->deleteState(state);
}

void GameMachineProto::edit(TollbeckScript::Item& item)
{
    auto* machine = TollbeckScript::tagCast<TollbeckScript::Machine>(item.object());
    // Without a running game the edit request does nothing.
    if (machine && G2::Game::current())
        G2::Game::current()->editMachine(machine);
}

void GameMachineProto::endEdit(TollbeckScript::Item&) {}

void GameMachineProto::statePrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out)
{
    // The machine's state choices are the prototypes derived from "GameState", listed for this
    // item.
    TollbeckScript::Prototype::listDerived("GameState", out, &item);
}
