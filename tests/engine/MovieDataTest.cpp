// Movies, movie characters, sprites, cameras, texts and the movie states
// written in properties text: their attribute rows, their symbol
// enumerations, loading through their prototypes and writing back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MovieFixture.h"
#include "engine/Camera.h"
#include "engine/ImageStore.h"
#include "engine/SmartMovieProto.h"
#include "engine/SmartTransImageProto.h"
#include "engine/Sprite.h"
#include "engine/StoredImageItemProto.h"
#include "engine/TextActor.h"
#include "engine/states/MovieStates.h"
#include "foundation/Properties.h"
#include "platform/media/SmartTransImage.h"
#include "script/AttributeController.h"
#include "script/FSContext.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/SymbolProto.h"

namespace {

using namespace MovieFixture;
using G2::SmartMovie;
using TollbeckScript::Item;
using TollbeckScript::Prototype;
using TollbeckScript::tagCast;

// "TestFrame": a picture item of the "Image" class.
class FrameProto : public G2::StoredImageItemProto {
public:
    // Registers the "TestFrame" type, whose items load from data as 8 x 8 images and can be named
    // in a movie's "images" list.
    FrameProto() : StoredImageItemProto("TestFrame", 0, nullptr) {}
    // Declares only the stored-item flags, so TestFrame items take no attributes of their own from
    // the text.
    void declareAttributes() override { addStoredItemFlags(); }

protected:
    TKAL::ImageItem* newObject(TKAL::Display*) override { return new FrameItem(8, 8); }
};

// One display, kept for the whole process. The TransformImage prototype is given it, so
// transformed images get their images from the display without a GL context.
MediaImageFakes::ImageFactoryDisplay& transDisplay()
{
    static MediaImageFakes::ImageFactoryDisplay display;
    return display;
}

// Registers the folder, enumeration, symbol, movie folder, frame and TransformImage prototypes
// once per process. They are static so they stay alive for every later lookup through
// Prototype::find, across tests.
void registerDataTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    // The symbol folder is of type "SYMBOLS" with no child list. The movie folder below is named
    // "MOVIES" and holds "Movie" items.
    static FolderProto symbols(static_cast<const char* const*>(nullptr), "SYMBOLS", 0);
    static EnumProto enumeration("Enum");
    static SymbolProto symbol("Symbol");
    static FolderProto movies("Movie", "MOVIES", 0);
    static FrameProto frame;
    static G2::SmartTransImage::Proto trans(&transDisplay());
    for (Prototype* p : std::initializer_list<Prototype*>{&symbols, &enumeration, &symbol, &movies, &frame, &trans})
        Prototype::registerPrototype(*p);
}

// Three enumerations: "Movie actions" (stand, walk), "Avatars" (plain, shield) and "Item types"
// (coin). Later tests read them as option 0 and 1 of attributes such as "action", "avatar",
// "default_avatar", "item type" and "symbol".
const std::string kSymbols = "\"S\xC3\xADmbolos\"" R"( = SYMBOLS: {
  "Movie actions" = Enum: {
    stand = Symbol:
    walk = Symbol:
  }
  Avatars = Enum: {
    plain = Symbol:
    shield = Symbol:
  }
  "Item types" = Enum: {
    coin = Symbol:
  }
}
)";

