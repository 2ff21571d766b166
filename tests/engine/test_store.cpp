// The saved-game store: defaults, durability, reopen, and damaged files moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "leaf_helpers.h"
#include "tests/support/StoreFiles.h"

namespace fs = std::filesystem;

namespace {

// Checks the key-value store behind saved games, which keeps its data in an SQLite file. Each test
// opens a store in memory or in its own temporary directory, writes through the shared instance
// and reads back through it, after a reopen, or straight from the file to see what is really on
// disk. The damage tests spoil a file first and then expect the store to open anyway, with the old
// bytes kept under another name.
class StoreTest : public ::testing::Test {
  public:
    void TearDown() override {
        // The store and the file utilities are shared instances that would carry over into the
        // next test. The store is closed here, before the temporary directory member is destroyed.
        eng::UserDefault::close();
        eng::FileUtils::resetInstance();
    }
    eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

    static std::string readDirect(const std::string& path, const std::string& key) {
        return storetest::readStoreValue(path, key);
    }

    // A store file big enough to span many pages.
    std::string makeFullStore(const std::string& name) {
        const std::string path = dir.file(name);
        // An ASSERT would not compile here, because gtest's fatal checks return without a value
        // and this function returns a string.
        EXPECT_TRUE(eng::UserDefault::openFile(path));
        // 40 values of 1500 bytes make about 60,000 bytes, some 15 pages of 4096, so cutting or
        // overwriting the file hits real data.
        for (int i = 0; i < 40; ++i) {
            store()->setStringForKey("key" + std::to_string(i),
                                     std::string(1500, static_cast<char>('a' + i % 26)));
        }
        // Closed before the path is handed out, so the callers alter a file that is no longer
        // open. SQLite normally folds the write-ahead log into the main file when the last
        // connection closes.
        eng::UserDefault::close();
        return path;
    }

