#pragma once
// Characters that own a list of movies tagged by action, view and avatar:
// the base of sprite, text and the game's body characters.

#include <cstdint>

#include "bindings/AC_Member_RefList.h"
#include "engine/Character.h"
#include "foundation/TypeTag.h"
#include "platform/media/Movie.h"

namespace TollbeckScript {
class Item;
}

namespace G2 {

// The movies are items of the data: the list neither owns nor outlives
// them (their item releases the list's references first). A plain movie
// character creates no actors; derived characters create movie actors
// (MovieActor.h) of their own class and derive their prototype from
// MovieCharacter::Proto (MovieCharacterProto.h). Main thread only.
//
// Editor preview: one character at a time may be the previewed one
// (preview); it then shows the process-wide preview cursor
// (g_movie_preview) instead of its first movie.
class MovieCharacter : public Character {
public:
    class Proto;

    // No movies, item type 0, not storable, default avatar 0, powers 1.
    MovieCharacter();
    // Stops being the previewed character.
    ~MovieCharacter() override;

    DECLARE_TYPE_TAG();

    // The previewed character: the preview cursor's frame (advancing it);
    // any other: the first movie's own animation. Null without movies.
    TKAL::Image* image() override;
    // The first movie's pixmap; null without movies.
    void* getPixmap() override;
    // The previewed character forwards both to the preview cursor's movie;
    // otherwise setOrg does nothing and getOrg answers (0, 0).
    void setOrg(const int org[2]) override;
    void getOrg(int org[2]) override;

    // The scoring search over the list in order. A key of 0 or below matches
    // any tag, otherwise it must equal it; a matching action scores 3, view
    // 2, avatar 1. The first movie scoring 6 wins at once; otherwise the
    // first movie with the highest score of at least 4, else `fallback`.
    Movie* findMovie(int32_t avatar, int32_t action, int32_t view, Movie* fallback) const;
    // Some movie has exactly this action and view tag (no wildcards).
    bool hasMovie(int32_t action, int32_t view) const;

    // The list itself, edited in place by the "movies" attribute; setMovies
    // does nothing.
    TollbeckScript::XVector<SmartMovie>& movies() { return m_movies; }
    const TollbeckScript::XVector<SmartMovie>& movies() const { return m_movies; }
    void setMovies(TollbeckScript::XVector<SmartMovie>*) {}

    // A token of "Item types"; the game sorts and collects by it.
    int32_t itemType() const { return m_item_type; }
    void setItemType(int32_t type) { m_item_type = type; }
    bool storable() const { return m_storable; }
    void setStorable(bool on) { m_storable = on; }
    // A token of "Avatars", kept in 16 bits (sign-extended on reading).
    int32_t defAvatar() const { return m_def_avatar; }
    void setDefAvatar(int32_t avatar) { m_def_avatar = static_cast<int16_t>(avatar); }
    // Multipliers copied into each actor; the game's impulse states read
    // the actor's copies.
    float powerAir() const { return m_power_air; }
    float powerGround() const { return m_power_ground; }
    float powerWater() const { return m_power_water; }
    void setPowers(float air, float ground, float water);

    // Editor preview: the movie at `index` (none out of range) becomes the
    // preview cursor's movie, the game's movieFrameSelected hook is told,
    // and the index is kept.
    void setCurMovie(int32_t index);
    int32_t curMovie() const { return m_cur_movie; }
    // Makes this the previewed character and selects the kept index again.
    void preview();
    // The previewed character, or null.
    static MovieCharacter* previewed();

    // Looks up the "Avatars" and "Item types" enumerations of the token
    // attributes below `item`'s root (until each is found once); what
    // MovieCharacter::Proto::create does first, for prototypes that create
    // movie characters in their own way (MovieCharacterProto.cpp).
    static void resolveSymbols(TollbeckScript::Item& item);

    // getPixmap for the read-only attribute.
    void* pixmap() const;

private:
    // The first movie, or null.
    SmartMovie* firstMovie() const;

    TollbeckScript::XVector<SmartMovie> m_movies;
    int32_t m_item_type = 0;
    bool m_storable = false;
    int16_t m_def_avatar = 0;
    float m_power_air = 1.0f;
    float m_power_ground = 1.0f;
    float m_power_water = 1.0f;
    int32_t m_cur_movie = 0;
};

} // namespace G2
