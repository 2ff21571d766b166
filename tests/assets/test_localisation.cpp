// The localisation tables: the six translations hold exactly the English table's keys, every line is an
// entry the game reads back unchanged (or a comment it skips), the printf conversions of each text match
// the English one, since the callers format them with the same arguments, and every key the game asks for
// has a text in every table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "asset_support.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "level/GameScene.h"
#include "services/LocalizedString.h"
#include "source_scan.h"

using namespace assettest;

namespace {

// The English table is left out because it is the reference: EveryTableIsWellFormed adds it in
// front, while the comparison test loops over this list alone. A language added here is picked up
// by both tests.
const char* const kTranslations[] = {"Localized_fr", "Localized_it", "Localized_de",
                                     "Localized_es", "Localized_ru", "Localized_pt"};

// A final line break yields no extra line, but empty lines in between are kept, so that
// readStrictly can number lines correctly: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    // A blank string must leave here, since substr would throw when given npos as its start.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// The game's reading of a table, rule for rule: comment lines skipped, key and value split at the first '=',
// trimmed, quotes and the semicolon stripped, "\n" turned into a line feed, the first line of a key wins.
std::map<std::string, std::string> readAsTheGameDoes(const std::string& text) {
    std::map<std::string, std::string> out;
    for (const std::string& line : splitLines(text)) {
        if (line.find("/*") != std::string::npos) continue;
        // A "//" anywhere in the line skips it, even inside the text, unless the line also holds
        // "://".
        if (line.find("//") != std::string::npos && line.find("://") == std::string::npos) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        while (!key.empty() && key.front() == '"')
            key.erase(0, 1);
        while (!key.empty() && key.back() == '"')
            key.pop_back();
        while (!value.empty() && value.front() == '"')
            value.erase(0, 1);
        // The semicolon has to go before the closing quote, which it hides: One"; becomes One" and
        // then One. A semicolon inside the quotes survives, because this loop has finished by the
        // time the quote is removed. A space between quote and semicolon would keep the quote in
        // the value.
        while (!value.empty() && value.back() == ';')
            value.pop_back();
        while (!value.empty() && value.back() == '"')
            value.pop_back();
        for (size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
            value.replace(at, 2, "\n");
        out.emplace(key, value);
    }
    return out;
}

// The key is stored without its quotes. A line feed in the text is still the two characters
// backslash and n; strictTable converts it for the comparison.
struct Entry {
    std::string key;
    std::string text;  // between the quotes, as written
};

// Checks that each lead byte is followed by the number of continuation bytes it announces. For the
// bytes C3 A9, C3 >> 5 is 6, so one more byte is due, and A9 >> 6 is 2, which marks a
// continuation.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xe  ? 2
                          : (c >> 3) == 0x1e ? 3
                                             : -1;
        // A continuation byte in lead position gives -1 and must be refused before the cast to
        // size_t. The second test refuses a sequence cut off by the end of the text, so the loop
        // below stays in range.
        if (extra < 0 || i + size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + size_t(k)]) >> 6) != 0x2) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// The strict form every line of a shipped table takes: a "//" comment, or "NNNN" = "text"; with a text