    // Accessible like makeFullStore, because the damage cases reach both through a StoreTest& from
    // inside a derived test class, where protected access would not compile.
    leaftest::TempDir dir;
};

TEST_F(StoreTest, MissingKeysGiveTheDefault) {
    eng::UserDefault::openInMemory();
    // The same missing key is read with both defaults, so a fixed answer could not pass.
    EXPECT_TRUE(store()->getBoolForKey("saved_sound", true));
    EXPECT_FALSE(store()->getBoolForKey("saved_sound", false));
    EXPECT_EQ(store()->getIntegerForKey("crystals", 25), 25);
    EXPECT_EQ(store()->getStringForKey("501", "0"), "0");
}

TEST_F(StoreTest, ValuesRoundTripAndOverwrite) {
    eng::UserDefault::openInMemory();
    store()->setBoolForKey("b", true);
    store()->setIntegerForKey("min", INT_MIN);
    store()->setIntegerForKey("max", INT_MAX);
    // Non-ASCII letters, quotes and SQL text must come back byte for byte; pasted into a
    // statement, the quotes and semicolon could change its meaning.
    store()->setStringForKey("s", "Привет \"quoted\"; DROP TABLE saved_game;");
    store()->setStringForKey("empty", "");
    EXPECT_TRUE(store()->getBoolForKey("b", false));
    EXPECT_EQ(store()->getIntegerForKey("min", 0), INT_MIN);
    EXPECT_EQ(store()->getIntegerForKey("max", 0), INT_MAX);
    EXPECT_EQ(store()->getStringForKey("s", ""), "Привет \"quoted\"; DROP TABLE saved_game;");
    EXPECT_EQ(store()->getStringForKey("empty", "default"), "");  // stored empty is not missing
    store()->setBoolForKey("b", false);
    store()->setIntegerForKey("max", 7);
    EXPECT_FALSE(store()->getBoolForKey("b", true));
    EXPECT_EQ(store()->getIntegerForKey("max", 0), 7);
}

TEST_F(StoreTest, ReadsAcrossTypesConvert) {
    eng::UserDefault::openInMemory();
    store()->setIntegerForKey("n", 12);
    store()->setStringForKey("text12", "12");
    store()->setStringForKey("yes", "true");
    store()->setStringForKey("word", "abc");
    // Values convert to the type asked for: the integer 12 reads as "12", the text "12" as 12, and
    // both "true" and a nonzero integer as true.
    EXPECT_EQ(store()->getStringForKey("n", ""), "12");
    EXPECT_EQ(store()->getIntegerForKey("text12", 0), 12);
    EXPECT_TRUE(store()->getBoolForKey("yes", false));
    EXPECT_TRUE(store()->getBoolForKey("n", false));
    // The key exists, so the default of 5 does not apply; text that is no number reads as 0.
    EXPECT_EQ(store()->getIntegerForKey("word", 5), 0);
}

TEST_F(StoreTest, EverySetIsOnDiskAtOnceInWalMode) {
    const std::string path = dir.file("save.db");
    ASSERT_TRUE(eng::UserDefault::openFile(path));
    store()->setIntegerForKey("crystals", 40);
    // Still open, no flush: another connection already sees the committed value.
    EXPECT_EQ(readDirect(path, "crystals"), "40");
    store()->setIntegerForKey("crystals", 41);
    EXPECT_EQ(readDirect(path, "crystals"), "41");
    EXPECT_TRUE(fs::exists(path + "-wal"));

    sqlite3* db = nullptr;
    // A separate connection can ask about the mode because SQLite records WAL mode in the database
    // file itself.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Compared before the finalize, since the text belongs to the statement and is gone after it.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(StoreTest, ReopenKeepsValues) {
    const std::string path = dir.file("save.db");
    ASSERT_TRUE(eng::UserDefault::openFile(path));
    store()->setBoolForKey("saved_sound", false);
    store()->setIntegerForKey("level_1_0_stars", 3);
    store()->setStringForKey("501", "2");
    // Closing and reopening makes the reads below depend on the file and not on what the session
    // held in memory.
    eng::UserDefault::close();
    ASSERT_TRUE(eng::UserDefault::openFile(path));
    EXPECT_FALSE(store()->getBoolForKey("saved_sound", true));
    EXPECT_EQ(store()->getIntegerForKey("level_1_0_stars", 0), 3);
    EXPECT_EQ(store()->getStringForKey("501", "0"), "2");
}

TEST_F(StoreTest, FirstUseOpensSavedGameDbInTheWritablePath) {
    eng::FileUtils::getInstance()->setWritablePath(dir.file("data"));
    // No open call comes before this: the first getInstance() opens the store itself, which is why
    // the writable path has to be set first.
    store()->setIntegerForKey("k", 9);
    EXPECT_EQ(store()->path(), dir.file("data/saved_game.db"));
    eng::UserDefault::close();
    // After the close, getInstance() opens the same file again and finds the 9.
    EXPECT_EQ(store()->getIntegerForKey("k", 0), 9);
}

TEST_F(StoreTest, InMemoryAndTemporaryStoresLeaveNothingBehind) {
    eng::UserDefault::openInMemory();
    EXPECT_TRUE(store()->isInMemory());
    store()->setIntegerForKey("k", 1);
    eng::UserDefault::openInMemory();
    // Opening in memory again starts an empty store, so the 1 written before is gone and the
    // default comes back.
    EXPECT_EQ(store()->getIntegerForKey("k", 0), 0);

    const std::string path = eng::UserDefault::openTemporaryFile();
    ASSERT_FALSE(path.empty());
    store()->setIntegerForKey("k", 2);
    // The temporary store is a real file while it is open; closing it removes both the file and
    // its write-ahead log.
    EXPECT_EQ(readDirect(path, "k"), "2");
    eng::UserDefault::close();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + "-wal"));
}

