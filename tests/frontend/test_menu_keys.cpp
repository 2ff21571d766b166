// The main menu's keys: their drift around their home points, and what each key and the crystal counter
// open, send and play; the dungeon key's opening story once and then the map; the tap debouncer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "frontend/HelpScene.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "menu_support.h"
#include "services/GenericAlert.h"
#include "store/AchievementsScene.h"
#include "store/CollectionScene.h"
#include "store/CrystalsScene.h"

namespace {

using namespace menutest;  // the fixture, its finders and the key names
using Events = std::vector<std::string>;

// ---------------------------------------------------------------- drift

struct Direction {
    const char* name;
    int direction;
    // The move expected for a distance of 6, with y growing upwards.
    float dx, dy;
};

// Needs no menu and no engine set-up, because getPositionRand is static and works from its
// arguments alone.
class DriftDirection : public ::testing::TestWithParam<Direction> {};

// The start point has different x and y values, so a result with the two axes swapped cannot pass.
// Direction 1 from (100, 50) must give (106, 44).
TEST_P(DriftDirection, MovesTheHomePointByTheDistance) {
    const Direction& c = GetParam();
    EXPECT_EQ(MenuScene::getPositionRand(c.direction, eng::Vec2(100, 50), 6),
              eng::Vec2(100 + c.dx, 50 + c.dy));
}

// Directions 0 to 7 go round in steps of 45 degrees, from straight down through right, up and left
// to down-left. The rows for 8 and -1 expect the same down-left move as 7, so a number outside the
// circle still moves the key.
INSTANTIATE_TEST_SUITE_P(Table, DriftDirection,
                         ::testing::Values(Direction{"Down", 0, 0, -6}, Direction{"DownRight", 1, 6, -6},
                                           Direction{"Right", 2, 6, 0}, Direction{"UpRight", 3, 6, 6},
                                           Direction{"Up", 4, 0, 6}, Direction{"UpLeft", 5, -6, 6},
                                           Direction{"Left", 6, -6, 0}, Direction{"Eight", 8, -6, -6},
                                           Direction{"Seven", 7, -6, -6}, Direction{"Negative", -1, -6, -6}),
                         [](const auto& info) { return std::string(info.param.name); });

// Works on exact positions. Tests that script the directions know where a key must stand at each
// frame, and every position is compared with the home points recorded before the first move.
class Drift : public MenuFixture {
  protected:
    // Replaces the engine's source of random numbers from this call on, also in the middle of a
    // test. A list of one value answers every draw with it, which is how all five keys get the
    // same direction.
    void script(std::vector<uint32_t> values) {
        eng::setRandom(std::make_shared<eng::ScriptedRandom>(values));
    }
    // The menu shown as the first screen before any frame has moved its keys; records their home points.
    MenuScene* showAtHome() {
        loadSheets();
        eng::Scene* scene = MenuScene::scene();
        MenuScene* menu = layerOf<MenuScene>(scene);
        // The homes must be read before the scene runs. A key covers 6 units in 240 frames, so a
        // single frame of drift is 0.025, already more than the 0.01 that expectAllAt allows.
        for (int i = 0; i < 5; ++i)
            homes.push_back(menuKey(menu, i)->getPosition());
        runScene(scene);
        return menu;
    }
    // One offset serves all five keys only when the script sends them the same way. The small
    // tolerance takes up the rounding that builds up over hundreds of frame steps.
    void expectAllAt(const MenuScene* menu, eng::Vec2 offset) {
        for (int i = 0; i < 5; ++i) {
            const eng::Vec2 p = menuKey(menu, i)->getPosition();
            const eng::Vec2 want = homes[static_cast<size_t>(i)] + offset;
            EXPECT_NEAR(p.x, want.x, 0.01) << "key " << i;
            EXPECT_NEAR(p.y, want.y, 0.01) << "key " << i;
        }
    }
    // In the order of menuKey's numbers. It is filled by showAtHome, which must run once, before
    // anything compares with it.
    std::vector<eng::Vec2> homes;
};

// The end of a range is not part of it: the result is the start plus the drawn number modulo the
// width. With a width of 8, the draws 0, 7 and 8 give 0, 7 and 0 again.
TEST_F(Drift, RandomValuesFallInTheirRangeAndAnEmptyRangeGivesItsStart) {
    script({0, 7, 8, 4294967295u, 13});
    EXPECT_EQ(MenuScene::randomValueBetween(0, 8), 0);
    EXPECT_EQ(MenuScene::randomValueBetween(0, 8), 7);
    EXPECT_EQ(MenuScene::randomValueBetween(0, 8), 0);
    // The largest 32-bit draw leaves 7 when divided by 8. Taken as a signed number it would be -1
    // and fall below the range, so the remainder has to be formed on the unsigned value.
    EXPECT_EQ(MenuScene::randomValueBetween(0, 8), 7);
    // The width is 2 - (-3) = 5 and 13 % 5 = 3, so the result is -3 + 3 = 0.
    EXPECT_EQ(MenuScene::randomValueBetween(-3, 2), -3 + 13 % 5);
    // A width of zero would mean a division by zero, so the start comes back and the log gets a
    // line. A reversed range, as in 5 to 1 below, is answered with its start too.
    EXPECT_EQ(MenuScene::randomValueBetween(4, 4), 4);
    EXPECT_TRUE(logContains("empty random range"));
    EXPECT_EQ(MenuScene::randomValueBetween(5, 1), 5);
}

TEST_F(Drift, EachKeyMovesStraightForFourSecondsToAPlaceAroundItsHome) {
    script({2});  // every move to the right
    MenuScene* menu = showAtHome();
    // At 60 frames a second, 120 frames are half of the four seconds. An eased move could also
    // pass through the middle here, so this check pins the half-way point rather than the whole
    // curve.
    step(120);
    expectAllAt(menu, {3, 0});  // half way at 2 s: no easing
    step(120);
    expectAllAt(menu, {6, 0});
    // The same direction again: the key rests for the next 4 s.
    step(230);
    // This is frame 470, ten before the second move ends. The next direction has not been drawn
    // yet, so the new script below arrives in time for the third move.
    expectAllAt(menu, {6, 0});
    // Then a move to the left goes to home - 6, not 6 left of where the key stands.
    script({6});
    // Ten frames finish the rest and 240 make the third move, which ends at frame 720. It runs 12
    // units, from home + 6 to home - 6; a move measured from the key's own place would have ended
    // at home.
    step(250);
    expectAllAt(menu, {-6, 0});
}

// Uses the fixture's own random source instead of a script. A straight path between two points of
// a square stays inside it, so the limit is checked on every frame and not just at the stops.
TEST_F(Drift, KeysNeverLeaveTheirSquareAndKeepMoving) {
    MenuScene* menu = showAtHome();
    std::vector<std::vector<eng::Vec2>> targets(5);
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        step();
        for (size_t i = 0; i < 5; ++i) {
            const eng::Vec2 p = menuKey(menu, static_cast<int>(i))->getPosition();
            ASSERT_LE(std::fabs(p.x - homes[i].x), 6.001f) << "key " << i << " frame " << frame;
            ASSERT_LE(std::fabs(p.y - homes[i].y), 6.001f) << "key " << i << " frame " << frame;
            // A move lasts 240 frames, so these are the moments when a key has arrived. One minute
            // has 3600 frames and gives 15 stops for each key.
            if (frame % 240 == 0) targets[i].push_back(p);
        }
    }
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(targets[i].size(), 15u);
        int moves = 0;
        for (size_t t = 0; t < targets[i].size(); ++t) {
            const eng::Vec2 offset = targets[i][t] - homes[i];
            // Every stop is one of the eight points around home at distance 6.
            EXPECT_TRUE(std::fabs(std::fabs(offset.x) - 6) < 0.01f || std::fabs(offset.x) < 0.01f) << i;
            EXPECT_TRUE(std::fabs(std::fabs(offset.y) - 6) < 0.01f || std::fabs(offset.y) < 0.01f) << i;
            // The two checks above let each axis be 0 or 6 away, which would also accept home
            // itself. The sum rules that out: it is at least 6 on the eight points and 0 at home.
            EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y), 5.99f) << i;
            if (t > 0) moves += targets[i][t].distance(targets[i][t - 1]) > 0.01f;
        }
        // There are 14 steps between 15 stops. Drawing the same direction twice leaves a key where
        // it is, so fewer than 14 real moves are normal and only a clear minimum is asked for.
        EXPECT_GT(moves, 5) << "key " << i;
    }
}