// that holds nothing the game's reading would cut or change. Appends what is wrong with each line.
std::vector<Entry> readStrictly(const std::string& name, const std::string& text,
                                std::vector<std::string>& faults) {
    std::vector<Entry> entries;
    // Faults are collected without returning, so one run reports everything wrong with a table.
    // The empty test comes first because back() needs at least one character.
    if (text.empty() || text.back() != '\n') faults.push_back(name + ": the file must end with a line break");
    if (!validUtf8(text)) faults.push_back(name + ": the file is not valid UTF-8");
    int number = 0;
    for (const std::string& line : splitLines(text)) {
        // Counted before any line is skipped, so that the number in a message is the line's place
        // in the file, starting at 1.
        ++number;
        const std::string where = name + " line " + std::to_string(number) + ": ";
        if (line.empty() || line.compare(0, 2, "//") == 0) continue;
        // Twelve is the length with an empty text: ten characters up to and including the opening
        // quote, and two for the closing quote and semicolon. Testing it first keeps the indexes
        // below in range.
        const bool shape = line.size() >= 12 && line[0] == '"' && line[5] == '"' &&
                           line.compare(6, 4, " = \"") == 0 && line.compare(line.size() - 2, 2, "\";") == 0;
        if (!shape) {
            faults.push_back(where + "not of the form \"NNNN\" = \"text\";");
            continue;
        }
        // For "0001" = "x"; the length is 13, so the text is one character from index 10.
        Entry e{line.substr(1, 4), line.substr(10, line.size() - 12)};
        if (e.key.find_first_not_of("0123456789") != std::string::npos)
            faults.push_back(where + "the key is not four digits");
        if (e.text.empty()) faults.push_back(where + "the text is empty (the game would show the key)");
        if (e.text.find('"') != std::string::npos) faults.push_back(where + "the text holds a double quote");
        // This is stricter than the game's reading: a text with "://" is reported too.
        if (e.text.find("/*") != std::string::npos || e.text.find("//") != std::string::npos)
            faults.push_back(where + "the text holds a comment mark, so the game skips the line");
        // The cast matters where char is signed: the bytes of a non-ASCII letter would be negative
        // and count as control characters.
        for (char c : e.text)
            if (static_cast<unsigned char>(c) < 0x20)
                faults.push_back(where + "the text holds a control character");
        // An entry with a faulty key or text is still returned, so its key is not reported as
        // missing on top of the real fault.
        entries.push_back(e);
    }
    return entries;
}

// The printf conversions of a text, in order ("%d", "%s"; "%%" is no conversion).
std::vector<std::string> conversions(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text[i + 1] == '%') {
            // Steps over the second percent sign, which would otherwise start a conversion of its
            // own.
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Flags, width, precision and "l" are passed over up to the conversion letter, so "%02d"
        // is stored whole and differs from "%d". A lone percent sign counts as well: "50% of"
        // yields "% o".
        while (j < text.size() && std::string("0123456789.-+ #l").find(text[j]) != std::string::npos)
            ++j;
        out.push_back(text.substr(i, j + 1 - i));
        i = j;
    }
    return out;
}

std::map<std::string, std::string> strictTable(const std::string& name, std::vector<std::string>& faults) {
    const std::string text = readFile(assetPath(name));
    std::map<std::string, std::string> out;
    for (const Entry& e : readStrictly(name, text, faults)) {
        // emplace keeps the first text of a repeated key, as the game's reading does, so a
        // duplicate gives this fault alone.
        if (!out.emplace(e.key, e.text).second) faults.push_back(name + ": key " + e.key + " is given twice");
    }
    // What the game reads must be exactly what the strict form says, entry for entry.
    std::map<std::string, std::string> expected;
    for (const auto& entry : out) {
        std::string value = entry.second;
        for (size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
            value.replace(at, 2, "\n");
        expected.emplace(entry.first, value);
    }
    // Catches lines the two readings treat differently. A "//" comment that also holds "://" and
    // an equals sign is skipped by the strict reading, but becomes an entry in the game's.
    if (readAsTheGameDoes(text) != expected)
        faults.push_back(name + ": the game would read other entries than written");
    return out;
}

// Every text key the game asks for: each four-digit string literal of its sources (the keys of its calls
// and of the tables its catalogues, menus, help pages and map are built from), and the keys it builds: the
// story panels' and the world-1 tutorials'.
std::set<std::string> keysTheGameAsksFor() {
    std::set<std::string> keys;
    for (const SourceLiteral& lit : scanGameSources()) {
        if (lit.text.size() == 4 && lit.text.find_first_not_of("0123456789") == std::string::npos &&
            !lit.joinedBefore && !lit.joinedAfter)
            keys.insert(lit.text);
    }
    for (int sequence = 0; sequence < IntroScene::kSequenceCount; ++sequence)
        for (int panel = 0; panel < IntroScene::panelCount(sequence); ++panel)
            keys.insert(IntroScene::textKey(sequence, panel));
    for (int level = 0; level < LevelSelectionScene::kLevelCount; ++level)
        keys.insert(GameScene::tutorialTextKey(level));
    return keys;
}

}  // namespace

TEST(LocalisationTables, EveryTableIsWellFormed) {
    std::vector<std::string> names = {"Localized_en"};
    names.insert(names.end(), std::begin(kTranslations), std::end(kTranslations));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fileExists(assetPath(name)));
        std::vector<std::string> faults;
        const std::map<std::string, std::string> table = strictTable(name, faults);
        for (const std::string& f : faults)
            ADD_FAILURE() << f;
        // Guards against a table that is well formed but nearly empty.
        EXPECT_GT(table.size(), 100u);
    }
}

