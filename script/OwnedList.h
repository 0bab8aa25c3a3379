#pragma once
// Helpers over the owned, ordered lists of machines, states and groups.

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

#include "foundation/Contract.h"

namespace TollbeckScript {

// Moves element `from` so that it ends at index `to` (clamped into the
// vector). False when `from` is out of range or nothing would move.
template <class T>
bool moveElement(std::vector<T>& elements, int32_t from, int32_t to)
{
    const int32_t count = static_cast<int32_t>(elements.size());
    if (from < 0 || from >= count)
        return false;
    to = std::clamp(to, 0, count - 1);
    if (to == from)
        return false;
    auto first = elements.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    return true;
}

// Index of the element that holds `p`, or -1.
template <class Owned, class T>
int32_t indexOfPointer(const std::vector<Owned>& elements, const T* p)
{
    if (!p)
        return -1;
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].get() == p)
            return static_cast<int32_t>(i);
    return -1;
}

// Element i, or null when out of range.
template <class Owned>
auto elementAt(const std::vector<Owned>& elements, int32_t i) -> decltype(elements[0].get())
{
    if (i < 0 || static_cast<size_t>(i) >= elements.size())
        return nullptr;
    return elements[static_cast<size_t>(i)].get();
}

// Index of the first element whose name() equals `name`, or -1.
template <class Owned>
int32_t indexOfNamed(const std::vector<Owned>& elements, const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < elements.size(); ++i)
        if (std::strcmp(elements[i]->name(), name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Takes element i (which must be in range) out of the vector.
template <class Owned>
Owned takeAt(std::vector<Owned>& elements, int32_t i)
{
    VORLA_CONTRACT(i >= 0 && static_cast<size_t>(i) < elements.size());
    Owned taken = std::move(elements[static_cast<size_t>(i)]);
    elements.erase(elements.begin() + i);
    return taken;
}

// Destroys the owned elements first to last, the vector already empty while
// they go (so their destructors never see half-destroyed siblings).
template <class Owned>
void destroyInOrder(std::vector<Owned>& elements)
{
    std::vector<Owned> doomed = std::move(elements);
    elements.clear();
    for (auto& e : doomed)
        e.reset();
}

} // namespace TollbeckScript