TEST_F(Drift, TheDungeonKeysPlayMarkPulsesForever) {
    MenuScene* menu = showMenu();  // one frame
    eng::Node* mark = childrenOf<eng::Sprite>(menuKey(menu, Dungeon)->getNormalImage()).at(0);
    // With the frame showMenu has run, this makes 60: the mark has swollen to its full 1.1 after
    // one second. Another 60 bring it back to 1, so one pulse takes 120 frames.
    step(59);
    EXPECT_NEAR(mark->getScale(), 1.1f, 0.002);
    step(60);
    EXPECT_NEAR(mark->getScale(), 1.0f, 0.002);
    // Frame 120 + 1350 = 1470 is twelve whole pulses and 30 frames, half of a one-second swell. A
    // pulse repeated only a few times would be standing at 1.0 by now.
    step(60 * 22 + 30);  // half way up its thirteenth swell
    EXPECT_NEAR(mark->getScale(), 1.05f, 0.002);
}

// ---------------------------------------------------------------- navigation

struct Opening {
    const char* name;
    int key;  // a KeyIndex, or -1 for the crystal counter
    const char* event;
    const char* eventParams;
    const char* sound;
    // A plain function pointer, because the screen's class is a template argument and cannot be
    // stored in a table row.
    bool (*opened)();  // the running screen after the slide
};

