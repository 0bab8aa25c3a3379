#include "engine/SmartMovieProto.h"

#include "bindings/AC_Member_RefList.h"
#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "script/Item.h"

namespace G2 {

namespace {

using namespace TollbeckScript;

constexpr uint32_t kMovieItemFlags = 0x15;
constexpr uint32_t kIndexEntryFlags = 2;
constexpr uint32_t kNotSavedEntryFlags = 0x200;
constexpr uint32_t kListEntryFlags = 0x100;

// The movie's frames: references to "Image" items, with the current frame
// as the cursor.
AttributeController& movieImages(const AttributeRow&)
{
    static AC_Member_RefList<&SmartMovie::setImages, &SmartMovie::images> images("Image", nullptr, "cursor=frame");
    return images;
}

// Its options are the prototype's view names.
constexpr AttributeRow kView = {"view", member<&Movie::m_view>, "Enum"};

constexpr AttributeRow kMovie[] = {
    {"__index__", accessor<&TKAL::ImageItem::setId, &TKAL::ImageItem::id>, "Number", nullptr, kIndexEntryFlags},
    tokenRow<AC_Method_Token_Enum<&SmartMovie::setAction, &SmartMovie::action>>("action", symbols::MOVIE_ACTIONS),
    kView,
    tokenRow<AC_Method_Token_Enum<&SmartMovie::setAvatar, &SmartMovie::avatar>>("avatar", symbols::AVATARS),
    {"flags", member<&Movie::m_flags>, "Flags", kMovieFlagOptions},
    {"tick", member<&Movie::m_tick>, "Number"},
    {"frame", accessor<&SmartMovie::setCurrent, &SmartMovie::current>, "Range", "min=0; max=1000; step=1",
     kNotSavedEntryFlags},
    {"images", &movieImages, nullptr, nullptr, kListEntryFlags},
    {"", &sharedController<AC_Method_Scalar_RO<&SmartMovie::pixmap>>, "Pixmap"},
};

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
    addViewNameOptions(kView.controller(kView), m_view_names);
    addItemFlags(kMovieItemFlags);
    declareAttributeRows(*this, attributeRows(kMovie));
}

const char* SmartMovie::Proto::editorIcon(const TollbeckScript::Item*) const
{
    return ":video";
}

bool SmartMovie::Proto::create(TollbeckScript::Item& item)
{
    findRowEnumerations(item, attributeRows(kMovie));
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
