#include "engine/SmartMovieProto.h"

#include "bindings/AC_Member_RefList.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Token.h"
#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "script/Item.h"

namespace G2 {

namespace {

using TollbeckScript::AC_Method_Token_Enum;

constexpr uint32_t kMovieItemFlags = 0x15;
constexpr uint32_t kIndexEntryFlags = 2;
constexpr uint32_t kNotSavedEntryFlags = 0x200;
constexpr uint32_t kListEntryFlags = 0x100;

// The token attributes, shared by every movie: create resolves their
// enumerations before the item's attributes are read.
struct MovieTokens {
    AC_Method_Token_Enum<&SmartMovie::setAction, &SmartMovie::action> action;
    AC_Method_Token_Enum<&SmartMovie::setAvatar, &SmartMovie::avatar> avatar;
};

MovieTokens& movieTokens()
{
    static MovieTokens tokens;
    return tokens;
}

uint32_t gameFrame()
{
    return static_cast<uint32_t>(Game::m_frame);
}

} // namespace

SmartMovie::Proto::Proto(const char* const* viewNames)
    : Prototype("Movie", &imageStoreItemPrototype(), 0), m_view_names(viewNames)
{
}

void SmartMovie::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Method_Scalar<&TKAL::ImageItem::setId, &TKAL::ImageItem::id> index("Number");
    static AC_Member_Scalar<&Movie::m_view> view("Enum");
    static AC_Member_Scalar<&Movie::m_flags> flags("Flags", kMovieFlagOptions);
    static AC_Member_Scalar<&Movie::m_tick> tick("Number");
    static AC_Method_Scalar<&SmartMovie::setCurrent, &SmartMovie::current> frame("Range",
                                                                                 "min=0; max=1000; step=1");
    static AC_Member_RefList<&SmartMovie::setImages, &SmartMovie::images> images("Image", nullptr, "cursor=frame");
    static AC_Method_Scalar_RO<&SmartMovie::pixmap> pixmap("Pixmap");
    addViewNameOptions(view, m_view_names);
    addItemFlags(kMovieItemFlags);
    addAttribute("__index__", &index, kIndexEntryFlags, nullptr);
    addAttribute("action", &movieTokens().action, 0, nullptr);
    addAttribute("view", &view, 0, nullptr);
    addAttribute("avatar", &movieTokens().avatar, 0, nullptr);
    addAttribute("flags", &flags, 0, nullptr);
    addAttribute("tick", &tick, 0, nullptr);
    addAttribute("frame", &frame, kNotSavedEntryFlags, nullptr);
    addAttribute("images", &images, kListEntryFlags, nullptr);
    addAttribute("", &pixmap, 0, nullptr);
}

const char* SmartMovie::Proto::editorIcon(const TollbeckScript::Item*) const
{
    return ":video";
}

bool SmartMovie::Proto::create(TollbeckScript::Item& item)
{
    movieTokens().action.findEnumeration(item, TollbeckScript::symbols::MOVIE_ACTIONS);
    movieTokens().avatar.findEnumeration(item, TollbeckScript::symbols::AVATARS);
    attachStoredImageItem(item, new SmartMovie, defaultImageStore());
    return true;
}

void SmartMovie::Proto::destroy(TollbeckScript::Item& item)
{
    auto* movie = TollbeckScript::tagCast<SmartMovie>(item.object());
    if (movie && Game::current())
        Game::current()->smartMovieDeleted(movie);
    destroyStoredImageItem(item, defaultImageStore());
}

void addViewNameOptions(TollbeckScript::AttributeController& controller, const char* const* names)
{
    for (int32_t i = 0; names && names[i]; ++i) {
        const EnumEntry row[2] = {{names[i], i}, {nullptr, 0}};
        controller.addRenderOptions(row);
    }
}

void installMovieFrameCounter()
{
    setMovieFrameCounter(&gameFrame);
}

void registerMoviePrototype(const char* const* viewNames)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    installMovieFrameCounter();
    registerMovieTypeTags();
    registerImageStorePrototypes();
    static SmartMovie::Proto prototype(viewNames);
    TollbeckScript::Prototype::registerPrototype(prototype);
}

} // namespace G2
