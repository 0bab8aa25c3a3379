/*
 * Declares the attributes of movie-character prototypes and their creation path. A single constant
 * row table serves both declareAttributes and resolveSymbols, so the enumerations looked up are
 * the ones the token rows use. create resolves those symbols and then hands over to the Character
 * prototype. The type-tag registration calls the movie tags first, then the character's, then the
 * actor's.
 */
#include "engine/MovieCharacterProto.h"

#include "bindings/AC_Member_RefList.h"
#include "bindings/AttributeRows.h"
#include "engine/MovieActor.h"

namespace G2 {

namespace {

constexpr uint32_t kNotSavedEntryFlags = 0x200;
constexpr uint32_t kListEntryFlags = 0x100;

// The character's movies: references to "Movie" items, with the current
// one as the cursor.
TollbeckScript::AttributeController& characterMovies(const TollbeckScript::AttributeRow&)
{
    using Movies = TollbeckScript::XVector<SmartMovie>& (MovieCharacter::*)();
    // Built once on first use. The cast picks the non-const overload of movies(), so the list is
    // edited in place; setMovies is the setter slot and does nothing. "cursor=cur_movie" ties the
    // list's cursor to the cur_movie row.
    static TollbeckScript::AC_Member_RefList<&MovieCharacter::setMovies, static_cast<Movies>(&MovieCharacter::movies)>
        movies("Movie", nullptr, "cursor=cur_movie");
    return movies;
}

} // namespace

MovieCharacter::Proto::Proto(const char* name) : Character::Proto(name, &characterPrototype()) {}

TollbeckScript::AttributeRows MovieCharacter::Proto::movieCharacterRows()
{
    using namespace TollbeckScript;
    using C = MovieCharacter;
    // The rows are declared in this order after Character's. The "current image" row has no
    // controller, and the unnamed row after it gives the read-only pixmap.
    static constexpr AttributeRow kRows[] = {
        tokenRow<AC_Method_Token_Enum<&C::setItemType, &C::itemType>>("item type", symbols::ITEM_TYPES),
        {"storable", member<&C::m_storable>, "Bool"},
        tokenRow<AC_Method_Token_Enum<&C::setDefAvatar, &C::defAvatar>>("default_avatar", symbols::AVATARS),
        {"power_air", member<&C::m_power_air>, "Number"},
        {"power_ground", member<&C::m_power_ground>, "Number"},
        {"power_water", member<&C::m_power_water>, "Number"},
        {"cur_movie", accessor<&C::setCurMovie, &C::curMovie>, "Number", nullptr, kNotSavedEntryFlags},
        {"movies", &characterMovies, nullptr, nullptr, kListEntryFlags},
        {"current image", nullptr},
        {"", &sharedController<AC_Method_Scalar_RO<&C::pixmap>>, "Pixmap"},
        {"", nullptr},
    };
    return attributeRows(kRows);
}

void MovieCharacter::Proto::declareAttributes()
{
    // Character's attributes come first, so derived prototypes that call this get them ahead of
    // these rows.
    Character::Proto::declareAttributes();
    TollbeckScript::declareAttributeRows(*this, movieCharacterRows());
}

bool MovieCharacter::Proto::create(TollbeckScript::Item& item)
{
    // The enumerations are looked up before the base creation makes the character.
    resolveSymbols(item);
    return Character::Proto::create(item);
}

Character* MovieCharacter::Proto::newCharacter()
{
    return new MovieCharacter;
}

void MovieCharacter::resolveSymbols(TollbeckScript::Item& item)
{
    // The same rows as declareAttributes, so a prototype that creates characters in its own way
    // gets the same lookups.
    TollbeckScript::findRowEnumerations(item, Proto::movieCharacterRows());
}

void registerMovieCharacterTypeTags()
{
    // The movie tags are registered before the tags of the classes built on them.
    registerMovieTypeTags();
    MovieCharacter::staticTypeTag();
    MovieActor::staticTypeTag();
}

} // namespace G2
