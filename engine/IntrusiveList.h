#pragma once
// Doubly linked list of elements that carry their own links.

#include <cstdint>

class IntrusiveList;

namespace G2 {

// An element of an IntrusiveList; both links are null while it is in no list.
class Atom {
public:
    Atom() = default;
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;
    virtual ~Atom();

    Atom* previous() const { return m_previous; }
    Atom* next() const { return m_next; }

private:
    friend class ::IntrusiveList;
    Atom* m_previous = nullptr;
    Atom* m_next = nullptr;
};

} // namespace G2

// The list does not own its elements except where an operation deletes them.
// An element belongs to at most one list at a time.
class IntrusiveList {
public:
    IntrusiveList() = default;
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    G2::Atom* head() const { return m_head; }
    G2::Atom* tail() const { return m_tail; }

    // Forgets every element without touching their links.
    void init();
    // Links `element` after `after` (a member of this list), or at the head
    // when `after` is null.
    void insertAfter(G2::Atom* after, G2::Atom* element);
    // Removes a member and clears its links.
    void unlink(G2::Atom* element);
    void moveToBack(G2::Atom* element);
    void moveToFront(G2::Atom* element);
    // Moves every element of `other` after `position` (the head when null).
    // `other` keeps its head and tail pointers.
    void spliceAfter(G2::Atom* position, IntrusiveList& other);
    // `out` receives the elements from `element` to the tail; this list ends
    // before it. `out`'s previous content is forgotten.
    void splitAt(G2::Atom* element, IntrusiveList& out);
    // Empties the list, clearing every element's links.
    void detachAll();
    // Empties the list, deleting every element.
    void deleteAll();

    int32_t count() const;
    // Position from the head; -1 when absent.
    int32_t indexOf(const G2::Atom* element) const;
    // Null past the end.
    G2::Atom* at(int32_t position) const;
    // The count when the forward and backward walks agree (and equal
    // `expected` when it is not negative), else -1.
    int32_t check(int32_t expected) const;

private:
    // Links the chain first..last (already linked among themselves) after
    // `after`, or at the head when it is null.
    void linkRange(G2::Atom* after, G2::Atom* first, G2::Atom* last);

    G2::Atom* m_head = nullptr;
    G2::Atom* m_tail = nullptr;
};
