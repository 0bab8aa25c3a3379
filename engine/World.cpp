/*
 * Holds a level's actors as child nodes and answers queries about them. forEachActor walks the
 * direct children, skips any that are not actors, and stops when the visitor returns false. All
 * the kill, count and find methods are built on it. A single static pointer tracks the current
 * world: the constructor sets it and the destructor clears it. Screen mapping adds or subtracts
 * one origin made of the map's origin plus the game's view offset. Most camera, level and listener
 * hooks do nothing here.
 */
#include "engine/World.h"

#include <cstring>
#include <string_view>

#include "engine/Actor.h"
#include "engine/Game.h"
#include "engine/maps/MapStack.h"
#include "foundation/TypeTag.h"

namespace G2 {

namespace {

World*& currentWorld()
{
    // The current world is a single process-wide pointer, overwritten by each new World.
    static World* world = nullptr;
    return world;
}

// Calls `visit` on the actor children of `world` in order while it answers
// true.
template <class Visit> void forEachActor(const World& world, Visit visit)
{
    for (Node* child = world.firstChild(); child; child = child->nextSibling())
        if (Actor* actor = TollbeckScript::tagCast<Actor>(child))
            if (!visit(actor))
                return;
}

bool ofCharacter(const Actor* actor, const Character* character)
{
    // A null character matches any actor.
    return !character || actor->character() == character;
}

Node* findPathBelow(Node* node, const char* path, bool deep)
{
    if (!path || !*path)
        return nullptr;
    const char* name = path;
    bool directOnly = false;
    bool anywhere = false;
    // A dot before the name limits the match to direct children. Each recursion passes the rest
    // with its dot, so every name after the first is matched against the children of the previous
    // match. For example, "a.b" matches the child a, then looks for its direct child b via ".b".
    if (*name == '.') {
        directOnly = true;
        ++name;
    }
    if (*name == '*') {
        anywhere = true;
        ++name;
    }
    // The rest keeps its dot, so its first name matches direct children.
    const char* rest = std::strchr(name, '.');
    const std::string_view first(name, rest ? static_cast<size_t>(rest - name) : std::strlen(name));
    for (Node* child = node->firstChild(); child; child = child->nextSibling()) {
        if (first != child->name())
            continue;
        if (!rest)
            return child;
        if (Node* found = findPathBelow(child, rest, deep))
            return found;
    }
    // The fallback searches each child's subtree for the whole original path, so a '*' or '.'
    // prefix stays in force at every depth. With a leading '.' and no '*', `deep` does not widen
    // the search.
    if (anywhere || (deep && !directOnly))
        for (Node* child = node->firstChild(); child; child = child->nextSibling())
            if (Node* found = findPathBelow(child, path, deep))
                return found;
    return nullptr;
}

// Where the world's origin lands on the screen: the view offset plus the
// map's origin; without a map, world and screen coincide.
void screenOrigin(const MapStack* map, int32_t out[2])
{
    out[0] = out[1] = 0;
    if (!map)
        return;
    // With origin (100, 50), world (10, 20) maps to screen (110, 70), and screenToWorld maps it
    // back.
    map->getOrg2(out);
    out[0] += Game::m_view_rect.x;
    out[1] += Game::m_view_rect.y;
}

} // namespace

World::World(Node* parent, ImageStore* store) : Node(parent), m_image_store(store)
{
    currentWorld() = this;
}

World::~World()
{
    // Children are deleted before the pointer is cleared, while the world is still whole.
    disposeChildren(this, 0);
    // Cleared only if no newer world has replaced it.
    if (currentWorld() == this)
        currentWorld() = nullptr;
}

DEFINE_TYPE_TAG(World, Node, "World")

World* World::current()
{
    return currentWorld();
}

Random* World::randomGenerator()
{
    return &m_random;
}

void World::activate(TollbeckScript::Condition*) {}

void World::deactivate() {}

void World::listenerPosition(float*, float*) {}

void World::worldToScreen(int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    int32_t origin[2];
    screenOrigin(m_map, origin);
    *sx = origin[0] + x;
    *sy = origin[1] + y;
}

void World::screenToWorld(int32_t x, int32_t y, int32_t* wx, int32_t* wy)
{
    int32_t origin[2];
    screenOrigin(m_map, origin);
    *wx = x - origin[0];
    *wy = y - origin[1];
}

Actor* World::spawnActor(Character* character, Actor* owner, const float* position, int32_t label)
{
    return character ? character->createActor(this, owner, position, label) : nullptr;
}

void World::addViewRect(const float[2], const float[2]) {}

void World::commitView() {}

void World::setCameraMode(int32_t mode)
{
    m_camera_mode = mode;
}

void World::setUserData(void*) {}

void World::updateView(const TKAL::Rect&, int) {}

void World::clampView(const TKAL::Rect&, int) {}

void World::start() {}

void World::finish() {}

bool World::heldStill() const
{
    return false;
}

void World::setView(MapStack* map)
{
    m_map = map;
    // A null map keeps the generator's current state.
    if (map)
        m_random.setSeed(map->randSeed());
}

Node* World::findPath(const char* path, bool deep)
{
    return findPathBelow(this, path, deep);
}

int32_t World::killOwnedBy(const Actor* owner)
{
    int32_t count = 0;
    if (owner)
        forEachActor(*this, [&](Actor* actor) {
            // Dead actors are skipped, so only live ones are killed and counted. The owner itself
            // is never touched, even if it is its own owner.
            if (actor != owner && actor->owner() == owner && !actor->hasFlags(NODE_DEAD)) {
                actor->kill();
                ++count;
            }
            return true;
        });
    return count;
}

int32_t World::releaseOwnedBy(const Actor* owner)
{
    int32_t count = 0;
    if (owner)
        forEachActor(*this, [&](Actor* actor) {
            // Unlike killOwnedBy, this one also tells dead actors and counts them.
            if (actor != owner && actor->owner() == owner) {
                actor->ownerLost();
                ++count;
            }
            return true;
        });
    return count;
}

Actor* World::findActor(const Node* node, const Character* character) const
{
    Actor* found = nullptr;
    if (node)
        forEachActor(*this, [&](Actor* actor) {
            // The walk stops at the matching child whether or not the character matches, so a
            // mismatch returns null.
            if (actor != node)
                return true;
            if (ofCharacter(actor, character))
                found = actor;
            return false;
        });
    return found;
}

Actor* World::findByLabel(int32_t label) const
{
    Actor* found = nullptr;
    forEachActor(*this, [&](Actor* actor) {
        if (actor->label() == label)
            found = actor;
        // Returning false once found stops the walk, so the first child in order with that label
        // wins.
        return !found;
    });
    return found;
}

int32_t World::countActors(const Character* character, const Actor* owner) const
{
    int32_t count = 0;
    forEachActor(*this, [&](Actor* actor) {
        if (ofCharacter(actor, character) && (!owner || actor->owner() == owner))
            ++count;
        return true;
    });
    return count;
}

Actor* World::firstActor(const Character* character) const
{
    Actor* found = nullptr;
    forEachActor(*this, [&](Actor* actor) {
        if (ofCharacter(actor, character))
            found = actor;
        return !found;
    });
    return found;
}

Actor* World::nextActor(const Actor* actor, const Character* character) const
{
    // A null actor, or one under another parent, gives null; otherwise only the siblings after it
    // are scanned.
    if (!actor || actor->parent() != this)
        return nullptr;
    for (Node* child = actor->nextSibling(); child; child = child->nextSibling()) {
        Actor* next = TollbeckScript::tagCast<Actor>(child);
        if (next && ofCharacter(next, character))
            return next;
    }
    return nullptr;
}

} // namespace G2