// Three frames, a movie folder, a TransformImage naming a movie, four characters and one actor
// machine. Enumerated values are written as option names: "izquierda" is view 2, "derecha" view 3,
// and "rigth" is the align option at index 2. Color 4278190335 is 0xFF0000FF.
const char* const kContent = R"(
f0 = TestFrame:
f1 = TestFrame:
f2 = TestFrame:
MOVIES = MOVIES: {
  walk = Movie: {
    action = 1
    view = izquierda
    avatar = 1
    flags = 7
    tick = 3
    images = "f0|f1|f2"
  }
  still = Movie: {
    images = "f1"
  }
}
flipped = TransformImage: {
  image_base = "MOVIES:walk"
}
CHARACTERS = CHARACTERS: {
  hero = CharacterSprite: {
    machine = "BEHAVIOURS:moves"
    "item type" = 0
    storable = 1
    default_avatar = 1
    power_air = 2.5
    cur_movie = 1
    movies = "MOVIES:walk|MOVIES:still"
  }
  label = CharacterText: {
    size = "120,24"
    border = 2
    scale = 0
    icon = "f1"
    text_id = 4
    text = "Hola"
    align = rigth
    color = 4278190335
  }
  count = CharacterInt: {
    value = 7
    value_id = 3
    timer = 1
    movies = "MOVIES:still"
  }
  cam = CharacterCamera: {
    frame = "-50,-40,50,40"
  }
}
BEHAVIOURS = BEHAVIOURS: {
  moves = ActorMachine: {
    start = SimpleMovie: {
      volume = 0.5
      "movie.action" = 1
      "movie.view" = derecha
      "movie.chain" = 1
      go = MachineTransition: {
        GE_TARGET = "BEHAVIOURS:moves:wear"
        gone = AvatarExpired: {
          avatar = 1
        }
        stop = ConditionMovieStopped:
      }
    }
    wear = SetAvatar: {
      avatar = 1
      target = Owner
      symbol = 0
      time = 2000
      power_air = 0.5
    }
    again = ResetMovie: {
      "movie.action" = 1
    }
  }
}
)";

class MovieDataTest : public MovieActorTest {
protected:
    // Registration is guarded, so constructing a fixture in every test registers the prototypes
    // only once.
    MovieDataTest() { registerDataTypes(); }
    ~MovieDataTest() override
    {
        // Actors are disposed before the roots are released. The global preview is cleared at the
        // end, since one test leaves a movie in it.
        G2::Node::disposeChildren(&world, 0);
        for (Item* root : roots)
            root->release();
        G2::g_movie_preview.setMovie(nullptr);
    }

    // Loads `text` as a new root; null when the load fails.
    Item* load(const std::string& text)
    {
        // The root is recorded before loading, so the destructor releases it even when the load
        // fails and null is returned.
        Item* root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        roots.push_back(root);
        Properties tree;
        tree.readText(text.c_str());
        return context.loadItem(root, tree) ? root : nullptr;
    }
    template <class T> static T* objectAt(Item* root, const char* path)
    {
        // Null-safe at each step. A missing root, a missing path or an object of another type all
        // give null.
        Item* item = root ? root->findPath(path) : nullptr;
        return item ? tagCast<T>(item->object()) : nullptr;
    }
    // The option name `index` of attribute `name` of prototype `proto`, or
    // "<none>".
    static std::string option(const char* proto, const char* name, int32_t index)
    {
        Prototype* p = Prototype::find(proto);
        // A missing prototype or attribute gives -1, and then no enum entry is read. `value`
        // receives the entry's number, but only the text is compared.
        const int32_t i = p ? p->findAttribute(name) : -1;
        int32_t value = 0;
        const char* text = i >= 0 ? p->attributeController(i)->enumEntry(index, value) : nullptr;
        return text ? text : "<none>";
    }

    TollbeckScript::FSContext context;
    std::vector<Item*> roots;
};

// Names, editor types and entry flags in declaration order.
struct Row {
    const char* name;
    const char* editor; // null: a heading
    // Compared after masking to the low ten bits, so only the flags these tests care about are
    // checked.
    uint32_t flags;
};