// Gives each screen class a function with the same signature, so that a row can name its screen as
// runs<HelpScene>.
template <typename T>
bool runs() {
    return layerOf<T>() != nullptr;
}

class KeyOpens : public MenuFixture, public ::testing::WithParamInterface<Opening> {};

TEST_P(KeyOpens, ItsScreenWithTheSlideItsEventAndItsSound) {
    const Opening& c = GetParam();
    MenuScene* menu = showMenu();
    // The counts below must hold the sounds of the tap alone, so whatever the menu played while it
    // was being shown is dropped first.
    eng::Audio::getInstance()->clearCalls();
    tapMenuItem(c.key < 0 ? static_cast<eng::MenuItem*>(menu->crystalsButton) : menuKey(menu, c.key));
    EXPECT_EQ(events(c.event), Events{c.eventParams});
    EXPECT_EQ(audioCalls("playEffect", c.sound), 1);
    step();
    // While the slide runs, the transition itself is the running scene. The new screen can be
    // looked for only after slideIn has brought the transition to its end.
    auto* slide = dynamic_cast<eng::TransitionMoveInR*>(director()->getRunningScene());
    ASSERT_NE(slide, nullptr);
    EXPECT_FLOAT_EQ(slide->getDuration(), 0.5f);
    slideIn();
    EXPECT_TRUE(c.opened());
    EXPECT_EQ(director()->getSceneStackDepth(), 2) << "the menu stays below";
}

// The dungeon and teaser keys are not in this table: the first tap on the dungeon shows a story
// instead of its screen, and the teaser opens an alert on the menu.
INSTANTIATE_TEST_SUITE_P(Keys, KeyOpens,
                         ::testing::Values(Opening{"Collection", Collection, "CollectionEnter",
                                                   "crystals=250", "teleport_in.mp3", runs<CollectionScene>},
                                           Opening{"Help", Help, "MainHelpEnter", "crystals=250",
                                                   "teleport_in.mp3", runs<HelpScene>},
                                           Opening{"TrophyRoom", Trophies, "TrophyRoomEnter", "crystals=250",
                                                   "teleport_in.mp3", runs<AchievementsScene>},
                                           Opening{"CrystalCounter", -1, "CrystalsEnter",
                                                   "crystals=250, id=main", "treasure_coins.mp3",
                                                   runs<CrystalsScene>}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFixture, TheTeaserShowsTheNotAvailableAlertOnEveryTap) {
    MenuScene* menu = showMenu();
    for (int tapNumber = 1; tapNumber <= 2; ++tapNumber) {
        press(menuKey(menu, Teaser));
        EXPECT_EQ(events("RimeholdEnter").size(), static_cast<size_t>(tapNumber));
        EXPECT_EQ(audioCalls("playEffect", "click.mp3"), tapNumber);
        std::vector<GenericAlert*> alerts = childrenOf<GenericAlert>(menu);
        // Exactly one on the second round as well, which shows that the alert of the first round
        // was removed and not just hidden.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->titleLabel->getString(), "Rimehold");
        EXPECT_EQ(alerts[0]->textLabel->getString(), "Not available yet, please come back soon.");
        EXPECT_EQ(alerts[0]->buttonLabel->getString(), "OK");
        EXPECT_EQ(menu->getChildren().back(), alerts[0]) << "drawn above the menu";
        EXPECT_EQ(director()->getSceneStackDepth(), 1) << "no screen opens";
        // The alert is modal: the next tap closes it, and then the key answers again.
        tap(eng::Vec2(480, 320));
        step(30);
        EXPECT_TRUE(childrenOf<GenericAlert>(menu).empty());
    }
}

TEST_F(MenuFixture, TheDungeonPlaysTheOpeningStoryOnceThenOpensTheMap) {
    MenuScene* menu = showMenu();
    EXPECT_EQ(utils()->getSavedWorld(0, "saved_sequence_seen", 0), 0);
    tapMenuItem(menuKey(menu, Dungeon));
    EXPECT_EQ(utils()->getSavedWorld(0, "saved_sequence_seen", 0), 1) << "marked before the story runs";
    // The tap that starts the story does not count as entering the dungeon, so the event is still
    // missing although the music and the sound have already played.
    EXPECT_TRUE(events("DungeonEnter").empty());
    EXPECT_EQ(musicPlaying(), "level_selection.mp3");
    EXPECT_EQ(audioCalls("playEffect", "teleport_in.mp3"), 1);
    slideIn();
    IntroScene* story = layerOf<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceNumber, 0);

    director()->popScene();
    step();
    ASSERT_EQ(layerOf<MenuScene>(), menu);
    pastDebounce();
    // Two visits, so that the story is shown to stay away for good and not merely to be skipped
    // once. Each visit must send its own event.
    for (int visit = 1; visit <= 2; ++visit) {
        tapMenuItem(menuKey(menu, Dungeon));
        EXPECT_EQ(events("DungeonEnter").size(), static_cast<size_t>(visit));
        // One more than the visits, because the tap that opened the story had already started this
        // track once.
        EXPECT_EQ(audioCalls("playBackgroundMusic", "level_selection.mp3"), visit + 1);
        slideIn();
        EXPECT_NE(layerOf<LevelSelectionScene>(), nullptr);
        director()->popScene();
        step();
        pastDebounce();
    }
    EXPECT_EQ(events("DungeonEnter").front(), "crystals=250");
    EXPECT_EQ(utils()->getSavedWorld(0, "saved_sequence_seen", 0), 1);
}

