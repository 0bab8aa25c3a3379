#pragma once
// Prototype "Movie": data items that animate a list of image items.

#include "platform/media/Movie.h"
#include "script/Prototype.h"

namespace TollbeckScript {
class AttributeController;
}

namespace G2 {

// Parent "ImageStoreItem", class flags 0, editor icon ":video"; items get
// the flags 0x15. Each item's movie sits in the default image store from
// create until destroy. Creating an item first looks up the "Movie actions"
// and "Avatars" symbol enumerations below the item's root (again at every
// creation until each is found).
//
// The frames ("images") are items of class "Image". A transformed image
// cannot name a movie as its "image_base" from data (a movie is not an
// "Image"); SmartTransImage::setBaseImage takes one when called directly.
class SmartMovie::Proto : public TollbeckScript::Prototype {
public:
    // `viewNames` (null-terminated, static, not copied; may be null) become
    // the options of "view", name i with the value i.
    explicit Proto(const char* const* viewNames);

    // "__index__", "action", "view", "avatar", "flags", "tick", "frame",
    // "images", and the read-only pixmap.
    void declareAttributes() override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    bool create(TollbeckScript::Item& item) override;
    // Tells the game's smartMovieDeleted hook, frees the store slot, then
    // deletes the movie.
    void destroy(TollbeckScript::Item& item) override;

private:
    const char* const* m_view_names;
};

// Adds `names` (null-terminated; may be null) as the options of an "Enum"
// controller, name i with the value i: the view names of movies and of the
// movie states.
void addViewNameOptions(TollbeckScript::AttributeController& controller, const char* const* names);

// Installs the engine's frame counter as the movies' clock (Movie.h). Part of
// every movie registration below; calling it again does no harm.
void installMovieFrameCounter();

// Registers the "Movie" prototype with `viewNames` (see Proto), after the
// image store's prototypes, and installs the frame counter. The game adds
// its "MOVIES" folder itself. Later calls do nothing.
void registerMoviePrototype(const char* const* viewNames);

} // namespace G2