void expectRows(const char* protoName, const std::vector<Row>& rows)
{
    SCOPED_TRACE(protoName);
    Prototype* proto = Prototype::find(protoName);
    ASSERT_NE(nullptr, proto);
    // The row count must match exactly, so an added or missing attribute fails even if every
    // listed row agrees.
    ASSERT_EQ(int32_t(rows.size()), proto->attributeCount());
    for (int32_t i = 0; i < proto->attributeCount(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(rows[i].name, proto->attributeName(i));
        TollbeckScript::AttributeController* controller = proto->attributeController(i);
        // A heading row has no editor and must have no controller. Every other row must have a
        // controller whose rendered editor name matches.
        if (!rows[i].editor)
            EXPECT_EQ(nullptr, controller);
        else if (controller)
            EXPECT_EQ(rows[i].editor, controller->render().value());
        else
            ADD_FAILURE() << "no controller";
        EXPECT_EQ(rows[i].flags, proto->attributeFlags(i) & 0x3FFu);
    }
}

// The rows every Character prototype starts with. The other lists below extend copies of it.
const std::vector<Row> kCharacterRows = {
    {"__index__", "Number", 2}, {"machine", "Reference", 0}, {"flags", "Flags", 0}, {"life", "Number", 0},
    {"private_rand", "Bool", 0},
};

std::vector<Row> movieCharacterRows()
{
    std::vector<Row> rows = kCharacterRows;
    // Two rows carry flags 0x200: "cur_movie" here and "frame" in Movie. The save test below shows
    // neither is written back. The reference lists have 0x100.
    rows.insert(rows.end(), {{"item type", "EnumX", 0},
                             {"storable", "Bool", 0},
                             {"default_avatar", "EnumX", 0},
                             {"power_air", "Number", 0},
                             {"power_ground", "Number", 0},
                             {"power_water", "Number", 0},
                             {"cur_movie", "Number", 0x200},
                             {"movies", "ReferenceList", 0x100},
                             {"current image", nullptr, 0},
                             {"", "Pixmap", 0},
                             {"", nullptr, 0}});
    return rows;
}

TEST_F(MovieDataTest, PrototypesDeclareTheirRowsInOrder)
{
    expectRows("Movie", {{"__index__", "Number", 2},
                         {"action", "EnumX", 0},
                         {"view", "Enum", 0},
                         {"avatar", "EnumX", 0},
                         {"flags", "Flags", 0},
                         {"tick", "Number", 0},
                         {"frame", "Range", 0x200},
                         {"images", "ReferenceList", 0x100},
                         {"", "Pixmap", 0}});
    std::vector<Row> text = movieCharacterRows();
    text.insert(text.end(), {{"size", "Vector", 0},
                             {"border", "Number", 0},
                             {"scale", "Bool", 0},
                             {"icon_id", "EnumV", 0},
                             {"icon", "Reference", 0},
                             {"text_id", "EnumV", 0},
                             {"text", "Number", 0},
                             {"align", "Enum", 0},
                             {"font", "Reference", 0},
                             {"color", "Color", 0}});
    std::vector<Row> number = text;
    // The text rows end with icon_id, icon, text_id, text, align, font, color. Erasing [end-5,
    // end-3) removes text_id and text, leaving the rows CharacterInt keeps before its value rows.
    number.erase(number.end() - 5, number.end() - 3); // no "text_id", "text"
    number.insert(number.end(), {{"value", "Number", 0}, {"value_id", "EnumV", 0}, {"timer", "Bool", 0}});
    // A camera has only the base character rows plus "frame", with no movie rows.
    std::vector<Row> camera = kCharacterRows;
    camera.push_back({"frame", "Vector", 0});
    expectRows("CharacterSprite", movieCharacterRows());
    expectRows("CharacterText", text);
    expectRows("CharacterInt", number);
    expectRows("CharacterCamera", camera);
    const std::vector<Row> sound = {{"audio", "Reference", 0}, {"loops", "Number", 0}, {"fade", "Number", 0},
                                    {"volume", "Number", 0}, {"audio_free", "Bool", 0}};
    std::vector<Row> movieState = sound;
    movieState.insert(movieState.end(),
                      {{"movie.action", "EnumX", 0}, {"movie.view", "Enum", 0}, {"movie.chain", "Bool", 0}});
    // SimpleMovie and ResetMovie declare the same rows: five sound rows followed by three movie
    // rows.
    expectRows("SimpleMovie", movieState);
    expectRows("ResetMovie", movieState);
    expectRows("SetAvatar", {{"avatar", "EnumX", 0},
                             {"target", "Enum", 0},
                             {"symbol", "EnumX", 0},
                             {"time", "Number", 0},
                             {"power_air", "Number", 0},
                             {"power_ground", "Number", 0},
                             {"power_water", "Number", 0}});
    expectRows("AvatarExpired", {{"avatar", "EnumX", 0}});
    expectRows("ConditionMovieStopped", {});

    Prototype* movie = Prototype::find("Movie");
    EXPECT_STREQ("ImageStoreItem", movie->parent()->name());
    EXPECT_STREQ(":video", movie->editorIcon(nullptr));
    EXPECT_EQ(0u, movie->classFlags());
    // Only the 0x15 bits are required to be set, so the check holds regardless of any other item
    // flag.
    EXPECT_EQ(0x15u, movie->itemFlags() & 0x15u);
    for (const char* name : {"CharacterSprite", "CharacterText", "CharacterInt", "CharacterCamera"}) {
        SCOPED_TRACE(name);
        Prototype* character = Prototype::find(name);
        EXPECT_STREQ("Character", character->parent()->name());
        EXPECT_EQ(0u, character->classFlags() & TollbeckScript::PROTO_HIDDEN);
    }
    EXPECT_EQ(0x1Fu, Prototype::find("CharacterCamera")->itemFlags() & 0x1Fu);
    EXPECT_STREQ(":view_type", Prototype::find("CharacterCamera")->editorIcon(nullptr));
    EXPECT_EQ(0x0Du, Prototype::find("SetAvatar")->itemFlags() & 0x0Du);

    // The view names as options, in order.
    EXPECT_EQ("--", option("Movie", "view", 0));
    EXPECT_EQ("giro-a-derecha", option("Movie", "view", 5));
    EXPECT_EQ("izquierda", option("ResetMovie", "movie.view", 2));
    EXPECT_EQ("Detectado", option("SetAvatar", "target", 2));
    EXPECT_EQ("rigth", option("CharacterText", "align", 2));
}

TEST_F(MovieDataTest, ItemsLoadIntoMoviesAndCharacters)
{
    Item* root = load(kSymbols + kContent);
    ASSERT_NE(nullptr, root);
    auto* walk = objectAt<SmartMovie>(root, "MOVIES:walk");
    auto* still = objectAt<SmartMovie>(root, "MOVIES:still");
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(1, walk->action());
    // "izquierda" in the text loads as its option index 2.
    EXPECT_EQ(2, walk->m_view);
    EXPECT_EQ(1, walk->avatar());
    EXPECT_EQ(7, walk->m_flags);
    EXPECT_EQ(3u, walk->m_tick);
    ASSERT_EQ(3, walk->frameCount());
    // "f0|f1|f2" resolves to the FrameItems' images in order, and the movie's pixmap is its frame
    // 0.
    EXPECT_EQ(objectAt<FrameItem>(root, "f2")->image(), walk->frameImage(2));
    EXPECT_EQ(walk->frameImage(0), walk->getPixmap());
    // Loading a movie enters it into the default image store. Releasing it removes it, as a later
    // test checks.
    EXPECT_GE(G2::defaultImageStore().indexOf(walk), 0);

    auto* hero = objectAt<G2::SpriteCharacter>(root, "CHARACTERS:hero");
    ASSERT_NE(nullptr, hero);
    ASSERT_EQ(2u, hero->movies().size());
    EXPECT_EQ(still, hero->movies().at(1));
    EXPECT_TRUE(hero->storable());
    EXPECT_EQ(1, hero->defAvatar());
    EXPECT_EQ(2.5f, hero->powerAir());
    // "power_water" is absent from the text, so it keeps 1.0.
    EXPECT_EQ(1.0f, hero->powerWater());

    auto* label = objectAt<G2::TextCharacter>(root, "CHARACTERS:label");
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(120, label->width());
    EXPECT_EQ(2, label->border());
    EXPECT_FALSE(label->scaled());
    EXPECT_EQ(objectAt<FrameItem>(root, "f1"), label->getImageItem());
    EXPECT_EQ(4, label->textId());
    EXPECT_STREQ("Hola", label->text());
    EXPECT_EQ(G2::TextCharacter::ALIGN_RIGHT, label->align());
    EXPECT_EQ(0xFF0000FFu, label->color());

    auto* count = objectAt<G2::IntCharacter>(root, "CHARACTERS:count");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(7, count->value());
    EXPECT_EQ(3, count->textId());
    EXPECT_TRUE(count->timer());
    auto* cam = objectAt<G2::CameraCharacter>(root, "CHARACTERS:cam");
    ASSERT_NE(nullptr, cam);
    // "-50,-40,50,40" loads into extent in order, so index 1 is -40 and index 2 is 50.
    EXPECT_EQ(-40, cam->extent()[1]);
    EXPECT_EQ(50, cam->extent()[2]);

    // Each character's actors are of its class.
    EXPECT_NE(nullptr, tagCast<G2::SpriteActor>(world.spawnActor(hero, nullptr, nullptr, 0)));
    EXPECT_NE(nullptr, tagCast<G2::TextActor>(world.spawnActor(label, nullptr, nullptr, 0)));
    EXPECT_NE(nullptr, tagCast<G2::IntActor>(world.spawnActor(count, nullptr, nullptr, 0)));
    EXPECT_NE(nullptr, tagCast<G2::CameraActor>(world.spawnActor(cam, nullptr, nullptr, 0)));
}

TEST_F(MovieDataTest, MovieStatesLoadAndEveryActorCopiesThem)
{
    Item* root = load(kSymbols + kContent);
    ASSERT_NE(nullptr, root);
    auto* hero = objectAt<G2::SpriteCharacter>(root, "CHARACTERS:hero");
    ASSERT_NE(nullptr, hero);
    auto* actor = tagCast<G2::SpriteActor>(world.spawnActor(hero, nullptr, nullptr, 0));
    ASSERT_NE(nullptr, actor);
    // The hero's default avatar is 1, and walk is the movie with avatar 1, so a new actor starts
    // on walk.
    EXPECT_EQ(objectAt<SmartMovie>(root, "MOVIES:walk"), actor->cursor().movie())
        << "the default avatar's movie";
    G2::Actor::Machine* machine = actor->actorMachine();
    ASSERT_NE(nullptr, machine);
    // The spawned actor's machine holds the character's three states in declaration order: start,
    // wear, again.
    ASSERT_EQ(3, machine->stateCount());

    auto* start = tagCast<G2::MovieActor::State>(machine->state(0));
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(1, start->movieAction());
    // "derecha" loads as view 3.
    EXPECT_EQ(3, start->movieView());
    EXPECT_TRUE(start->chainMovie());
    EXPECT_EQ(0.5f, start->volume());
    TollbeckScript::Transition* go = start->transition(0);
    ASSERT_NE(nullptr, go);
    // Conditions keep their text order: AvatarExpired first, then ConditionMovieStopped.
    ASSERT_EQ(2, go->conditionCount());
    auto* gone = tagCast<G2::ConditionMovieAvatarExpired>(go->condition(0));
    ASSERT_NE(nullptr, gone);
    EXPECT_EQ(1, gone->avatar());
    EXPECT_NE(nullptr, tagCast<G2::ConditionMovieStopped>(go->condition(1)));

    auto* wear = tagCast<G2::MovieStateSetAvatar>(machine->state(1));
    ASSERT_NE(nullptr, wear);
    EXPECT_EQ(1, wear->avatar());
    EXPECT_EQ(G2::MovieStateSetAvatar::TARGET_OWNER, wear->target());
    EXPECT_EQ(2000u, wear->duration());
    auto* again = tagCast<G2::MovieStateResetMovie>(machine->state(2));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1, again->movieAction());
}

