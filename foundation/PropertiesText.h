#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text of the statement the properties reader is reading: a view into the
// block it read ahead while the word lies there whole, else its own copy.
// The reader spills views into copies before the block they point into is
// refilled or freed.
struct PropertiesText {
    const char* data = "";
    size_t size = 0;
    bool inBlock = false;
    std::string copy;

    std::string_view view() const { return {data, size}; }
    bool empty() const { return size == 0; }
    void clear()
    {
        data = "";
        size = 0;
        inBlock = false;
    }
    // A view of length bytes of the block read ahead.
    void setView(const char* text, size_t length)
    {
        data = text;
        size = length;
        inBlock = true;
    }
    // Makes copy the text, empty, for the caller to append to; done() when
    // it is complete.
    std::string& beginCopy()
    {
        copy.clear();
        inBlock = false;
        return copy;
    }
    void done()
    {
        data = copy.data();
        size = copy.size();
    }
    // Copies a view out of the block it points into.
    void spill()
    {
        if (!inBlock)
            return;
        copy.assign(data, size);
        inBlock = false;
        done();
    }
};
