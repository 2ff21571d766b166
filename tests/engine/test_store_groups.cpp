// Write groups of the saved-game store: what reaches the disk when, and what the session reads meanwhile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "leaf_helpers.h"
#include "tests/support/StoreFiles.h"

namespace {

using eng::UserDefault;

class StoreGroupTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(UserDefault::openFile(path)); }
    void TearDown() override {
        // The observer comes off before the close, so one left by a test is called neither during
        // it nor in the next test.
        UserDefault::setWriteObserver(nullptr);
        UserDefault::close();
        eng::Director::resetInstance();
    }
    UserDefault* store() { return UserDefault::getInstance(); }
    std::string onDisk(const std::string& key) const { return storetest::readStoreValue(path, key); }

    leaftest::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string path = dir.file("save.db");
};

TEST_F(StoreGroupTest, NestedScopesReachTheDiskWhenTheOutermostEnds) {
    {
        UserDefault::Transaction outer;
        store()->setIntegerForKey("saved_my_crystals", 340);
        {
            UserDefault::Transaction inner;
            store()->setIntegerForKey("saved_revive", 2);
            store()->setStringForKey("achievement_welcome", "2");
        }
        // The inner end commits nothing; the session already reads all three.
        EXPECT_EQ(onDisk("saved_my_crystals"), "<none>");
        EXPECT_EQ(onDisk("saved_revive"), "<none>");
        // The default of 250 differs from the written value, so 340 can just come from the open
        // group.
        EXPECT_EQ(store()->getIntegerForKey("saved_my_crystals", 250), 340);
        EXPECT_EQ(store()->getIntegerForKey("saved_revive", 0), 2);
        EXPECT_EQ(store()->getStringForKey("achievement_welcome", "0"), "2");
        EXPECT_TRUE(store()->hasUnsavedValues());
    }
    EXPECT_FALSE(store()->hasUnsavedValues());
    EXPECT_EQ(onDisk("saved_my_crystals"), "340");
    EXPECT_EQ(onDisk("saved_revive"), "2");
    EXPECT_EQ(onDisk("achievement_welcome"), "2");

    // Outside a scope a write is on disk at once, as before.
    store()->setIntegerForKey("saved_my_crystals", 330);
    EXPECT_EQ(onDisk("saved_my_crystals"), "330");
}

TEST_F(StoreGroupTest, AKillAtAnyWriteOfAGroupLeavesNoneOfIt) {
    // The first and last slots of the group exist beforehand with the value 1, so a partly saved
    // group would show up as a 2 or as a third row.
    store()->setIntegerForKey("slot_0", 1);
    store()->setIntegerForKey("slot_19", 1);
    auto seen = storetest::rowsLeftByKills(path, [this] {
        UserDefault::Transaction group;
        for (int i = 0; i < 20; ++i)
            store()->setIntegerForKey("slot_" + std::to_string(i), 2);
    });
    // One look at the file for each of the 20 writes.
    ASSERT_EQ(seen.size(), 20u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("killed after write " + std::to_string(i + 1));
        // Holds even after write 20, when all the values are written but the group has not ended:
        // the file still has just the two old rows.
        EXPECT_EQ(seen[i].size(), 2u);
        EXPECT_EQ(seen[i]["slot_0"], "1");
        EXPECT_EQ(seen[i]["slot_19"], "1");
    }
    const auto after = storetest::readStoreFile(path);
    // Once the group has really ended, slots 0 and 19 are overwritten and 18 new rows are added,
    // all with the value 2.
    EXPECT_EQ(after.size(), 20u);
    for (const auto& row : after)
        EXPECT_EQ(row.second, "2") << row.first;
}