TEST_F(MovieDataTest, AttributesAreWrittenBackWithoutTheEditorOnes)
{
    Item* root = load(kSymbols + kContent);
    ASSERT_NE(nullptr, root);
    Properties out;
    ASSERT_TRUE(root->save(out, &context, nullptr));
    const Property* walk = out.findPath("MOVIES:walk");
    const Property* hero = out.findPath("CHARACTERS:hero");
    const Property* label = out.findPath("CHARACTERS:label");
    const Property* start = out.findPath("BEHAVIOURS:moves:start");
    ASSERT_NE(nullptr, walk);
    ASSERT_NE(nullptr, hero);
    ASSERT_NE(nullptr, label);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(1, walk->getInt("action", -1));
    // Enumerated values are written back as option names, not numbers, so the text round-trips.
    EXPECT_STREQ("izquierda", walk->getString("view", "?"));
    EXPECT_EQ(7, walk->getInt("flags", -1));
    EXPECT_STREQ("f0|f1|f2", walk->getString("images", "?"));
    // "frame" and "cur_movie" carry flag 0x200 in the rows above, and neither appears in the saved
    // tree.
    EXPECT_EQ(nullptr, walk->find("frame")) << "not saved";
    EXPECT_STREQ("MOVIES:walk|MOVIES:still", hero->getString("movies", "?"));
    EXPECT_EQ(1, hero->getInt("default_avatar", -1));
    EXPECT_EQ(nullptr, hero->find("cur_movie")) << "not saved";
    EXPECT_STREQ("rigth", label->getString("align", "?"));
    EXPECT_STREQ("Hola", label->getString("text", "?"));
    EXPECT_STREQ("derecha", start->getString("movie.view", "?"));
}

