#pragma once
// The prototype class of movie characters: the base of "CharacterSprite",
// "CharacterText", "CharacterInt" and the game's "CharacterBody".

#include "engine/ActorProtos.h"
#include "engine/MovieCharacter.h"

namespace TollbeckScript {
class Item;
struct AttributeRows;
}

namespace G2 {

// Visible, parent "Character"; items get the flags 0x15. Not registered by
// itself: each derived prototype passes its data name, makes its own class
// in newCharacter and, when it adds attributes, declares these first by
// calling declareAttributes. Creating an item first looks up the "Avatars"
// and "Item types" symbol enumerations below the item's root (again at every
// creation until each is found), then makes the character and puts it in
// the default image store.
class MovieCharacter::Proto : public Character::Proto {
public:
    // The attributes of "Character", then "item type", "storable",
    // "default_avatar", "power_air", "power_ground", "power_water",
    // "cur_movie", "movies" and the "current image" section with the
    // read-only pixmap.
    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;

    // The attributes it declares after those of "Character": constant rows.
    static TollbeckScript::AttributeRows movieCharacterRows();

protected:
    explicit Proto(const char* name);
    // A plain movie character here.
    Character* newCharacter() override;
};

// Registers the tags "Movie", "SmartMovie", "MovieCharacter", "MovieActor",
// parents first.
void registerMovieCharacterTypeTags();

} // namespace G2
