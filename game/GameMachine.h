#pragma once
// The global game machine, whose states are the game's screens, and the
// "GameMachine" data item that binds it together with the game's global
// parameters.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Scriptable.h"

namespace TKAL {
class Font;
}

namespace TollbeckScript {
class Machine;
struct MachineDescriptor;
} // namespace TollbeckScript

// The numeric parameters of the "GameMachine" item, as the data last set
// them (these defaults until then). The physics world and the start read
// them; the audio distances live with the sound front end
// (G2::g_audio_min_distance, G2::g_audio_max_distance).
struct GameParameters {
    uint32_t tick = 40;            // "tick": frame period in ms
    double velocidad = 1.5;        // "velocidad": time scale of the physics
    double gravedad = 9.8;         // "gravedad": gravity down the screen, m/s²
    float water_density = 2.0f;    // "densidad agua "
    float water_viscosity = 0.95f; // "viscosidad agua "
};

// Process-wide; written only through the item's attributes.
const GameParameters& gameParameters();

// Limits of the values the data gives; outside them the nearer one is used.
constexpr uint32_t kMinTickMs = 1;
constexpr uint32_t kMaxTickMs = 1000;
constexpr double kMinTimeScale = 0.01;
constexpr double kMaxTimeScale = 10.0;
constexpr double kDefaultTimeScale = 1.5;

// "tick" within kMinTickMs..kMaxTickMs: the main loop's step period and the
// physics step length. Every reader takes it from here.
uint32_t stepPeriodMs();
// "velocidad" within kMinTimeScale..kMaxTimeScale; NaN gives the default.
double physicsTimeScale();

// The text settings and file names of the "GameMachine" item, behind
// accessors: the default font and colour go on to the engine's default text
// (new labels, edit widgets and table cells copy them), the input map is read
// by loadInputMap, the package version goes to the values table and to the
// profile synchronisation. The font is referenced, not owned.
class InitGameAux : public TollbeckScript::Scriptable {
public:
    DECLARE_TYPE_TAG();

    // Both also become the engine's default text font and colour.
    void setFont(TKAL::Font* font);
    TKAL::Font* font() const { return m_font; }
    void setColor(uint32_t argb);
    uint32_t color() const { return m_color; }
    // Null is taken as "".
    void setInputMap(const char* path);
    const char* inputMap() const { return m_input_map.c_str(); }
    void setPackageDate(const char* date);
    const char* packageDate() const { return m_package_date.c_str(); }
    // Also given to the version observer.
    void setPackageVersion(const char* version);
    const char* packageVersion() const { return m_package_version.c_str(); }
    // Hears each version the data sets (the user profile, which writes and
    // sends it); one observer, an empty function for none. What it captures
    // must outlive it or be removed before it goes.
    using VersionObserver = std::function<void(const std::string& version)>;
    void setVersionObserver(VersionObserver observer) { m_version_observer = std::move(observer); }

private:
    TKAL::Font* m_font = nullptr;
    uint32_t m_color = 0xFFFFFFFF;
    std::string m_input_map;
    std::string m_package_date;
    std::string m_package_version = "0.0.0";
    VersionObserver m_version_observer;
};

// The process-wide instance the item's attributes write.
InitGameAux& initGameAux();
// "package_version": "0.0.0" until the data sets it.
const char* packageVersion();

// The one game machine of the process, without owner or context. It exists
// for the whole run and has no states until a "GameMachine" item is loaded;
// the start makes it the engine's machine.
TollbeckScript::Machine& gameMachine();

// "GameMachine": an item of it binds the global game machine (its "GameState"
// children become the machine's states) and carries the global parameters.
// Destroying the item deletes the states its items made; the machine stays.
class GameMachineProto : public TollbeckScript::MachineProto {
public:
    GameMachineProto();

    // The input-map file, when one is named.
    void collectFiles(TollbeckScript::Item& item, std::vector<std::string>& out) override;
    // "tick", "velocidad", "gravedad", "densidad agua ", "viscosidad agua ",
    // "audio min distance", "audio max distance", "dbg_font", "dbg_color",
    // "input_map", "package_date", "package_version".
    void declareAttributes() override;
    // The item's object becomes the game machine, its initial state reset.
    bool create(TollbeckScript::Item& item) override;
    // Detaches the subtree's objects and deletes the states of the item's
    // state items (on load, all the machine has), never the machine.
    void destroy(TollbeckScript::Item& item) override;
    // Hands the machine to the game's editMachine hook.
    void edit(TollbeckScript::Item& item) override;
    void endEdit(TollbeckScript::Item& item) override;
    // Only prototypes deriving from "GameState".
    void statePrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
};