TEST_F(MenuFixture, OfTwoTapsWithinATenthOfASecondOnlyTheFirstActs) {
    MenuScene* menu = showMenu();
    // In the same frame, before the push takes the screen (no touches reach a screen during a slide).
    tapMenuItem(menuKey(menu, Help));
    tapMenuItem(menuKey(menu, Collection));
    // The counter belongs to the corner menu and not to the keys' menu, so the block after a first
    // tap has to be shared by both menus.
    tapMenuItem(menu->crystalsButton);
    EXPECT_EQ(events("MainHelpEnter").size(), 1u);
    EXPECT_TRUE(events("CollectionEnter").empty());
    EXPECT_TRUE(events("CrystalsEnter").empty());
    EXPECT_TRUE(logContains("click delayer false"));
    slideIn();
    EXPECT_NE(layerOf<HelpScene>(), nullptr);
    EXPECT_EQ(director()->getSceneStackDepth(), 2);
}

TEST_F(MenuFixture, EventsCarryTheWalletOfTheMoment) {
    // Set before the menu is built, and different from the 250 seen in the other tests, so a fixed
    // number in the event text would show up here.
    store()->setIntegerForKey(kWalletKey, 1234);
    MenuScene* menu = showMenu();
    press(menuKey(menu, Teaser));
    EXPECT_EQ(events("RimeholdEnter"), Events{"crystals=1234"});
}

// Null stands for a popup or scene that failed to build. Both helpers report it with false and log
// the name they were given, and neither the children nor the scene stack may change.
TEST_F(MenuFixture, AScreenOrPopupThatCannotBeBuiltIsLoggedAndTheMenuGoesOn) {
    MenuScene* menu = showMenu();
    const int children = menu->getChildrenCount();
    EXPECT_FALSE(menu->addPopup(nullptr, "the test popup"));
    EXPECT_TRUE(logContains("the test popup could not be built"));
    EXPECT_EQ(menu->getChildrenCount(), children);
    EXPECT_FALSE(MenuScene::pushScreen(nullptr, "the test screen"));
    EXPECT_TRUE(logContains("the test screen could not be built"));
    // A scene change takes effect with a frame, so one must pass before the running scene can
    // prove that nothing was queued.
    step();
    EXPECT_FALSE(director()->hasPendingSceneChange());
    EXPECT_EQ(director()->getRunningScene(), menuScene);
    press(menuKey(menu, Help));
    slideIn();
    EXPECT_NE(layerOf<HelpScene>(), nullptr) << "still usable";
}

TEST_F(MenuFixture, ATapBesideTheButtonsDoesNothing) {
    showMenu();
    // Building the menu has already sent requests of its own, which would otherwise still be in
    // the list checked below.
    clearLog();
    // Between the keys, on the background.
    tap(eng::Vec2(480, 280));
    tap(eng::Vec2(300, 100));
    // One second, so that anything a tap might have started with a delay would have appeared
    // before the checks.
    step(60);
    EXPECT_TRUE(requestLog().empty());
    EXPECT_TRUE(events("RimeholdEnter").empty());
    EXPECT_EQ(director()->getSceneStackDepth(), 1);
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 0);
}

}  // namespace
