// The end of a won level is one moment of the saved game: its writes (stars, score, the level's crystal and
// the wallet it credits, the star-reveal keys, the lifetime totals) reach the disk in one commit, so a kill
// between any two of them leaves none, and never a reward without its crystal marked taken.
#include <gtest/gtest.h>

#include <string>

#include "end_support.h"
#include "tests/support/StoreFiles.h"

namespace {

using endtest::EndFixture;
using endtest::kRoom;
using endtest::levelText;

class EndOfLevelStore : public EndFixture {
  protected:
    void SetUp() override {
        EndFixture::SetUp();
        path = storetest::openStoreFile(tempDir());
        ASSERT_FALSE(path.empty());
    }
    std::string path;
};

TEST_F(EndOfLevelStore, AKillBetweenTwoOfTheLevelEndWritesLeavesNone) {
    // A crystal and the open exit; 100 s to play.
    const std::string level =
        levelText(kRoom, {"..........", "..........", ".@....c...", "..........", "..........", ".........E"},
                  32, "", {"100"});
    ASSERT_NE(play(level, 1, 4), nullptr);
    take(itemWithCode(ObjectCode::Crystal));
    const storetest::StoreRows before = storetest::readStoreFile(path);

    const auto left = storetest::rowsLeftByKills(path, [this] { win(); });
    ASSERT_GE(left.size(), 10u);
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i], before) << "a kill after level-end write " << i + 1
                                   << " leaves part of the level end";

    const storetest::StoreRows after = storetest::readStoreFile(path);
    auto value = [&after](const std::string& key) { return after.count(key) ? after.at(key) : "<none>"; };
    EXPECT_EQ(value(Utils::levelKey(0, 1, 4, "saved_crystals")), "1");
    EXPECT_EQ(value(kWalletKey), std::to_string(wallet()));
    EXPECT_GT(wallet(), kWalletDefault);
    EXPECT_EQ(value(Utils::levelKey(0, 1, 4, "saved_stars")), std::to_string(utils()->levelStars));
    EXPECT_NE(value(Utils::levelKey(0, 1, 4, "saved_scores")), "<none>");
    EXPECT_EQ(value("MustShowStarWorld"), "1");
    EXPECT_EQ(value("MustShowStarLevel"), "4");
    EXPECT_EQ(value("MustShowStar"), "1");
    EXPECT_EQ(value("saved_crystals"), std::to_string(utils()->totalCrystals));
    EXPECT_EQ(value("saved_skate"), "0");
}

}  // namespace
