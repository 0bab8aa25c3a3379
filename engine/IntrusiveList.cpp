/*
 * Keeps head and tail pointers to elements that hold their own previous and next links. Every
 * insertion goes through linkRange, which fits an already chained run between a node and its
 * follower. Removal through unlink clears the element's links, so an element in no list has null
 * links. Splitting and splicing move whole runs without walking them. Counting and lookup walk
 * from the head.
 */
#include "engine/IntrusiveList.h"

using G2::Atom;

G2::Atom::~Atom() = default;

void IntrusiveList::init()
{
    m_head = m_tail = nullptr;
}

void IntrusiveList::linkRange(Atom* after, Atom* first, Atom* last)
{
    // The follower is read before after->m_next is overwritten. Example: list A B with
    // linkRange(A, X, Y) gives A X Y B, and with a null follower Y becomes the tail.
    Atom* following = after ? after->m_next : m_head;
    first->m_previous = after;
    last->m_next = following;
    if (after)
        after->m_next = first;
    else
        m_head = first;
    if (following)
        following->m_previous = last;
    else
        m_tail = last;
}

void IntrusiveList::insertAfter(Atom* after, Atom* element)
{
    linkRange(after, element, element);
}

void IntrusiveList::unlink(Atom* element)
{
    if (element->m_previous)
        element->m_previous->m_next = element->m_next;
    else if (m_head == element)
        m_head = element->m_next;
    if (element->m_next)
        element->m_next->m_previous = element->m_previous;
    else if (m_tail == element)
        m_tail = element->m_previous;
    element->m_previous = element->m_next = nullptr;
}

void IntrusiveList::moveToBack(Atom* element)
{
    if (m_tail == element)
        return;
    // Unlinking first updates m_tail, so insertAfter appends after the new tail. A one-element
    // list returns early, since it is both head and tail.
    unlink(element);
    insertAfter(m_tail, element);
}

void IntrusiveList::moveToFront(Atom* element)
{
    if (m_head == element)
        return;
    unlink(element);
    insertAfter(nullptr, element);
}

void IntrusiveList::spliceAfter(Atom* position, IntrusiveList& other)
{
    // The elements now also belong to this list, so call other.init() before using other again.
    if (!other.m_head || &other == this)
        return;
    linkRange(position, other.m_head, other.m_tail);
}

void IntrusiveList::splitAt(Atom* element, IntrusiveList& out)
{
    // For a null element, out becomes empty and this list is unchanged. Example: A B C split at B
    // leaves A here and B C in out; splitting at the head empties this list.
    out.m_head = element;
    out.m_tail = element ? m_tail : nullptr;
    if (!element)
        return;
    m_tail = element->m_previous;
    if (m_tail)
        m_tail->m_next = nullptr;
    else
        m_head = nullptr;
    element->m_previous = nullptr;
}

void IntrusiveList::detachAll()
{
    for (Atom* a = m_head; a;) {
        // The next link is saved before the links are cleared, since clearing them loses the way
        // forward.
        Atom* next = a->m_next;
        a->m_previous = a->m_next = nullptr;
        a = next;
    }
    init();
}

void IntrusiveList::deleteAll()
{
    Atom* a = m_head;
    // The list is emptied before the first delete, so it never names a destroyed element.
    init();
    while (a) {
        Atom* next = a->m_next;
        a->m_previous = a->m_next = nullptr;
        delete a;
        a = next;
    }
}

int32_t IntrusiveList::count() const
{
    int32_t n = 0;
    for (const Atom* a = m_head; a; a = a->m_next)
        ++n;
    return n;
}

int32_t IntrusiveList::indexOf(const Atom* element) const
{
    int32_t i = 0;
    for (const Atom* a = m_head; a; a = a->m_next, ++i)
        if (a == element)
            return i;
    return -1;
}

Atom* IntrusiveList::at(int32_t position) const
{
    if (position < 0)
        return nullptr;
    Atom* a = m_head;
    // Steps `position` times, so 0 gives the head and any position past the end gives null.
    while (a && position-- > 0)
        a = a->m_next;
    return a;
}

int32_t IntrusiveList::check(int32_t expected) const
{
    int32_t forward = 0;
    const Atom* last = nullptr;
    for (const Atom* a = m_head; a; a = a->m_next) {
        // Each element's back link must name the element walked just before it. Example: in A B C,
        // B must point back at A.
        if (a->m_previous != last)
            return -1;
        last = a;
        ++forward;
    }
    if (last != m_tail)
        return -1;
    int32_t backward = 0;
    for (const Atom* a = m_tail; a; a = a->m_previous)
        ++backward;
    if (forward != backward || (expected >= 0 && forward != expected))
        return -1;
    return forward;
}