TEST_F(StoreTest, AnEmptyFileIsAFreshStoreNotDamage) {
    const std::string path = dir.write("save.db", "");
    leaftest::LogCapture capture;
    // SQLite takes a file of zero length for a new database, so nothing is logged or moved aside.
    ASSERT_TRUE(eng::UserDefault::openFile(path));
    store()->setIntegerForKey("k", 1);
    EXPECT_FALSE(capture.contains("damaged"));
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

// Each case spoils a file; the store must log it, keep the old bytes aside and work on a fresh file.
TEST_F(StoreTest, DamagedFileIsMovedAsideAndReplaced) {
    // The name labels failures; make receives the fixture so that it can build its file in that
    // test's directory.
    struct Case {
        const char* name;
        std::function<std::string(StoreTest&)> make;  // returns the damaged file's path
    };
    const Case cases[] = {
        {"garbage", [](StoreTest& t) { return t.dir.write("garbage.db", std::string(4096, '\x5a')); }},
        {"text", [](StoreTest& t) { return t.dir.write("text.db", "crystals=40\nsaved_sound=1\n"); }},
        {"truncated",
         [](StoreTest& t) {
             const std::string p = t.makeFullStore("truncated.db");
             // The start of the file stays intact, but half of the pages it refers to are gone.
             fs::resize_file(p, fs::file_size(p) / 2);
             return p;
         }},
        {"header only",
         [](StoreTest& t) {
             const std::string p = t.makeFullStore("header.db");
             // SQLite's file header takes up the first 100 bytes, so the file still looks like a
             // database but has no complete page.
             fs::resize_file(p, 100);
             return p;
         }},
        {"page overwritten",
         [](StoreTest& t) {
             const std::string p = t.makeFullStore("scribbled.db");
             std::string bytes = leaftest::readFile(p);
             // With 4096-byte pages this spares the first page, with the header and schema, and
             // overwrites from 16 bytes into the second to the end of the third. The beginning of
             // the file thus gives no hint of the damage.
             for (size_t i = 4096 + 16; i < 4096 * 3 && i < bytes.size(); ++i)
                 bytes[i] = '\xee';
             return t.dir.write("scribbled.db", bytes);
         }},
        {"foreign table",
         [](StoreTest& t) {
             const std::string p = t.dir.file("foreign.db");
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // A sound SQLite database whose saved_game table has other columns than the store's:
             // a table of the wrong shape also counts as damage.
             sqlite3_exec(db, "CREATE TABLE saved_game (name TEXT, n INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(*this);
        // Has to be read before the open, which moves the file away.
        const std::string before = leaftest::readFile(path);
        leaftest::LogCapture capture;
        EXPECT_TRUE(eng::UserDefault::openFile(path));
        EXPECT_TRUE(capture.contains("damaged")) << (capture.lines().empty() ? "" : capture.lines()[0]);
        EXPECT_TRUE(capture.contains(path + ".damaged-1"));
        EXPECT_TRUE(leaftest::readFile(path + ".damaged-1") == before);  // kept as found, not lost
        // Several cases started from files with a key1; getting the default shows that the
        // replacement starts empty.
        EXPECT_EQ(store()->getIntegerForKey("key1", -1), -1);
        store()->setIntegerForKey("after", 5);
        eng::UserDefault::close();
        // The replacement must itself pass as undamaged when opened again, and keep the new value
        // under the original path.
        ASSERT_TRUE(eng::UserDefault::openFile(path));
        EXPECT_EQ(store()->getIntegerForKey("after", 0), 5);
        EXPECT_EQ(store()->path(), path);
        eng::UserDefault::close();
    }
}

TEST_F(StoreTest, RepeatedDamageTakesTheNextFreeName) {
    const std::string path = dir.write("save.db", "first garbage, long enough to be no database at all");
    dir.write("save.db.damaged-1", "an older casualty");
    leaftest::LogCapture capture;
    ASSERT_TRUE(eng::UserDefault::openFile(path));
    // The earlier copy keeps its name and bytes, so the new one goes to -2 instead of overwriting
    // it.
    EXPECT_EQ(leaftest::readFile(path + ".damaged-1"), "an older casualty");
    EXPECT_EQ(leaftest::readFile(path + ".damaged-2"), "first garbage, long enough to be no database at all");
}

}  // namespace
