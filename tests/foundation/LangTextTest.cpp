// Language codes, the language table and multi-language texts.

#include <gtest/gtest.h>

#include <string>

#include "foundation/LangText.h"
#include "foundation/ListTables.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"

namespace {

// kEs and kEn are the codes the cases below expect for "es" and "en"; comparing against fixed
// values checks packLanguageCode itself rather than trusting it to agree with itself.
const uint32_t kEs = 0x65730000;
const uint32_t kEn = 0x656E0000;

// Row 0 is Spanish, so installing this table makes es current, and the null name ends it; the
// codes are cast because NameValueTable holds signed values.
const NameValueTable kGameLanguages[] = {
    {"Español", static_cast<int32_t>(kEs)},
    {"English", static_cast<int32_t>(kEn)},
    {nullptr, 0},
};
// A table made of its terminator only, to check how an empty table is handled.
const NameValueTable kNoLanguages[] = {{nullptr, 0}};

// Copies units up to the first zero into a std::u16string so wide text can be compared with u""
// literals by EXPECT_EQ.
std::u16string wide(const LangText::Unit* units)
{
    std::u16string out;
    for (; *units; ++units)
        out += static_cast<char16_t>(*units);
    return out;
}

class LangTextTest : public ::testing::Test {
protected:
    // The current language is global state that other tests change, so each fixture test starts
    // again from the two-row table with es selected.
    void SetUp() override
    {
        setLanguageTable(kGameLanguages);
        selectLanguage(kEs);
    }
};

TEST(LanguageCode, PacksTheFirstTwoLettersLowerCased)
{
    struct Case {
        const char* name;
        uint32_t code;
        const char* normal;
    };
    // Each case gives the code packLanguageCode must return and the text normalizeLanguageCode
    // must give; non-letters are skipped ("E-s", "  en"), one letter packs alone, and input with
    // no letters, or null, gives 0 and "".
    const Case cases[] = {
        {"es", kEs, "es"},      {"ES", kEs, "es"}, {"E-s", kEs, "es"}, {"Español", kEs, "es"},
        {"English", kEn, "en"}, {"  en", kEn, "en"}, {"e", 0x65000000, "e"}, {"", 0, ""},
        {"-1 2", 0, ""},        {nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(packLanguageCode(c.name), c.code);
        EXPECT_STREQ(normalizeLanguageCode(c.name), c.normal);
    }
    EXPECT_STREQ(languageCodeText(kEs), "es");
    EXPECT_STREQ(languageCodeText(0x656E0000), "en");
}

TEST(LanguageTable, InstallingSelectsRowZeroWithoutCounting)
{
    // The counter is global and other tests move it, so only its difference is checked.
    const uint32_t before = textChangeCounter;
    setLanguageTable(kGameLanguages);
    EXPECT_EQ(currentLanguageCode(), kEs);
    EXPECT_EQ(currentLanguageIndex(), 0);
    EXPECT_EQ(languageCount(), 2);
    EXPECT_EQ(textChangeCounter, before);
    EXPECT_EQ(languagesTree()->count(), 2);
    EXPECT_STREQ(languagesTree()->itemText(1), "English");

    // After an empty table the code stays es and selectLanguage returns the row count, 0, for a
    // code it cannot find; a null table is taken as empty.
    setLanguageTable(kNoLanguages);
    EXPECT_EQ(currentLanguageCode(), kEs) << "an empty table makes es current";
    EXPECT_EQ(languageCount(), 0);
    EXPECT_EQ(selectLanguage(kEn), 0);
    setLanguageTable(nullptr);
    EXPECT_EQ(languageCount(), 0);
}

TEST(LanguageTable, SelectingChangesLanguageAndCountsOnlyWhenSomethingChanged)
{
    setLanguageTable(kGameLanguages);
    uint32_t before = textChangeCounter;
    EXPECT_EQ(selectLanguage(kEn), 1);
    EXPECT_EQ(currentLanguageCode(), kEn);
    EXPECT_EQ(currentLanguageIndex(), 1);
    EXPECT_EQ(textChangeCounter, before + 1);

    before = textChangeCounter;
    // An unknown code returns the row count, 2 here, and the indices -1, 2 and 99 are ignored: the
    // code stays en and the counter does not move.
    EXPECT_EQ(selectLanguage(packLanguageCode("fr")), 2) << "the row count";
    for (int32_t index : {-1, 2, 99})
        selectLanguageIndex(index);
    EXPECT_EQ(currentLanguageCode(), kEn);
    EXPECT_EQ(textChangeCounter, before);

    selectLanguageIndex(0);
    EXPECT_EQ(currentLanguageCode(), kEs);
    EXPECT_EQ(textChangeCounter, before + 1);

    // Setting the code by name bypasses the table and the counter.
    EXPECT_EQ(setCurrentLanguageCode("English"), kEn);
    // The index keeps its earlier value 0 even though en is now current.
    EXPECT_EQ(currentLanguageIndex(), 0);
    EXPECT_EQ(textChangeCounter, before + 1);
}

TEST_F(LangTextTest, AnswersTheCurrentLanguageWithoutFallback)
{
    // Texts are looked up only under the current code: with es current, utf8() and text() both
    // give the es text.
    LangText text;
    text.setText(kEs, "Año nuevo");
    text.setText(kEn, "New year");
    EXPECT_STREQ(text.utf8(), "Año nuevo");
    EXPECT_EQ(wide(text.text()), u"Año nuevo");

    selectLanguage(kEn);
    EXPECT_STREQ(text.utf8(), "New year");
    EXPECT_EQ(wide(text.text()), u"New year");

    // With no es entry the answers are "" and a non-null wide buffer whose first unit is 0, not
    // the English text.
    LangText englishOnly;
    englishOnly.setText(kEn, "Only English");
    selectLanguage(kEs);
    EXPECT_STREQ(englishOnly.utf8(), "");
    ASSERT_NE(englishOnly.text(), nullptr);
    EXPECT_EQ(englishOnly.text()[0], 0);
}

TEST_F(LangTextTest, WideTextIsCachedUntilTheLanguageOrTheTextChanges)
{
    LangText text;
    text.setText(kEs, "Hola");
    text.setText(kEn, "Hello");
    // The pointer from text() stays the same across calls until the language switches or setText
    // changes the texts; then the buffer is rebuilt.
    const LangText::Unit* first = text.text();
    EXPECT_EQ(text.text(), first) << "same buffer while nothing changes";

    selectLanguage(kEn);
    EXPECT_EQ(wide(text.text()), u"Hello");
    const LangText::Unit* english = text.text();
    EXPECT_EQ(text.text(), english);

    text.setText(kEn, "Hi");
    EXPECT_EQ(wide(text.text()), u"Hi");

    // A copy holds the texts and builds its own buffer.
    LangText copy(text);
    // The copy's pointer differs from the source's, so neither points into the other's storage.
    EXPECT_NE(copy.text(), text.text());
    EXPECT_EQ(wide(copy.text()), u"Hi");
}

TEST_F(LangTextTest, SettingTextsCountsAndEmptyTextRemovesTheLanguage)
{
    LangText text;
    uint32_t before = textChangeCounter;
    // Each setText adds one to the counter: two calls, plus 2.
    text.setText(kEs, "Hola");
    text.setText(kEn, "Hello");
    EXPECT_EQ(textChangeCounter, before + 2);

    // An empty text erases the es entry instead of storing "", so toProperties gives a single en
    // node.
    text.setText(kEs, "");
    EXPECT_EQ(text.texts().count(kEs), 0u);
    std::unique_ptr<Properties> tree = text.toProperties();
    ASSERT_EQ(tree->count(), 1);
    EXPECT_EQ(tree->find("es"), nullptr);
    EXPECT_STREQ(tree->getString("en", ""), "Hello");

    // With no current language the current text goes to es.
    setCurrentLanguageCode("");
    // With code 0 current, setCurrentText stores under es and makes es current, as the code and
    // utf8() then show.
    ASSERT_EQ(currentLanguageCode(), 0u);
    text.setCurrentText("Otra vez");
    EXPECT_EQ(currentLanguageCode(), kEs);
    EXPECT_STREQ(text.utf8(), "Otra vez");
}

TEST_F(LangTextTest, PropertiesFormRoundTripsInCodeOrder)
{
    LangText text;
    text.setText(kEs, "Hola");
    text.setText(kEn, "Hello");
    const std::string written = text.toText();
    // One "code = text" line per language, in code order: en comes first because kEn is below kEs.
    EXPECT_EQ(written, "en = Hello\nes = Hola\n");

    uint32_t before = textChangeCounter;
    LangText read;
    // The fr entry shows that setFromText merges into what is there: languages the text does not
    // give stay.
    read.setText(packLanguageCode("fr"), "Salut");
    read.setFromText(written.c_str());
    // The 1 is the fr setText; the 3 are the two languages read plus one at the end.
    EXPECT_EQ(textChangeCounter, before + 1 + 3) << "once per language and once at the end";
    EXPECT_STREQ(read.utf8(), "Hola");
    EXPECT_EQ(read.texts().size(), 3u) << "languages not given stay";

    // A shorter text written later into the shared buffer ends at its NUL.
    LangText shortText;
    shortText.setText(kEn, "Hi");
    EXPECT_EQ(std::string(shortText.toText()).find("Hola"), std::string::npos);

    // A malformed text raises PropertiesParser::Error from setFromText rather than being skipped.
    EXPECT_THROW(read.setFromText("en = { unclosed"), PropertiesParser::Error);
}

// The properties form is how every translatable text of the data is saved:
// texts with the format's own punctuation must come back whole.
TEST_F(LangTextTest, PropertiesFormKeepsTextsWithPunctuation)
{
    // Each sample holds characters such as ;, =, braces, quotes, a line feed, edge spaces, #, \, @
    // or %; after the round trip texts() must equal the original map.
    const char* const texts[] = {
        "Hola; mundo", "a = b", "{ llaves }", "\"comillas\" y 'apóstrofes'", "línea 1\nlínea 2",
        "  espacios  ", "#no es comentario", "barra \\ invertida", "@fichero", "50%",
    };
    for (const char* sample : texts) {
        SCOPED_TRACE(sample);
        LangText text;
        text.setText(kEs, sample);
        text.setText(kEn, "plain");
        const std::string written = text.toText();
        LangText read;
        // written is streamed on failure so the escaped form can be seen.
        ASSERT_NO_THROW(read.setFromText(written.c_str())) << written;
        EXPECT_EQ(read.texts(), text.texts()) << written;
    }
}

// Plain "name = value" lines are read without the parser; every text must
// give what the parser's nodes give, counter included.
TEST_F(LangTextTest, TextReadsAsTheParsersNodesWouldGive)
{
    // Samples cover quoting, blank lines and tabs, CRLF, comments, repeated keys, an empty quoted
    // value, malformed lines and an empty input; for each, setFromText must match setFromProperty
    // over the parsed node in both texts and counter change.
    const char* const texts[] = {
        "en = \"Text 1\"\nes = \"Texto 1\"\n",
        "en = Hello\nes = Hola",
        "  en=Hi\n\n\tes\t=\t\"Adiós amigo\"  \n",
        "English = Play\nES = \"\"\n",
        "en = a\nen = b\n",
        "en = a\nen = \"\"\n",
        "en = \"a \\\" b\"\n",
        "en = 'single quoted'\n",
        "en = a\r\nes = b\r\n",
        "# comment\nen = a\n",
        "en = a # trailing\n",
        "en = two words\n",
        "en = \"a\"b\n",
        "en = \"open\n",
        "en\n",
        "= x\n",
        "en = \n",
        "a=1\nb=2\nc=3\nd=4\ne=5\nf=6\ng=7\nh=8\ni=9\n",
        "en = x; es = y\n",
        "",
    };
    for (const char* sample : texts) {
        SCOPED_TRACE(sample);
        LangText viaParser;
        Property node;
        node.readText(sample);
        // The counter is sampled after readText so only setFromProperty's counts are measured.
        uint32_t before = textChangeCounter;
        viaParser.setFromProperty(node);
        const uint32_t parserCounts = textChangeCounter - before;

        LangText read;
        before = textChangeCounter;
        read.setFromText(sample);
        EXPECT_EQ(read.texts(), viaParser.texts());
        EXPECT_EQ(textChangeCounter - before, parserCounts);
    }
}

TEST_F(LangTextTest, SetFromPropertyTakesLanguageNamesAsCodes)
{
    // Child names are language names in mixed case; setFromProperty packs them as codes, so
    // "English" lands under en and "ES" under es.
    Property node("", "", "");
    node.add("English", "", "Play");
    node.add("ES", "", "Jugar");
    LangText text;
    text.setFromProperty(node);
    EXPECT_STREQ(text.utf8(), "Jugar");
    selectLanguage(kEn);
    EXPECT_STREQ(text.utf8(), "Play");
}

} // namespace
