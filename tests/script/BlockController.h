#pragma once
// A test controller that keeps its attribute in a byte block given as the
// object, counting its calls, and a block to keep it in.

#include <cstring>

#include "foundation/ValueType.h"
#include "script/AttributeController.h"

namespace TollbeckScript {

// Keeps the attribute in a byte block given as the object: scalars as the 8
// payload bytes, vectors as the array. Counts the calls.
class BlockController : public AttributeController {
public:
    using AttributeController::AttributeController;

    ~BlockController() override
    {
        if (destroyed)
            ++*destroyed;
    }

    int sets = 0;
    int gets = 0;
    // Counts the destruction when set.
    int* destroyed = nullptr;

    void set(Item*, void* object, const AttributeValue& value) override
    {
        ++sets;
        if (typeWordIsVector(typeWord()))
            std::memcpy(object, value.asPointer(), static_cast<size_t>(typeWordSize(typeWord())));
        else
            std::memcpy(object, value.payload, sizeof value.payload);
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        ++gets;
        if (typeWordIsVector(typeWord()))
            std::memcpy(value.asPointer(), object, static_cast<size_t>(typeWordSize(typeWord())));
        else
            std::memcpy(value.payload, object, sizeof value.payload);
    }
};

struct Block {
    alignas(8) unsigned char bytes[512] = {};
    template <class T> T as() const
    {
        T v;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
    template <class T> void put(T v) { std::memcpy(bytes, &v, sizeof v); }
};

} // namespace TollbeckScript