TEST_F(MovieDataTest, SymbolEnumerationsAreLookedUpAgainUntilFound)
{
    // Whatever an earlier tree left: its folders go with it.
    Item* bare = load(kContent);
    ASSERT_NE(nullptr, bare);
    // Without the symbol tree, these attributes have no option names, yet the numbers still load.
    EXPECT_EQ("<none>", option("Movie", "action", 0));
    EXPECT_EQ("<none>", option("CharacterSprite", "default_avatar", 0));
    EXPECT_EQ("<none>", option("SetAvatar", "symbol", 0));
    EXPECT_EQ(1, objectAt<SmartMovie>(bare, "MOVIES:walk")->action()) << "without names, values stay numbers";

    // After a tree with symbols is loaded, the same attributes find their names. The enumeration
    // is looked up again rather than staying empty from the first failed lookup.
    Item* named = load(kSymbols + kContent);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ("stand", option("Movie", "action", 0));
    EXPECT_EQ("shield", option("Movie", "avatar", 1));
    EXPECT_EQ("shield", option("CharacterSprite", "default_avatar", 1));
    EXPECT_EQ("coin", option("CharacterText", "item type", 0));
    EXPECT_EQ("walk", option("SimpleMovie", "movie.action", 1));
    EXPECT_EQ("walk", option("ResetMovie", "movie.action", 1));
    EXPECT_EQ("plain", option("SetAvatar", "avatar", 0));
    EXPECT_EQ("coin", option("SetAvatar", "symbol", 0));
    EXPECT_EQ("plain", option("AvatarExpired", "avatar", 0));
}

