#pragma once
// What the running game holds for the run and hands to the parts that need
// it: the player's profile, the physics world, the values table with its
// characters by item type, and the demo session the world hooks into.

#include <memory>

#include "game/GameBound.h"
#include "game/VorlaValues.h"

class DemoSession;
class UserProfile;
class World2D;

namespace G2 {
class ImageStore;
}

// The start builds it step by step (the profile at step 7, the world during
// the type registration at step 16) and the finish takes it down in a fixed
// order: the world, then the profile. It owns the profile, the world and the
// values table (which owns the character index); the demo session is not
// owned and must outlive it. It is the registration's scope: the states and
// conditions that reach the game or act in the world, and the stage
// prototype, read the player and the world from it when they act, so after
// the finish they find neither. The context must outlive its registration,
// or a later registration must bind another. Main thread only.
// The values table's sources in the game: the protagonists are `world`'s
// (which must outlive the sources' use) and the last portal is the one
// "ConditionPortalDetect" reported last.
VorlaValueSources gameValueSources(World2D& world);

class GameContext : public GameScope {
public:
    // No profile and no world yet.
    explicit GameContext(DemoSession& demo);
    // finish().
    ~GameContext() override;

    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // Takes the profile, which becomes the world's player rules, the demo
    // session's player and the values table's profile, and follows the
    // data's package version; replaces (deletes) any earlier one.
    UserProfile& setProfile(std::unique_ptr<UserProfile> profile);
    bool hasProfile() const { return m_profile != nullptr; }
    // Only while hasProfile().
    UserProfile& profile() const;
    // Deletes the profile (it saves); the world has no player rules until
    // the next setProfile. Nothing without one. False when the profile's
    // save at its end failed (Profiles::shutdown).
    bool clearProfile();

    // Once: the world over `store` (which must outlive it), with the profile
    // as its player rules and the demo session as its hook; the values
    // table's protagonists become the world's and its last portal the one
    // the portals detected last.
    World2D& makeWorld(G2::ImageStore& store);
    bool hasWorld() const { return m_world != nullptr; }
    // Only while hasWorld().
    World2D& world() const;

    VorlaValues& values() { return m_values; }
    CharacterIndex& characters() { return m_values.characters(); }

    // The world is deleted, its actors first (they hold characters of the
    // item tree, which must still exist; the screen that showed the world
    // has finished its level by then), and is lent no more; the values
    // table stops being the engine's and forgets its characters; then the
    // profile is deleted (its worker stops and it saves, reading the level
    // catalogue). The data's item tree is released after this. A second
    // call does nothing. What clearProfile returned.
    bool finish();

private:
    VorlaValues m_values;
    std::unique_ptr<UserProfile> m_profile;
    std::unique_ptr<World2D> m_world;
};
