// The level scene's end of a won level: the level-complete panel filled and revealed (stars, goals, what
// was collected), the run scored and stored, new trophies announced, and the panel's ways on (next level,
// quit).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "frontend/IntroScene.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "level/Gui.h"
#include "services/BonusActivation.h"
#include "services/LocalizedString.h"
#include "services/WrapperX.h"
#include "store/ShopScene.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

using levelscene::kCollectedLabelTag;
using levelscene::kPanelSlideSeconds;
using levelscene::storedWallet;

namespace {

// Both the crystal count shown on the panel and the wallet grow by this amount when a level's
// crystal pays out.
constexpr int kLevelCrystalBonus = 5;

// Gives the "held/total" text of the goal labels: 3 and 7 become "3/7".
std::string formatCount(int value, int total) {
    return std::to_string(value) + "/" + std::to_string(total);
}

}  // namespace

// The caller passes the wallet in, so StartEndAnim can report the balance it has just paid into.
// Hero and display may be null; their values are then reported as 0.
std::map<std::string, std::string> GameScene::levelEventParams(int wallet) const {
    const Utils* utils = Utils::sharedUtils();
    return {{"crystals", std::to_string(wallet)},
            {"costume", std::to_string(utils->costume)},
            {"world", std::to_string(worldCode())},
            {"keys", std::to_string(hero != nullptr ? hero->keysCollected : 0)},
            {"gems", std::to_string(hero != nullptr ? hero->gemsCollected : 0)},
            {"time", std::to_string(gui != nullptr ? gui->secondsLeft : 0)}};
}

// Packs world and level into one number, both counted from 0 in the selection but the world from 1
// here: world 1, level 4 gives 204. The last level is 9, so the level part never spills into the
// hundreds.
int GameScene::worldCode() {
    const Utils* utils = Utils::sharedUtils();
    return (utils->selectedWorld + 1) * 100 + utils->selectedLevel;
}

// One star for finishing, one more for either goal, three for both. Exactly 0 seconds left still
// counts as in time, and a level without gems meets the gem goal. All gems at -3 seconds gives 2
// stars.
int GameScene::starsFor(int gemsTaken, int gemTotal, int secondsLeft) {
    const bool allGems = gemsTaken == gemTotal;
    const bool inTime = secondsLeft >= 0;
    return allGems && inTime ? 3 : (allGems || inTime ? 2 : 1);
}

// Draws from a up to but not including b; an empty or reversed range gives a without using up a
// random number. From 0 to 800, a draw of 1234567 gives 167.
int GameScene::randomValueBetween(int a, int b) {
    if (b <= a) return a;
    const uint32_t r = eng::randomSource().next();
    // The difference is taken in 64 bits because b - a can overflow an int when the two lie far
    // apart; as a uint32_t it always fits.
    return int(int64_t(a) + int64_t(r % uint32_t(int64_t(b) - int64_t(a))));
}

// Runs once the hero has reached the exit, from finishAtExit. The order matters: the crystal is
// paid before the counts are shown, and the stars are worked out before they are revealed, stored
// for the map and reported.
void GameScene::StartEndAnim() {
    eng::UserDefault::Transaction group;  // everything the level end stores reaches the disk as one
    Utils* utils = Utils::sharedUtils();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    setPauseButtonEnabled(false);
    // Goes first because it may change levelCrystals, which showCollectedCounts prints, and
    // because the "Success" event needs the balance after the bonus.
    const int wallet = payLevelCrystal(storedWallet());
    fillEndGoals();
    hideEndStars();
    showCollectedCounts();

    // The menu is enabled at once, but next and quit go through answerEndPanel, which refuses
    // until canSkip sets this flag after the stars.
    endPanelReady = false;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(true);
    store->setIntegerForKey("MustShowStarWorld", utils->selectedWorld);
    store->setIntegerForKey("MustShowStarLevel", utils->selectedLevel);
    utils->saveCollectionStats();
    if (endPanel != nullptr) {
        endPanel->setVisible(true);
        // buildEndPanel parked the panel one screen height below; at (0, 0) its children stand at
        // their screen positions.
        endPanel->runAction(eng::MoveTo::create(kPanelSlideSeconds, eng::Vec2(0, 0)));
    }
    if (panelDimmer != nullptr) panelDimmer->setVisible(true);

    const int stars = storeScoreAndStars();
    revealStars(stars);
    // Written on every finish, improved or not. Whether the map has a reveal to play is told by
    // "MustShowStar", which storeScoreAndStars sets.
    store->setIntegerForKey("MustShowStarStars", stars);
    // Kept for sendEndLevelEvent, so the later next and quit events carry the same stars as this
    // one.
    utils->levelStars = stars;

    std::map<std::string, std::string> params = levelEventParams(wallet);
    params["stars"] = std::to_string(stars);
    WrapperX::sharedWrapperX()->sendFlurry("Success", params);
}