TEST(LocalisationTables, TranslationsHoldTheEnglishKeysAndConversions) {
    // Faults of the English table are dropped here because EveryTableIsWellFormed reports them.
    std::vector<std::string> ignored;
    const std::map<std::string, std::string> english = strictTable("Localized_en", ignored);
    // With no English entries the loop over them would compare nothing.
    ASSERT_FALSE(english.empty());
    for (const char* name : kTranslations) {
        SCOPED_TRACE(name);
        std::vector<std::string> faults;
        const std::map<std::string, std::string> table = strictTable(name, faults);
        for (const auto& entry : english) {
            auto it = table.find(entry.first);
            if (it == table.end()) {
                ADD_FAILURE() << "key " << entry.first << " (\"" << entry.second << "\") is missing";
                continue;
            }
            // The lists must agree in number, order and spelling: swapping "%s" and "%d" fails,
            // even though the same conversions are present.
            EXPECT_EQ(conversions(it->second), conversions(entry.second))
                << "key " << entry.first << ": \"" << it->second << "\" formats other arguments than \""
                << entry.second << "\"";
        }
        // The loop above finds missing keys and this one finds surplus keys; together they make
        // the key sets equal.
        for (const auto& entry : table)
            EXPECT_TRUE(english.count(entry.first))
                << "key " << entry.first << " is not in the English table";
    }
}

// A key without a text shows as the key itself. The two link keys are the exceptions: the pack has no web
// addresses for them, and the activity side is handed the key (see the README).
TEST(LocalisationTables, EveryKeyTheGameAsksForHasATextInEveryTable) {
    const std::set<std::string> linkKeys = {"0044", "0045"};
    const std::set<std::string> keys = keysTheGameAsksFor();
    for (const std::string& key : linkKeys)
        EXPECT_TRUE(keys.count(key)) << "link key " << key << " is no longer asked for: drop the exception";
    // Each way of asking is seen: a call, a catalogue table, a story panel, a tutorial.
    for (const char* key : {"0335", "0514", "0795", "0209"})
        EXPECT_TRUE(keys.count(key)) << key;

    std::vector<std::string> names = {"Localized_en"};
    names.insert(names.end(), std::begin(kTranslations), std::end(kTranslations));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const LocalizedTable table = parseLocalizedTable(readFile(assetPath(name)));
        ASSERT_FALSE(table.empty());
        for (const std::string& key : keys) {
            if (linkKeys.count(key)) continue;
            const auto it = table.find(key);
            EXPECT_TRUE(it != table.end() && !it->second.empty())
                << "key " << key << " has no text in " << name << ": the game shows \"" << key << "\"";
        }
    }
}

// The checks themselves catch the faults a translator can make.
TEST(LocalisationTables, StrictReadingRefusesWhatBreaksTheFormat) {
    // The fault is a fragment expected in the first message, so these cases also depend on the
    // order of the checks in readStrictly.
    struct Case {
        const char* line;
        const char* fault;
    };
    const Case cases[] = {
        {"\"0001\" = \"a \"quoted\" word\";", "double quote"},
        {"\"0001\" = \"see //here\";", "comment mark"},
        {"\"0001\" = \"a /* b\";", "comment mark"},
        {"\"0001\" = \"\";", "empty"},
        {"\"0001\" = \"x\" ;", "not of the form"},
        {"\"001\" = \"x\";", "not of the form"},
        {"\"00a1\" = \"x\";", "four digits"},
        {"0001 = x", "not of the form"},
        {"\"0001\" = \"tab\there\";", "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> faults;
        // Without the added line break, the complaint about the file's end would come first and
        // hide the expected one.
        readStrictly("t", std::string(c.line) + "\n", faults);
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
    }
    std::vector<std::string> faults;
    readStrictly("t", "// a comment\n\"0001\" = \"+%d Crystals!\";\n\"0002\" = \"One\\nTwo\";\n", faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(conversions("You have %d stars, %s and 100%% of %s"),
              (std::vector<std::string>{"%d", "%s", "%s"}));
}
