#pragma once

// One pointer per thread, null until the thread sets it. The slot does not
// own the pointers.
class ThreadLocalSlot {
public:
    ThreadLocalSlot();
    ThreadLocalSlot(const ThreadLocalSlot&) = delete;
    ThreadLocalSlot& operator=(const ThreadLocalSlot&) = delete;
    ~ThreadLocalSlot();

    // False when the system had no slot to give; get then returns null and
    // set does nothing.
    bool isValid() const { return m_valid; }
    void* get() const;
    void set(void* value);

private:
    unsigned m_index = 0;
    bool m_valid = false;
};