TEST_F(MovieDataTest, ReleasingAMovieTellsTheGameAndFreesItsSlot)
{
    Item* root = load(kSymbols + kContent);
    ASSERT_NE(nullptr, root);
    auto* walk = objectAt<SmartMovie>(root, "MOVIES:walk");
    // The preview holds walk, so releasing the tree must also let the preview drop it.
    G2::g_movie_preview.setMovie(walk);
    root->release();
    // The root is already released, so it is removed from the list the destructor releases.
    roots.clear();
    EXPECT_EQ(-1, G2::defaultImageStore().indexOf(walk));
    // Both movies of the tree, walk and still, are reported to the game as deleted.
    EXPECT_EQ(2u, game.deletedMovies.size());
    EXPECT_NE(game.deletedMovies.end(), std::find(game.deletedMovies.begin(), game.deletedMovies.end(), walk));
    EXPECT_EQ(nullptr, G2::g_movie_preview.movie()) << "the preview lets the movie go";
}

// A transformed image's base is an "Image"; a movie is not one, so data
// cannot name it, but a direct call shows the frame the movie shows then.
TEST_F(MovieDataTest, ATransformedImageTakesAMovieOnlyThroughADirectCall)
{
    Item* root = load(kSymbols + kContent);
    ASSERT_NE(nullptr, root);
    auto* flipped = objectAt<G2::SmartTransImage>(root, "flipped");
    auto* walk = objectAt<SmartMovie>(root, "MOVIES:walk");
    ASSERT_NE(nullptr, flipped);
    // "image_base" names a movie, but a movie is not an "Image", so the base stays null after
    // loading.
    EXPECT_EQ(nullptr, flipped->baseImage()) << "\"image_base\" naming a movie does not resolve";

    at(40);
    // At clock 40 walk is set to frame 2, and setBaseImage takes the frame walk shows at that
    // moment as the transform's source.
    walk->setCurrent(2);
    flipped->setBaseImage(walk);
    EXPECT_EQ(walk, flipped->baseImage());
    auto* trans = tagCast<TKAL::TransImage>(flipped->image());
    ASSERT_NE(nullptr, trans);
    EXPECT_EQ(walk->frameImage(2), trans->source()) << "the frame the movie shows";
    at(41);
    // Asking walk for its image at a later clock does not change the source: the transform keeps
    // frame 2.
    walk->image();
    EXPECT_EQ(walk->frameImage(2), trans->source()) << "later frames are not followed";
}

} // namespace