// Takes the stored wallet and returns it with any bonus added. Nothing is paid when the run took
// no crystal, when an earlier run already saved one for this level, or when a costume other than 0
// is worn.
int GameScene::payLevelCrystal(int wallet) {
    Utils* utils = Utils::sharedUtils();
    const int world = utils->selectedWorld;
    const int level = utils->selectedLevel;
    // The bonuses were for this level only.
    utils->clearBonus();
    // The level's crystal pays once: a run after the one that took it counts it for nothing.
    if (utils->levelCrystals > 0 && utils->getSavedWorldLevel(world, level, "saved_crystals", 0) > 0)
        utils->levelCrystals = 0;
    if (utils->levelCrystals > 0 && utils->costume == 0) {
        // Saved before the bonus is added, so the record holds what was picked up: with 1 crystal
        // taken, 1 is saved, the panel shows +6 and the wallet grows by 5.
        utils->setSavedWorldLevel(world, level, "saved_crystals", utils->levelCrystals);
        utils->levelCrystals += kLevelCrystalBonus;
        wallet += kLevelCrystalBonus;
        eng::UserDefault::getInstance()->setIntegerForKey(kWalletKey, wallet);
        if (reviveCrystalLabel != nullptr) reviveCrystalLabel->setString(std::to_string(wallet));
    }
    return wallet;
}

void GameScene::fillEndGoals() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The half is cut to a whole number exactly as in buildEndPanel, so icons moved here land on
    // the places they were built at.
    const float cx = float(int(visible.width / 2));
    const float cy = float(int(visible.height / 2));
    const int keysHeld = hero != nullptr ? hero->keysCollected : 0;
    const int gemsTaken = hero != nullptr ? hero->gemsCollected : 0;
    const int gemTotal = tiledMap != nullptr ? int(tiledMap->gemNodes.size()) : 0;
    const int secondsLeft = gui != nullptr ? gui->secondsLeft : 0;

    // The sign is dropped before splitting, since / and % would both carry it. 75 seconds over
    // time reads "1:15", and only the red colour tells it from 75 seconds left.
    const int shownSeconds = std::abs(secondsLeft);
    char timeText[32];
    std::snprintf(timeText, sizeof timeText, "%d:%02d", shownSeconds / 60, shownSeconds % 60);
    const eng::Color4B red(255, 0, 0, 255);
    const eng::Color4B black(0, 0, 0, 255);
    if (endKeyLabel != nullptr) endKeyLabel->setString(formatCount(keysHeld, keysInLevel));
    if (endTimeLabel != nullptr) {
        endTimeLabel->setString(timeText);
        endTimeLabel->setTextColor(secondsLeft < 0 ? red : black);
    }
    if (endGemLabel != nullptr) {
        endGemLabel->setString(formatCount(gemsTaken, gemTotal));
        endGemLabel->setTextColor(gemsTaken < gemTotal ? red : black);
    }

    // The group of a single missed goal goes to the right.
    if (endClockIcon != nullptr && endGemIcon != nullptr) {
        // Only the time was missed: the clock and gem groups swap the places buildEndPanel gave
        // them. With both goals met or both missed, neither branch runs and the icons stay where
        // they are.
        if (secondsLeft < 0 && gemsTaken == gemTotal) {
            endClockIcon->setPosition(cx + 220, cy - 70);
            endGemIcon->setPosition(cx, cy - 70);
        } else if (secondsLeft >= 0 && gemsTaken != gemTotal) {
            endClockIcon->setPosition(cx, cy - 70);
            endGemIcon->setPosition(cx + 220, cy - 70);
        }
    }
}

// Puts the stars at the opacity and size from which showStar starts, so a star not earned stays
// unseen above its empty outline.
void GameScene::hideEndStars() {
    for (eng::Sprite* star : endStars) {
        if (star == nullptr) continue;
        star->setOpacity(0);
        star->setScale(1.4f);
    }
}

