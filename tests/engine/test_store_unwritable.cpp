// A saved-game store that cannot be written: the session plays on with what it read and what it wrote,
// says so once, leaves the progress on disk alone, and saves everything once the file can be written again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/UserDefault.h"
#include "leaf_helpers.h"
#include "store_faults.h"
#include "tests/support/StoreFiles.h"

namespace fs = std::filesystem;

namespace {

using eng::UserDefault;

struct Place {
    leaftest::TempDir& dir;
    storetest::FileFaults& faults;
    std::string path;
};

struct Fault {
    const char* name;
    bool progressOnDisk;  // a saved game stands there before the fault (not so when something else is in its
                          // place)
    bool beforeOpen;  // the fault is there when the store opens (else it comes in the middle of a session)
    const char* because;  // part of the one log line
    std::function<void(Place&)> make;
    std::function<void(Place&)> mend;
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

const Fault kFaults[] = {
    {"ReadOnlyFile", true, true, "the file is read-only", [](Place& p) { p.faults.readOnlyFile(p.path); },
     [](Place& p) { p.faults.clear(); }},
    {"ReadOnlyFolder", true, true, "is read-only", [](Place& p) { p.faults.readOnlyFolder(p.dir.path()); },
     [](Place& p) { p.faults.clear(); }},
    {"NewStoreInReadOnlyFolder", false, true, "is read-only",
     [](Place& p) { p.faults.readOnlyFolder(p.dir.path()); }, [](Place& p) { p.faults.clear(); }},
    {"DirectoryInItsPlace", false, true, "directory", [](Place& p) { fs::create_directories(p.path + "/x"); },
     [](Place& p) { fs::remove_all(p.path); }},
    {"FolderMissing", false, true, "does not exist", [](Place& p) { p.path = p.dir.file("gone/save.db"); },
     [](Place& p) { fs::create_directories(p.dir.file("gone")); }},
    {"DiskFull", true, false, "disk is full", [](Place& p) { p.faults.diskFull(); },
     [](Place& p) { p.faults.clear(); }},
    {"IoError", true, false, "I/O error", [](Place& p) { p.faults.ioError(); },
     [](Place& p) { p.faults.clear(); }},
};

class StoreUnwritableTest : public ::testing::TestWithParam<Fault> {
  protected:
    void TearDown() override { UserDefault::close(); }
    UserDefault* store() { return UserDefault::getInstance(); }

    // A saved game as an earlier session left it.
    void saveProgress() {
        ASSERT_TRUE(UserDefault::openFile(place.path));
        UserDefault::Transaction group;
        store()->setIntegerForKey("saved_my_crystals", 940);
        store()->setIntegerForKey("costume_0_world_0_level_3_saved_stars", 3);
        store()->setStringForKey("achievement_welcome", "2");
    }

    leaftest::TempDir dir;
    storetest::FileFaults faults;
    Place place{dir, faults, dir.file("save.db")};
};

TEST_P(StoreUnwritableTest, PlaysOnWithItsValuesSaysSoOnceAndSavesThemLater) {
    const Fault& fault = GetParam();
    if (fault.progressOnDisk) {
        saveProgress();
        if (fault.beforeOpen) UserDefault::close();
    }
    const auto before = storetest::readStoreFile(place.path);
    leaftest::LogCapture capture;
    fault.make(place);
    if (fault.beforeOpen) {
        EXPECT_FALSE(UserDefault::openFile(place.path));
    }

    // What was read stays readable; what the session writes is read back at once.
    if (fault.progressOnDisk) {
        EXPECT_EQ(store()->getIntegerForKey("saved_my_crystals", 250), 940);
        EXPECT_EQ(store()->getIntegerForKey("costume_0_world_0_level_3_saved_stars", 0), 3);
    }
    {
        UserDefault::Transaction group;
        store()->setIntegerForKey("saved_my_crystals", 840);
        store()->setIntegerForKey("saved_my_shoes", 1);
    }
    store()->setBoolForKey("saved_sound", false);
    {
        UserDefault::Transaction group;
        store()->setIntegerForKey("costume_0_world_0_level_4_saved_stars", 2);
    }
    EXPECT_EQ(store()->getIntegerForKey("saved_my_crystals", 250), 840);
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", 0), 1);
    EXPECT_FALSE(store()->getBoolForKey("saved_sound", true));
    EXPECT_TRUE(store()->hasUnsavedValues());

    // One line, naming the file and why; the file is as it was (looked at once the fault is gone, which by
    // itself changes nothing on disk).
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(place.path), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[0].find(fault.because), std::string::npos) << capture.lines()[0];
    fault.mend(place);
    EXPECT_EQ(storetest::readStoreFile(place.path), before);
    if (fault.progressOnDisk) {
        EXPECT_EQ(before.at("saved_my_crystals"), "940");
    }
    EXPECT_FALSE(fs::exists(place.path + ".damaged-1"));

