#include "engine/MovieCharacterProto.h"

#include "bindings/AC_Member_RefList.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Token.h"
#include "engine/MovieActor.h"

namespace G2 {

namespace {

using TollbeckScript::AC_Method_Token_Enum;

constexpr uint32_t kNotSavedEntryFlags = 0x200;
constexpr uint32_t kListEntryFlags = 0x100;

// The token attributes, shared by every movie character: create resolves
// their enumerations before the item's attributes are read.
struct MovieCharacterTokens {
    AC_Method_Token_Enum<&MovieCharacter::setItemType, &MovieCharacter::itemType> itemType;
    AC_Method_Token_Enum<&MovieCharacter::setDefAvatar, &MovieCharacter::defAvatar> defaultAvatar;
};

MovieCharacterTokens& movieCharacterTokens()
{
    static MovieCharacterTokens tokens;
    return tokens;
}

} // namespace

MovieCharacter::Proto::Proto(const char* name) : Character::Proto(name, &characterPrototype()) {}

void MovieCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&MovieCharacter::m_storable> storable("Bool");
    static AC_Member_Scalar<&MovieCharacter::m_power_air> powerAir("Number");
    static AC_Member_Scalar<&MovieCharacter::m_power_ground> powerGround("Number");
    static AC_Member_Scalar<&MovieCharacter::m_power_water> powerWater("Number");
    static AC_Method_Scalar<&MovieCharacter::setCurMovie, &MovieCharacter::curMovie> curMovie("Number");
    static AC_Member_RefList<&MovieCharacter::setMovies,
                             static_cast<TollbeckScript::XVector<SmartMovie>& (MovieCharacter::*)()>(&MovieCharacter::movies)>
        movies("Movie", nullptr, "cursor=cur_movie");
    static AC_Method_Scalar_RO<&MovieCharacter::pixmap> pixmap("Pixmap");
    Character::Proto::declareAttributes();
    addAttribute("item type", &movieCharacterTokens().itemType, 0, nullptr);
    addAttribute("storable", &storable, 0, nullptr);
    addAttribute("default_avatar", &movieCharacterTokens().defaultAvatar, 0, nullptr);
    addAttribute("power_air", &powerAir, 0, nullptr);
    addAttribute("power_ground", &powerGround, 0, nullptr);
    addAttribute("power_water", &powerWater, 0, nullptr);
    addAttribute("cur_movie", &curMovie, kNotSavedEntryFlags, nullptr);
    addAttribute("movies", &movies, kListEntryFlags, nullptr);
    addAttribute("current image", nullptr, 0, nullptr);
    addAttribute("", &pixmap, 0, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

bool MovieCharacter::Proto::create(TollbeckScript::Item& item)
{
    resolveSymbols(item);
    return Character::Proto::create(item);
}

Character* MovieCharacter::Proto::newCharacter()
{
    return new MovieCharacter;
}

void MovieCharacter::resolveSymbols(TollbeckScript::Item& item)
{
    movieCharacterTokens().defaultAvatar.findEnumeration(item, TollbeckScript::symbols::AVATARS);
    movieCharacterTokens().itemType.findEnumeration(item, TollbeckScript::symbols::ITEM_TYPES);
}

void registerMovieCharacterTypeTags()
{
    registerMovieTypeTags();
    MovieCharacter::staticTypeTag();
    MovieActor::staticTypeTag();
}

} // namespace G2
