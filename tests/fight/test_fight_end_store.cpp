// The end of a boss fight is one moment of the saved game: the boss beaten and the trophy it opens reach the
// disk together, so a kill between the two leaves neither.
#include <gtest/gtest.h>

#include <string>

#include "fight_support.h"
#include "tests/support/StoreFiles.h"

namespace {

using fighttest::FightFixture;

class FightEndStore : public FightFixture {
  protected:
    void SetUp() override {
        FightFixture::SetUp();
        path = storetest::openStoreFile(tempDir());
        ASSERT_FALSE(path.empty());
    }
    std::string path;
};

TEST_F(FightEndStore, TheBossBeatenAndItsTrophyReachTheDiskTogether) {
    utils()->getActivatedAchivements();  // what was met before the fight is announced already
    FightScene* fight = startFight(3, 3, 3);
    ASSERT_NE(fight, nullptr);
    const storetest::StoreRows before = storetest::readStoreFile(path);

    const auto left = storetest::rowsLeftByKills(path, [fight] { fight->closeFight(true); });
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], before);
    EXPECT_EQ(left[1], before);
    EXPECT_EQ(storetest::readStoreValue(path, Utils::worldKey(0, 2, "saved_boos_defeated")), "1");
    EXPECT_EQ(storetest::readStoreValue(path, "achievement_we_smell_again"), "1");
}

}  // namespace