void GameScene::showCollectedCounts() {
    // What this run collected, one icon with its count each, fading in one after the other from the right.
    const Utils* utils = Utils::sharedUtils();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float cx = float(int(visible.width / 2));
    const float cy = float(int(visible.height / 2));
    // The order must match collectedFrames in buildEndPanel, because icon and count are paired by
    // index alone.
    const int counts[] = {utils->levelCrystals, utils->levelMinions,    utils->levelRod,
                          utils->levelCloak,    utils->levelSandwiches, utils->levelSkate};
    // Counts only the icons really shown, so those with nothing collected leave no gap in the row
    // or in the timing.
    int shown = 0;
    for (size_t k = 0; k < collectedIcons.size() && k < 6; ++k) {
        eng::Sprite* icon = collectedIcons[k];
        // Actions left from an earlier reveal would go on changing the opacity and place that are
        // reset here.
        icon->stopAllActions();
        icon->setVisible(true);
        icon->setOpacity(0);
        icon->setPosition(cx + 220, cy - 120);
        // buildEndPanel tags icon j with j and its label with kCollectedLabelTag + j, which is how
        // the label is found again.
        eng::Node* label = icon->getChildByTag(icon->getTag() + kCollectedLabelTag);
        if (counts[k] <= 0 || label == nullptr) {
            icon->setVisible(false);
            continue;
        }
        if (auto* text = dynamic_cast<eng::Label*>(label)) text->setString("+" + std::to_string(counts[k]));
        label->stopAllActions();
        label->setOpacity(0);
        // The third icon shown has shown == 2: it appears after 3 seconds and slides from cx + 220
        // to cx - 44.
        const float delay = 2.f + 0.5f * float(shown);
        icon->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::FadeIn::create(0.3f),
            eng::MoveTo::create(0.2f, eng::Vec2(cx - 220 + 88 * float(shown), cy - 120))));
        label->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0.3f)));
        ++shown;
    }
}

// Returns this run's stars for the panel, even when the level keeps a better result. With 3 stored
// and 2 earned, 3 stays stored and 2 is returned.
int GameScene::storeScoreAndStars() {
    Utils* utils = Utils::sharedUtils();
    const int world = utils->selectedWorld;
    const int level = utils->selectedLevel;
    const int gemsTaken = hero != nullptr ? hero->gemsCollected : 0;
    const int gemTotal = tiledMap != nullptr ? int(tiledMap->gemNodes.size()) : 0;
    const int secondsLeft = gui != nullptr ? gui->secondsLeft : 0;
    // Read before anything is written, since the comparison below needs the result of the earlier
    // runs.
    const int storedStars = utils->getSavedWorldLevel(world, level, "saved_stars", 0);
    utils->setSavedWorldLevel(world, level, "saved_scores", gui != nullptr ? gui->score : 0);
    const int stars = starsFor(gemsTaken, gemTotal, secondsLeft);
    // The map reveals the new stars once; a run that improves nothing clears a reveal still asked for.
    const bool improved = stars > storedStars;
    if (improved) utils->setSavedWorldLevel(world, level, "saved_stars", stars);
    eng::UserDefault::getInstance()->setBoolForKey("MustShowStar", improved);
    return stars;
}

void GameScene::revealStars(int stars) {
    // The stars one after the other, then the panel's buttons answer.
    auto after = [this](float seconds, std::function<void()> fn) {
        // Each call starts its own action on the scene, so all delays run side by side and count
        // from the same moment, not from the previous star.
        runAction(
            eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))));
    };
    after(0.8f, [this] { showStar(endStars[0], starImpacts[0], starBursts[0]); });
    if (stars >= 2) after(1.5f, [this] { showStar(endStars[1], starImpacts[1], starBursts[1]); });
    if (stars == 3) after(2.2f, [this] { showStar(endStars[2], starImpacts[2], starBursts[2]); });
    // Comes 1.3 seconds after the last star starts: 0.8 + 1.3 = 2.1 for one star, 1.5 + 1.3 = 2.8
    // for two, 2.2 + 1.3 = 3.5 for three.
    after(stars == 1 ? 2.1f : (stars == 2 ? 2.8f : 3.5f), [this] { canSkip(); });
}

// Plays one star in overlapping steps: the star shrinks into place for 0.3 seconds, the impact and
// confetti go off as it lands, and the burst follows at 0.5 seconds. If one of the three sprites
// is null, nothing plays, not even the sound.
void GameScene::showStar(eng::Sprite* star, eng::Sprite* impact, eng::Sprite* burst) {
    if (star == nullptr || impact == nullptr || burst == nullptr) return;
    star->setOpacity(0);
    star->setScale(1.4f);
    star->runAction(eng::Spawn::create(eng::FadeIn::create(0.3f), eng::ScaleTo::create(0.3f, 1.0f)));

    impact->setOpacity(0);
    // The fade-in of no length makes the impact appear at full strength at once; the fade-out then
    // runs while it spins.
    impact->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.3f), eng::FadeIn::create(0.f),
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::RotateBy::create(0.5f, 1800.f))));

    burst->setOpacity(0);
    burst->setScale(0.8f);
    burst->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::FadeIn::create(0.f),
        eng::Spawn::create(eng::RotateBy::create(1.5f, 1000.f), eng::ScaleTo::create(1.5f, 1.4f),
                           eng::FadeOut::create(1.5f))));

    Utils* utils = Utils::sharedUtils();
    // The star's slot picks the sound, so the pointer must be one of endStars.
    if (star == endStars[0])
        utils->playSound("stars_rank1.mp3");
    else if (star == endStars[1])
        utils->playSound("stars_rank2.mp3");
    else
        utils->playSound("stars_rank3.mp3");

    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const int width = int(visible.width);
    const int height = int(visible.height);
    for (eng::Sprite* particle : confetti) {
        // The same particles serve every star, so each time they are brought back to the centre
        // before flying to random points on the screen.
        particle->setPosition(visible.width / 2, visible.height / 2);
        const eng::Vec2 to(float(randomValueBetween(0, width)), float(randomValueBetween(0, height)));
        particle->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.3f), eng::FadeIn::create(0.f),
            eng::Spawn::create(eng::MoveTo::create(0.5f, to), eng::RotateBy::create(0.5f, 3600.f),
                               eng::FadeOut::create(0.5f))));
    }
}

