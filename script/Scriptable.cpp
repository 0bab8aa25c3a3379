/*
 * Implements the Scriptable base: the owning item's name and path, the defaults of the virtual
 * hooks, and an optional registry of live instances used for debugging. The registry is a single
 * function-local static. The constructor and destructor read its debug word: they count instances
 * under DebugCount and list their addresses under DebugList. The static accessors read, print or
 * clear the registry.
 */
#include "script/Scriptable.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "foundation/BasicIO.h"
#include "foundation/TypeTag.h"
#include "script/Folder.h"
#include "script/Item.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

namespace {

// Debugging aid only; unsynchronised, like the scriptables themselves.
struct LiveRegistry {
    uint32_t debug_word = 0;
    int32_t live_count = 0;
    int32_t unlisted_count = 0;
    std::vector<const Scriptable*> list;
};

LiveRegistry& liveRegistry()
{
    static LiveRegistry registry;
    return registry;
}

} // namespace

Scriptable::Scriptable()
{
    LiveRegistry& r = liveRegistry();
    // With the word at zero, construction touches neither the count nor the list, and prints
    // nothing.
    if (r.debug_word == 0)
        return;
    if (r.debug_word & DebugCount)
        ++r.live_count;
    if (r.debug_word & DebugList)
        r.list.push_back(this);
    std::cout << "{{ '" << static_cast<const void*>(this) << "'}}\n";
}

Scriptable::~Scriptable()
{
    LiveRegistry& r = liveRegistry();
    if (r.debug_word == 0)
        return;
    if (r.debug_word & DebugList) {
        // The count is raised first and taken back when the object is found in the list. It
        // therefore ends up counting destroyed objects that were not listed, such as those built
        // before DebugList was set or after clearLiveInstances.
        ++r.unlisted_count;
        auto it = std::find(r.list.begin(), r.list.end(), this);
        if (it != r.list.end()) {
            r.list.erase(it);
            --r.unlisted_count;
        }
    }
    if (r.debug_word & DebugCount)
        --r.live_count;
}

DEFINE_ROOT_TYPE_TAG(Scriptable, "Scriptable")

void Scriptable::dump(BasicIO* stream)
{
    if (stream)
        stream->printf("%s '%s'\n", typeTag()->name(), itemName());
}

const char* Scriptable::itemName() const
{
    return m_item ? m_item->name() : "";
}

void Scriptable::itemPath(std::string& out) const
{
    if (m_item)
        m_item->path(out);
    else
        out = "?";
}

Random* Scriptable::randomGenerator()
{
    return nullptr;
}

const char* Scriptable::name() const
{
    return "";
}

uint32_t Scriptable::debugWord()
{
    return liveRegistry().debug_word;
}

void Scriptable::setDebugWord(uint32_t word)
{
    liveRegistry().debug_word = word;
}

int32_t Scriptable::liveCount()
{
    return liveRegistry().live_count;
}

int32_t Scriptable::unlistedCount()
{
    return liveRegistry().unlisted_count;
}

void Scriptable::dumpLiveInstances(std::ostream& out, const char* title)
{
    out << "*** " << (title ? title : "---") << " ***\n";
    for (const Scriptable* s : liveRegistry().list)
        out << "{ '" << static_cast<const void*>(s) << ", " << s->typeTag()->name() << "'}\n";
}

void Scriptable::clearLiveInstances()
{
    // Only the list is emptied; both counts stay. Objects destroyed after this raise the unlisted
    // count.
    liveRegistry().list.clear();
}

DEFINE_TYPE_TAG(Folder, Scriptable, "Folder")

} // namespace TollbeckScript
