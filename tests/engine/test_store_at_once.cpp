// Values committed at once from another thread (the activity's purchase results) while the engine thread may
// be in the middle of a write group: they are on disk when the call returns, and the group still reaches the
// disk whole, at its own end, or not at all.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "leaf_helpers.h"
#include "store_faults.h"
#include "tests/support/StoreFiles.h"

namespace {

using eng::UserDefault;

// Checks the store from two sides: values read through UserDefault and rows read straight from its
// file. A test opens a write group, lets a second thread commit at once in the middle of it, and
// compares the file before and after the group closes. The store is reached through static calls
// and outlives a test, so TearDown must drop the observer and close it before the temporary
// directory, a member, is destroyed.
class StoreAtOnceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(UserDefault::openFile(path)); }
    void TearDown() override {
        UserDefault::setWriteObserver(nullptr);
        UserDefault::close();
        eng::Director::resetInstance();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    std::string onDisk(const std::string& key) const { return storetest::readStoreValue(path, key); }
    // Commits "kept" (and "kept_count") at once from a thread of its own; returns what commitAtOnce said.
    static bool keepFromAnotherThread(const std::string& value) {
        bool saved = false;
        // The join below holds the caller until the commit is done, so its open group is caught at
        // a known point. kept_count is raised inside the same commit and reads 1 after the first.
        std::thread activity([&saved, value] {
            saved = UserDefault::commitAtOnce([value](UserDefault& s) {
                s.setStringForKey("kept", value);
                s.setIntegerForKey("kept_count", s.getIntegerForKey("kept_count", 0) + 1);
            });
        });
        activity.join();
        return saved;
    }

    leaftest::TempDir dir;
    const std::string path = dir.file("save.db");
};

TEST_F(StoreAtOnceTest, ValuesAreOnDiskWhenTheCallReturnsAndAnOpenGroupStaysOffTheDisk) {
    store()->setIntegerForKey("saved_my_crystals", 250);
    {
        UserDefault::Transaction group;
        store()->setIntegerForKey("saved_my_crystals", 400);
        store()->setIntegerForKey("saved_num_purchases", 1);
        ASSERT_TRUE(keepFromAnotherThread("com.tarvenco.zelvar.cr1"));
        EXPECT_EQ(onDisk("kept"), "com.tarvenco.zelvar.cr1");
        EXPECT_EQ(onDisk("kept_count"), "1");
        EXPECT_EQ(onDisk("saved_my_crystals"), "250") << "half a group reached the disk";
        EXPECT_EQ(onDisk("saved_num_purchases"), "<none>");
        EXPECT_TRUE(store()->hasUnsavedValues());
        // Written after the other thread's commit, so it replaces that value when the group
        // closes.
        store()->setStringForKey("kept", "");
    }
    EXPECT_FALSE(store()->hasUnsavedValues());
    EXPECT_EQ(onDisk("saved_my_crystals"), "400");
    EXPECT_EQ(onDisk("saved_num_purchases"), "1");
    EXPECT_EQ(onDisk("kept"), "") << "the group's later write of the same key wins";
}

TEST_F(StoreAtOnceTest, AGroupsEarlierWriteOfTheSameKeyIsNotWrittenBackOverIt) {
    {
        UserDefault::Transaction group;
        // Here the group's write is the older one, so it must not be written when the group
        // closes: the order of the writes decides, not which side commits last.
        store()->setStringForKey("kept", "old");
        store()->setIntegerForKey("saved_my_crystals", 400);
        ASSERT_TRUE(keepFromAnotherThread("new"));
    }
    EXPECT_EQ(store()->getStringForKey("kept", ""), "new");
    EXPECT_EQ(onDisk("kept"), "new");
    EXPECT_EQ(onDisk("saved_my_crystals"), "400");
}

TEST_F(StoreAtOnceTest, AKillAtAnyWriteLeavesTheGroupWholeOrAbsentAndTheKeptValuesOnceCommitted) {
    store()->setIntegerForKey("slot_0", 1);
    const storetest::StoreRows before = storetest::readStoreFile(path);
    storetest::StoreRows kept = before;
    kept["kept"] = "paid";
    kept["kept_count"] = "1";
    const auto seen = storetest::rowsLeftByKills(path, [] {
        UserDefault::Transaction group;
        for (int i = 0; i < 6; ++i) {
            store()->setIntegerForKey("slot_" + std::to_string(i), 2);
            if (i == 2) keepFromAnotherThread("paid");
        }
    });
    // Three group writes, the two kept values (told once they are committed), three more group writes.
    ASSERT_EQ(seen.size(), 8u);
    // Indexes 0 to 2 are taken before the other thread commits. From 3 on the kept values are
    // there, but the group is not, even after its last write at 7, because it commits when its
    // scope closes.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i < 3 ? before : kept) << "killed after write " << i + 1;
    const auto after = storetest::readStoreFile(path);
    EXPECT_EQ(after.size(), 8u);
    EXPECT_EQ(after.at("slot_0"), "2");
    EXPECT_EQ(after.at("slot_5"), "2");
    EXPECT_EQ(after.at("kept"), "paid");
}

TEST_F(StoreAtOnceTest, ValuesThatCannotBeSavedStayReadableAndGoWithTheNextCommit) {
    leaftest::LogCapture log;
    {
        storetest::FileFaults faults;
        faults.diskFull();
        // Declared after faults and so destroyed first: the group tries to commit while the disk
        // is still full, and its value waits along with the kept ones.
        UserDefault::Transaction group;
        store()->setIntegerForKey("saved_my_crystals", 400);
        EXPECT_FALSE(keepFromAnotherThread("paid"));
        EXPECT_EQ(store()->getStringForKey("kept", ""), "paid");
        EXPECT_TRUE(log.contains("cannot save"));
    }
    EXPECT_EQ(onDisk("kept"), "<none>");
    // Outside a group a write commits by itself, and here it takes the waiting values along.
    store()->setIntegerForKey("saved_sound", 1);
    EXPECT_EQ(onDisk("kept"), "paid");
    EXPECT_EQ(onDisk("kept_count"), "1");
    EXPECT_EQ(onDisk("saved_my_crystals"), "400");
    EXPECT_FALSE(store()->hasUnsavedValues());
    EXPECT_TRUE(log.contains("saving to " + path + " again"));
}

// With no file behind the store, commitAtOnce still answers true and nothing counts as unsaved.
TEST(StoreAtOnceInMemory, SaysSavedAndKeepsTheValues) {
    UserDefault::openInMemory();
    EXPECT_TRUE(UserDefault::commitAtOnce([](UserDefault& s) { s.setStringForKey("kept", "x"); }));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("kept", ""), "x");
    EXPECT_FALSE(UserDefault::getInstance()->hasUnsavedValues());
    UserDefault::close();
}

}  // namespace
