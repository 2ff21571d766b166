// The shipped tables, read by the game's own reader and looked up in the language that picks them: every
// entry line reaches the table, every text is clean (no quote or semicolon left over from the file's
// syntax), and each translation answers for exactly the English keys.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/Application.h"
#include "services_fixture.h"

namespace {

// Leads from the fixture folder to the game's assets, so the files are read in place and not from
// copies.
const std::string kAssets = std::string(TEST_FIXTURE_DIR) + "/../../../assets";

struct Table {
    const char* file;
    eng::LanguageType language;
};
// English is in the list as well: its key comparison is then trivial, but its texts still go
// through the other checks.
const Table kTables[] = {
    {"Localized_en", eng::LanguageType::ENGLISH},    {"Localized_fr", eng::LanguageType::FRENCH},
    {"Localized_it", eng::LanguageType::ITALIAN},    {"Localized_de", eng::LanguageType::GERMAN},
    {"Localized_es", eng::LanguageType::SPANISH},    {"Localized_ru", eng::LanguageType::RUSSIAN},
    {"Localized_pt", eng::LanguageType::PORTUGUESE},
};

// Binary mode keeps carriage returns, which the checks below look for. A file that can't be opened
// gives an empty string, so callers must test for that.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines that hold an entry (they start with its quoted key).
size_t entryLines(const std::string& bytes) {
    // The first line has no line feed before it and is looked at separately. Comment and blank
    // lines don't start with a quote and add nothing.
    size_t n = bytes.compare(0, 1, "\"") == 0 ? 1 : 0;
    // When the file ends with a line feed, at + 1 equals the size. compare() accepts that position
    // and sees an empty piece, so nothing is counted and nothing thrown.
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        n += bytes.compare(at + 1, 1, "\"") == 0 ? 1 : 0;
    return n;
}

std::set<std::string> keysOf(const LocalizedTable& table) {
    std::set<std::string> keys;
    for (const auto& entry : table)
        keys.insert(entry.first);
    return keys;
}

class ShippedTablesTest : public ServicesFixture {};

TEST_F(ShippedTablesTest, EveryTableReadsCleanlyWithTheGamesReader) {
    const std::string englishBytes = readBytes(kAssets + "/Localized_en");
    ASSERT_FALSE(englishBytes.empty());
    const std::set<std::string> englishKeys = keysOf(parseLocalizedTable(englishBytes));
    // Guards the comparisons below: if the reader returned nothing at all, every language would
    // match an empty key set.
    ASSERT_GT(englishKeys.size(), 100u);

    for (const Table& t : kTables) {
        SCOPED_TRACE(t.file);
        const std::string bytes = readBytes(kAssets + "/" + t.file);
        ASSERT_FALSE(bytes.empty());
        const LocalizedTable table = parseLocalizedTable(bytes);
        // The left count comes from the reader and the right one from the raw bytes, so lines the
        // reader drops can't go unnoticed.
        EXPECT_EQ(table.size(), entryLines(bytes)) << "an entry line was skipped or a key given twice";
        EXPECT_EQ(keysOf(table), englishKeys);
        for (const auto& [key, text] : table) {
            EXPECT_EQ(key.size(), 4u) << key;
            EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos) << key;
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_EQ(text.find('"'), std::string::npos) << key << ": " << text;
            EXPECT_EQ(text.find('\r'), std::string::npos) << key;
            // The check for empty text above only records a failure and goes on, and back() or
            // front() on an empty string is undefined.
            if (!text.empty()) {
                EXPECT_NE(text.back(), ';') << key << ": " << text;
                EXPECT_NE(text.back(), ' ') << key << ": " << text;
                EXPECT_NE(text.front(), ' ') << key << ": " << text;
            }
        }
    }
}

TEST_F(ShippedTablesTest, TheDeviceLanguageFindsEveryTextOfItsTable) {
    // Lookups find their file through the search path, so this makes them open the shipped tables.
    eng::FileUtils::getInstance()->setSearchPaths({kAssets});
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.file);
        // Has to come before the first lookup in each language; a loaded table would otherwise go
        // on answering for the one before.
        resetLocalizedStrings();
        eng::Application::setCurrentLanguage(t.language);
        const LocalizedTable table = parseLocalizedTable(readBytes(kAssets + "/" + t.file));
        ASSERT_FALSE(table.empty());
        for (const auto& [key, text] : table) {
            const char* found = LocalizedString(key.c_str());
            // Compares addresses: a miss hands back the very pointer passed in, so it is told
            // apart even from a text that reads the same as its key.
            EXPECT_NE(found, key.c_str()) << key << " answered with its key";
            EXPECT_EQ(std::string(found), text) << key;
        }
    }
}

}  // namespace