    // Once the file can be written, the next group saves everything the session holds.
    {
        UserDefault::Transaction group;
        store()->setIntegerForKey("saved_revive", 1);
    }
    EXPECT_FALSE(store()->hasUnsavedValues());
    const auto after = storetest::readStoreFile(place.path);
    EXPECT_EQ(after.at("saved_my_crystals"), "840");
    EXPECT_EQ(after.at("saved_my_shoes"), "1");
    EXPECT_EQ(after.at("saved_sound"), "0");
    EXPECT_EQ(after.at("costume_0_world_0_level_4_saved_stars"), "2");
    EXPECT_EQ(after.at("saved_revive"), "1");
    if (fault.progressOnDisk) {
        EXPECT_EQ(after.at("costume_0_world_0_level_3_saved_stars"), "3");
    }
    EXPECT_TRUE(capture.contains("saving to " + place.path + " again"));
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreUnwritableTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

// Something that is not a store stands there and cannot be read as one: nothing is written over it.
TEST(StoreUnreadableTest, AFileThatCannotBeReadIsLeftUntouched) {
    leaftest::TempDir dir;
    const std::string path = dir.file("save.db");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    leaftest::LogCapture capture;
    EXPECT_FALSE(UserDefault::openFile(path));
    UserDefault::getInstance()->setIntegerForKey("saved_my_crystals", 260);
    {
        UserDefault::Transaction group;
        UserDefault::getInstance()->setIntegerForKey("saved_revive", 1);
    }
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("saved_my_crystals", 250), 260);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("leaving the file untouched"), std::string::npos) << capture.lines()[0];
    UserDefault::close();
    EXPECT_EQ(fs::status(path).type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

// The file is spoilt while the session cannot save: the retry moves it aside, as found, and the fresh store
// gets everything the session knows, what it read from the old file included.
TEST(StoreDamagedLaterTest, TheFreshStoreGetsEverythingTheSessionKnows) {
    leaftest::TempDir dir;
    storetest::FileFaults faults;
    const std::string path = dir.file("save.db");
    leaftest::LogCapture capture;
    ASSERT_TRUE(UserDefault::openFile(path));
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("costume_0_world_2_level_7_saved_stars", 3);
    UserDefault::close();
    ASSERT_TRUE(UserDefault::openFile(path));
    store = UserDefault::getInstance();

    faults.diskFull();
    store->setIntegerForKey("saved_my_crystals", 420);
    const std::string garbage(4096, '\x5a');
    dir.write("save.db", garbage);
    faults.clear();
    store->setIntegerForKey("saved_revive", 1);

    EXPECT_FALSE(store->hasUnsavedValues());
    EXPECT_TRUE(capture.contains("moved aside to " + path + ".damaged-1")) << capture.lines().front();
    EXPECT_EQ(leaftest::readFile(path + ".damaged-1"), garbage);
    const auto rows = storetest::readStoreFile(path);
    EXPECT_EQ(rows.at("costume_0_world_2_level_7_saved_stars"), "3");
    EXPECT_EQ(rows.at("saved_my_crystals"), "420");
    EXPECT_EQ(rows.at("saved_revive"), "1");
    UserDefault::close();
}

}  // namespace