TEST_F(StoreGroupTest, AScopeLeftOpenIsCommittedAtTheEndOfTheFrame) {
    leaftest::LogCapture capture;
    // Made with new so that its end can be put off until after the frame that closes its group.
    auto* forgotten = new UserDefault::Transaction();  // as if its owner never ended it
    store()->setIntegerForKey("saved_my_crystals", 280);
    store()->setBoolForKey("MustShowStar", true);
    EXPECT_EQ(onDisk("saved_my_crystals"), "<none>");
    // The end of the director's frame commits the group that is still open and logs one line about
    // it.
    eng::Director::getInstance()->step(1.f / 60.f);
    EXPECT_EQ(onDisk("saved_my_crystals"), "280");
    EXPECT_EQ(onDisk("MustShowStar"), "1");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("still open at the end of the frame"), std::string::npos);

    // The group is closed: writes are single again, and the late end of the scope changes nothing.
    store()->setIntegerForKey("saved_my_crystals", 270);
    EXPECT_EQ(onDisk("saved_my_crystals"), "270");
    delete forgotten;
    {
        UserDefault::Transaction group;
        store()->setIntegerForKey("saved_my_crystals", 260);
        // A new group still holds its writes back, so the late end of the old scope has not upset
        // the count of open scopes.
        EXPECT_EQ(onDisk("saved_my_crystals"), "270");
    }
    EXPECT_EQ(onDisk("saved_my_crystals"), "260");
    eng::Director::getInstance()->step(1.f / 60.f);
    EXPECT_EQ(capture.lines().size(), 1u);  // no group open, nothing more to say
}

TEST_F(StoreGroupTest, ClosingTheStoreCommitsAnOpenGroupAndTheScopeEndsHarmlessly) {
    // A pointer, so that the scope can outlive the store it was opened on.
    auto group = std::make_unique<UserDefault::Transaction>();
    store()->setIntegerForKey("saved_my_shoes", 3);
    UserDefault::close();
    EXPECT_EQ(onDisk("saved_my_shoes"), "3");

    // A scope from the closed store does not hold back the writes of the next one.
    const std::string other = dir.file("other.db");
    ASSERT_TRUE(UserDefault::openFile(other));
    store()->setIntegerForKey("saved_my_shoes", 4);
    // On disk at once, although the old scope object still exists: its group ended with the store
    // it belonged to.
    EXPECT_EQ(storetest::readStoreValue(other, "saved_my_shoes"), "4");
    // The scope ends while another store is open, and must neither undo nor alter that store's
    // values.
    group.reset();
    EXPECT_EQ(storetest::readStoreValue(other, "saved_my_shoes"), "4");
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", 0), 4);
}

TEST_F(StoreGroupTest, ValuesReadAtOpenAndWrittenInAGroupSurviveAReopen) {
    store()->setIntegerForKey("saved_stars", 2);
    UserDefault::close();
    ASSERT_TRUE(UserDefault::openFile(path));
    {
        UserDefault::Transaction group;
        store()->setIntegerForKey("saved_scores", 1200);
        // A value loaded when the file was opened stays readable while a group is open that does
        // not touch it.
        EXPECT_EQ(store()->getIntegerForKey("saved_stars", 0), 2);
    }
    UserDefault::close();
    ASSERT_TRUE(UserDefault::openFile(path));
    EXPECT_EQ(store()->getIntegerForKey("saved_stars", 0), 2);
    EXPECT_EQ(store()->getIntegerForKey("saved_scores", 0), 1200);
}

TEST(StoreMemoryGroupTest, AnInMemoryStoreGroupsWithoutAFile) {
    // A plain TEST without the fixture, so no file is opened beforehand and the test must close
    // the store itself.
    UserDefault::openInMemory();
    {
        UserDefault::Transaction group;
        UserDefault::getInstance()->setIntegerForKey("k", 1);
        EXPECT_TRUE(UserDefault::getInstance()->hasUnsavedValues());
    }
    // The end of the scope clears the unsaved state here too, although there is no file to write
    // to.
    EXPECT_FALSE(UserDefault::getInstance()->hasUnsavedValues());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("k", 0), 1);
    UserDefault::close();
}

}  // namespace