// Readies the panel before looking for trophies, so the buttons answer whether or not something
// was won.
void GameScene::canSkip() {
    endPanelReady = true;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(true);
    const std::vector<CatalogEntry> won = Utils::sharedUtils()->getActivatedAchivements();
    if (won.empty()) return;
    trophyPopup = BonusActivation::createBonusActivation(
        ActivationKind::Trophies, LocalizedString("0110", "You just won a new trophy!"));
    if (trophyPopup == nullptr) return;
    addChild(trophyPopup, kTrophyPopupZ);
    // The popup is closed through this callback, which ends in closeTrophyPopup.
    trophyPopup->startActivation(won, [this] { rewardCrystals(0); });
}

void GameScene::rewardCrystals(int /*unused*/) {
    // The popup is running this very callback; the engine keeps a removed node alive until the frame ends.
    closeTrophyPopup();
}

// Clearing the pointer makes a second call harmless and keeps it from pointing at a node the scene
// has let go of.
void GameScene::closeTrophyPopup() {
    if (trophyPopup == nullptr) return;
    trophyPopup->removeFromParent();
    trophyPopup = nullptr;
}

// The gate for nextLevel and Exit: true means the caller must go through with leaving, as the
// panel will not answer again.
bool GameScene::answerEndPanel() {
    if (!endPanelReady || !Utils::sharedUtils()->clickDelayer()) return false;
    // One answer per panel: the hidden menu stays off until the next finish readies it, so a second tap
    // never skips a level or leaves twice.
    endPanelReady = false;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(false);
    return true;
}

// Reads the wallet from the store at the time of the tap, unlike the "Success" event, which gets
// it passed along.
void GameScene::sendEndLevelEvent(const char* name) const {
    std::map<std::string, std::string> params = levelEventParams(storedWallet());
    params["stars"] = std::to_string(Utils::sharedUtils()->levelStars);
    WrapperX::sharedWrapperX()->sendFlurry(name, params);
}

void GameScene::nextLevel() {
    if (!answerEndPanel()) return;
    Utils* utils = Utils::sharedUtils();
    // Has to go out before setLevel, because worldCode reads the selected level and would
    // otherwise report the next one.
    sendEndLevelEvent("EndLevelNext");

    eng::Director* director = eng::Director::getInstance();
    const int world = utils->selectedWorld;
    // Levels count from 0, so 9 is the tenth and last of a world; after it comes an intro sequence
    // instead of another level.
    if (utils->selectedLevel == 9) {
        utils->playSound("teleport_in.mp3");
        // World 0 gives sequence 1, world 2 gives sequence 5. It is marked as seen before it
        // plays.
        const int sequence = 2 * world + 1;
        utils->setSavedWorld(sequence, "saved_sequence_seen", 1);
        director->replaceScene(eng::TransitionMoveInR::create(0.5f, IntroScene::scene(sequence)));
        return;
    }
    utils->playSound("teleport_in.mp3");
    utils->setLevel(world, utils->selectedLevel + 1);
    // The first world goes straight into the next level; in later worlds the shop comes in
    // between, with the new level already selected.
    if (world == 0)
        director->replaceScene(eng::TransitionMoveInR::create(0.5f, GameScene::scene()));
    else
        director->replaceScene(ShopScene::scene());
}

void GameScene::Exit() {
    if (!answerEndPanel()) return;
    Utils* utils = Utils::sharedUtils();
    sendEndLevelEvent("EndLevelQuit");
    WrapperX::sharedWrapperX()->showInterstitial();
    utils->playMusic("level_selection.mp3", true);
    // nextLevel replaces the scene rather than pushing one, so the stack does not grow from level
    // to level and a single pop leaves the level.
    eng::Director::getInstance()->popScene();
}
