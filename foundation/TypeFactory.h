#pragma once
// The registry of classes that chunk files store by numeric type id.

#include <cstdint>
#include <memory>

class ChunksReader;
class ChunksWriter;

// Creates, destroys, reads and writes the objects of one class stored in
// chunk files. Objects travel as untyped pointers; only the factory of their
// type id knows their class.
class TypeFactory {
public:
    // Registers this factory under typeId, replacing an earlier one (which is
    // neither deleted nor used again). Factories are made once by the game's
    // type registration and live until the process ends.
    explicit TypeFactory(int32_t typeId);
    // Withdraws the registration when it is still this factory's.
    virtual ~TypeFactory();

    TypeFactory(const TypeFactory&) = delete;
    TypeFactory& operator=(const TypeFactory&) = delete;

    // Further type ids the objects count as, ended by 0. Static storage.
    virtual const int32_t* interfaces() const = 0;
    // A new default-constructed object, owned by the caller.
    virtual void* create() = 0;
    // Deletes an object of this type; null is ignored.
    virtual void destroy(void* object) = 0;
    // A new object read from the content of the chunk the reader is in,
    // owned by the caller; null when the content cannot be read.
    virtual void* read(ChunksReader& reader) = 0;
    // Writes the object's content into the chunk the writer has open;
    // false when it or a write failed.
    virtual bool write(ChunksWriter& writer, void* object) = 0;

    // Insert-or-replace; factory is kept, not owned.
    static void registerFactory(int32_t typeId, TypeFactory* factory);
    // Exact match only; null when none is registered.
    static TypeFactory* find(int32_t typeId);
    // True when the ids are equal, or when typeId's factory lists baseId among
    // its interfaces (not followed further).
    static bool isA(int32_t typeId, int32_t baseId);
    // The factory's create(); null without a factory.
    static void* createObject(int32_t typeId);
    // The factory's destroy(); nothing without a factory, so scalar payloads
    // pass through harmlessly.
    static void destroyObject(void* object, int32_t typeId);
};

// The factory of class T, stored under TypeId and counting as Interfaces (a
// static array ended by 0, named as is: AbstractTree::interfaces).
// T needs a default constructor, read(ChunksReader&) -> bool filling a fresh
// object, write(ChunksWriter&) -> bool, and a virtual destructor.
template <class T, int32_t TypeId, const int32_t* Interfaces>
class BasicTypeFactory : public TypeFactory {
public:
    BasicTypeFactory() : TypeFactory(TypeId) {}

    const int32_t* interfaces() const override { return Interfaces; }
    void* create() override { return new T(); }
    void destroy(void* object) override { delete static_cast<T*>(object); }
    // A half-read object is deleted.
    void* read(ChunksReader& reader) override
    {
        std::unique_ptr<T> object(new T());
        return object->read(reader) ? object.release() : nullptr;
    }
    // A null object writes nothing and fails.
    bool write(ChunksWriter& writer, void* object) override
    {
        return object != nullptr && static_cast<T*>(object)->write(writer);
    }
};
