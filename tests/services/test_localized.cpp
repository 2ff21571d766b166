// Localised text: table-file lines, lookups, the language's file and the text-filling helper.
#include <cstring>

#include "engine/Application.h"
#include "services_fixture.h"

namespace {

struct LineCase {
    const char* name;
    std::string bytes;
    LocalizedTable expected;
};

// The whole table is compared, so an entry too many fails a row just as a missing or altered one
// does. Parsing needs no fixture because parseLocalizedTable works on the bytes alone.
TEST(LocalizedTableTest, LinesGiveTheseEntries) {
    const LineCase cases[] = {
        {"plain", "\"0335\" = \"OK\";\n", {{"0335", "OK"}}},
        {"format kept whole", "\"0040\" = \"+%d Crystals!\";\n", {{"0040", "+%d Crystals!"}}},
        {"escaped line feed", "\"0001\" = \"One\\nTwo\";\n", {{"0001", "One\nTwo"}}},
        {"escaped line feeds in a row", "\"0001\" = \"a\\n\\nb\\\\nc\";\n", {{"0001", "a\n\nb\\\nc"}}},
        {"no blanks around =", "\"0002\"=\"x\";\n", {{"0002", "x"}}},
        {"blank before = only", "\"0002\" =\"x\";\n", {{"0002", "x"}}},
        {"no quotes, no semicolon", "0050 = x\n", {{"0050", "x"}}},
        {"tabs trimmed", "\t\"0003\"\t=\t\"y\";\t\n", {{"0003", "y"}}},
        {"blank between quote and semicolon", "\"0004\" = \"x\" ;\n", {{"0004", "x"}}},
        {"blanks and semicolons mixed", "\"0004\" = \"x\" ; ;\n", {{"0004", "x"}}},
        {"blanks inside the quotes kept", "\"0005\" = \"  x  \";\n", {{"0005", "  x  "}}},
        {"semicolon inside the quotes kept", "\"0005\" = \"a; b;\";\n", {{"0005", "a; b;"}}},
        {"= inside the text", "\"0006\" = \"1 + 1 = 2\";\n", {{"0006", "1 + 1 = 2"}}},
        {"comment line", "// \"0007\" = \"no\";\n", {}},
        {"comment after an entry", "\"0007\" = \"no\"; // why\n", {}},
        {"web link kept",
         "\"0044\" = \"https://example.com/terms\";\n",
         {{"0044", "https://example.com/terms"}}},
        {"block comment anywhere", "\"0008\" = \"ok\"; /* note */\n", {}},
        {"no =", "\"0009\" \"x\";\n", {}},
        {"empty and blank lines", "\n   \n\t\n", {}},
        {"first entry of a key wins", "\"0010\" = \"first\";\n\"0010\" = \"second\";\n", {{"0010", "first"}}},
        {"UTF-8 passes through",
         "\"0516\" = \"Lil\u2019 Star \u25CA\";\n",
         {{"0516", "Lil\u2019 Star \u25CA"}}},
        {"Windows line ends", "\"0011\" = \"a\";\r\n\"0012\" = \"b\";\r\n", {{"0011", "a"}, {"0012", "b"}}},
        {"byte-order mark", "\xEF\xBB\xBF\"0013\" = \"bom\";\n", {{"0013", "bom"}}},
        {"last line without a line feed",
         "\"0014\" = \"a\";\n\"0015\" = \"last\";",
         {{"0014", "a"}, {"0015", "last"}}},
        {"last line ends with CR only", "\"0015\" = \"last\";\r", {{"0015", "last"}}},
        {"empty text kept in the table", "\"0016\" = \"\";\n", {{"0016", ""}}},
    };
    // EXPECT lets the loop go on after a mismatch, and the row's name in the message tells which
    // case broke.
    for (const LineCase& c : cases)
        EXPECT_EQ(parseLocalizedTable(c.bytes), c.expected) << c.name;
}

// Unlike the parser tests, these depend on state that outlasts a call: the files on the search
// path, the current language and the table kept after the first good read.
class LocalizedStringTest : public ServicesFixture {};

TEST_F(LocalizedStringTest, FoundTextsAreCachedAndMissingOnesAnswerWithTheKeyPointer) {
    useTable("Localized_en", "\"0019\" = \"Revive\";\n\"0020\" = \"\";\n");
    const char* revive = LocalizedString("0019", "Revive");
    EXPECT_STREQ(revive, "Revive");
    // EXPECT_EQ on two char pointers compares addresses where EXPECT_STREQ compares text, so this
    // holds only if both lookups hand out the same stored string.
    EXPECT_EQ(LocalizedString("0019"), revive) << "handed out without copying";

    // A named array gives the key an address of its own, which the lookup must return unchanged. A
    // caller therefore gets a pointer that lives no longer than the key it passed in.
    const char missing[] = "9999";
    EXPECT_EQ(LocalizedString(missing), missing);
    // The parser keeps an empty text in its table, but a lookup treats it like a missing one and
    // answers with the key.
    const char empty[] = "0020";
    EXPECT_EQ(LocalizedString(empty), empty);
    const char lower[] = "0019 ";
    EXPECT_EQ(LocalizedString(lower), lower) << "exact match only";
}

TEST_F(LocalizedStringTest, TheTableIsReadOnce) {
    useTable("Localized_en", "\"0019\" = \"Revive\";\n");
    EXPECT_STREQ(LocalizedString("0019"), "Revive");
    // The first lookup has already loaded the table, so neither new file contents nor another
    // language shows until resetLocalizedStrings() is called.
    useTable("Localized_en", "\"0019\" = \"Changed\";\n");
    eng::Application::setCurrentLanguage(eng::LanguageType::FRENCH);
    EXPECT_STREQ(LocalizedString("0019"), "Revive");
}

TEST_F(LocalizedStringTest, AMissingOrUselessTableIsTriedAgainAtEachLookup) {
    // The folder holds no table yet. The failed read is logged with the file's name and must not
    // be remembered as a result, or the good table written further down would not be picked up.
    eng::FileUtils::getInstance()->setSearchPaths({tempDir()});
    EXPECT_STREQ(LocalizedString("0019"), "0019");
    EXPECT_TRUE(logContains("Localized_en"));

    // A file that opens but yields no entries counts as not loaded too, so the next lookup reads
    // again.
    useTable("Localized_en", "// nothing usable yet\n");
    EXPECT_STREQ(LocalizedString("0019"), "0019");

    useTable("Localized_en", "\"0019\" = \"Revive\";\n");
    EXPECT_STREQ(LocalizedString("0019"), "Revive");
}

TEST_F(LocalizedStringTest, TheDeviceLanguagePicksTheFile) {
    // Chinese, Dutch and Ukrainian have no table of their own here and fall back to the English
    // file.
    const struct {
        eng::LanguageType language;
        const char* file;
    } cases[] = {
        {eng::LanguageType::ENGLISH, "Localized_en"},    {eng::LanguageType::FRENCH, "Localized_fr"},
        {eng::LanguageType::ITALIAN, "Localized_it"},    {eng::LanguageType::GERMAN, "Localized_de"},
        {eng::LanguageType::SPANISH, "Localized_es"},    {eng::LanguageType::RUSSIAN, "Localized_ru"},
        {eng::LanguageType::PORTUGUESE, "Localized_pt"}, {eng::LanguageType::CHINESE, "Localized_en"},
        {eng::LanguageType::DUTCH, "Localized_en"},      {eng::LanguageType::UKRAINIAN, "Localized_en"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(localizedTableFile(c.language), c.file);
        // Without this the table of the previous row would stay loaded and answer for the new
        // language.
        resetLocalizedStrings();
        eng::Application::setCurrentLanguage(c.language);
        // The text is the file's own name, so the lookup below proves which file was opened, not
        // merely that some table was found.
        useTable(c.file, std::string("\"0001\" = \"") + c.file + "\";\n");
        EXPECT_STREQ(LocalizedString("0001"), c.file);
        // Removing the file leaves the next row with just the table it writes itself. The name is
        // appended directly, so tempDir() has to end with a separator.
        std::remove((tempDir() + c.file).c_str());
    }
}

TEST_F(LocalizedStringTest, TheLabelFontFollowsTheLanguage) {
    EXPECT_EQ(gameFontFile(), "Font.ttf");
    eng::Application::setCurrentLanguage(eng::LanguageType::RUSSIAN);
    EXPECT_EQ(gameFontFile(), "SuplexmentaryComicNC.ttf");
    // Ukrainian gets the default font, just as it gets the English table; only Russian switches
    // here.
    eng::Application::setCurrentLanguage(eng::LanguageType::UKRAINIAN);
    EXPECT_EQ(gameFontFile(), "Font.ttf");
}

TEST(FillTextTest, ConversionsAreFilledAsText) {
    // Values are text, so widths work on characters: `%02d` leaves -5 alone as it is already two
    // wide, and `%03d` puts the zero behind the sign, giving -05. Conversions outside the
    // supported set are copied and use up no value, which is why v lands in the `%s` after `%p`.
    // Filled-in text is not scanned again, surplus values are ignored, and a place without a value
    // stays as written. A huge width is cut to 999: 998 blanks and the x.
    const struct {
        std::string text;
        std::vector<std::string> values;
        std::string expected;
    } cases[] = {
        {"+%d Crystals!", {"5"}, "+5 Crystals!"},
        {"%s Crystals", {"500"}, "500 Crystals"},
        {"You have %d stars. To access the %s, you must collect %d stars and complete all levels in the %s!",
         {"12", "Rimehold", "30", "Dungeon"},
         "You have 12 stars. To access the Rimehold, you must collect 30 stars and complete all levels in "
         "the "
         "Dungeon!"},
        {"%d:%02d", {"1", "5"}, "1:05"},
        {"%02d", {"-5"}, "-5"},
        {"%03d", {"-5"}, "-05"},
        {"%3s|%-3s|", {"a", "b"}, "  a|b  |"},
        {"%ld %lu %hd %i %u", {"1", "2", "3", "4", "5"}, "1 2 3 4 5"},
        {"%d%%", {"45"}, "45%"},
        {"100%", {}, "100%"},
        {"%d and %d", {"1"}, "1 and %d"},
        {"no places", {"1"}, "no places"},
        {"%f %x %n %p %s", {"v"}, "%f %x %n %p v"},
        {"%s", {"%d %s"}, "%d %s"},
        {"%", {"1"}, "%"},
        {"%05", {"1"}, "%05"},
        {"%99999999999999999999d|", {"x"}, std::string(999, ' ').substr(1) + "x|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillTextWith(c.text, c.values), c.expected) << c.text;
}

TEST(FillTextTest, NumbersAndWordsTogether) {
    EXPECT_EQ(fillText("+%d Crystals!", 5), "+5 Crystals!");
    EXPECT_EQ(fillText("%s %d %s", std::string("a"), -7, "c"), "a -7 c");
    // The variable gives the null a string type, so fillText takes it as a missing word and fills
    // in nothing.
    const char* none = nullptr;
    EXPECT_EQ(fillText("[%s]", none), "[]");
    // This is the largest 32-bit unsigned value; passing through a signed int on the way would
    // turn it into -1.
    EXPECT_EQ(fillText("%u", 4294967295u), "4294967295");
}

}  // namespace
