// The world map's behaviour: switching worlds with the arrows, the rules that open a world and a level,
// the touches on the level and boss buttons, and the ways out (level, pre-level shop, pre-boss story, back).
#include <algorithm>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Transition.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "level/GameScene.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "store/ShopScene.h"

namespace {

// The delayed fade-in that brings a transparent button back after its move; a switch to a closed world
// stops it, so the button stays transparent there.
constexpr int kButtonFadeInTag = 7001;
// Length of the slide into a level or the shop; the pre-boss story and the back button change the
// scene without one.
constexpr float kTransitionSeconds = 0.5f;

// Stars of a level counted from 0. The default 0 covers a level with nothing stored, and the
// unlock rules below read 0 as not yet completed.
int storedStars(int world, int level) {
    return Utils::sharedUtils()->getSavedWorldLevel(world, level, "saved_stars", 0);
}

// 0.2, 0.3 or 0.4 s.
float randomFadeSeconds() {
    return float(LevelSelectionScene::randomValueBetween(2, 5)) / 10.f;
}

}  // namespace

// --- Unlock rules ---

int LevelSelectionScene::starMargin(int world) {
    // The table is indexed unchecked, so `world` must be 0 to 4. With 35 stars, world 2 (threshold
    // 40) gives -5: five stars short.
    return Utils::sharedUtils()->getTotalStars() - worldStarThresholds[size_t(world)];
}

// Looks one world back only. The boss has no stars here, so the loop covers the ten levels and the
// boss is checked through its own key.
bool LevelSelectionScene::previousWorldComplete(int world) {
    if (world <= 0) return true;
    for (int level = 0; level < kLevelCount; ++level)
        if (storedStars(world - 1, level) == 0) return false;
    return Utils::sharedUtils()->getSavedWorld(world - 1, "saved_boos_defeated", 0) != 0;
}

bool LevelSelectionScene::worldIsOpen(int world) {
    return starMargin(world) >= 0 && previousWorldComplete(world);
}

int LevelSelectionScene::randomValueBetween(int a, int b) {
    if (b <= a) return a;
    // `b` is exclusive: for (2, 5) the remainder is 0 to 2 and the result 2 to 4. The difference
    // is taken in 64 bits because b - a can overflow an int when the bounds lie far apart.
    const uint32_t r = eng::randomSource().next();
    return int(int64_t(a) + int64_t(r % uint32_t(int64_t(b) - int64_t(a))));
}

// --- World switching ---

void LevelSelectionScene::leftWorld() {
    changeWorld(true);
}

void LevelSelectionScene::rightWorld() {
    changeWorld(false);
}

// Closed worlds can be visited too; they only look different and ignore touches. `currentWorld`
// must change before animateLevel, which reads the new world's places, stars and names from it.
void LevelSelectionScene::changeWorld(bool leftwards) {
    Utils* utils = Utils::sharedUtils();
    if (navigating || !utils->clickDelayer()) return;
    const int total = utils->getTotalStars();
    // Going left adds 4 instead of subtracting 1, so the remainder never turns negative: 0 becomes
    // 4 on the left arrow, and 4 becomes 0 on the right one.
    currentWorld = (currentWorld + (leftwards ? kWorldCount - 1 : 1)) % kWorldCount;
    const bool complete = previousWorldComplete(currentWorld);
    animateLevel(leftwards, total - worldStarThresholds[size_t(currentWorld)], complete);
    utils->playSound("logo_sword.mp3");
}

// Starts the whole switch and returns at once; the new name, picture and bands arrive later
// through callbacks. A quick second switch can interrupt these, so most nodes drop their running
// actions before getting new ones.
void LevelSelectionScene::animateLevel(bool leftwards, int margin, bool previousComplete) {
    const bool open = margin >= 0 && previousComplete;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float scaleX = win.width / 960.f;
    const float bannerWidth = swordBanner->getContentSize().width;
    eng::log("SORVU animateLevel 0 ");

    // The old name leaves on the side it moves to, the new one comes in from the other.
    swordBanner->stopAllActions();
    swordBanner->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, {leftwards ? win.width + bannerWidth : -bannerWidth, win.height}),
        eng::CallFunc::create([this, leftwards] { ChangeSwordName(leftwards); }),
        eng::MoveTo::create(0.3f, {win.width / 2, win.height})));
    // A message still fading in for the world before must not carry over.
    lockMessageLabel->stopAllActions();
    // Stopping the fade leaves the opacity where it was, so it has to be cleared as well.
    lockMessageLabel->setOpacity(0);
    eng::log("SORVU animateLevel 1 ");

    mapBackground->runAction(eng::Sequence::create(eng::FadeOut::create(0.5f),
                                                   eng::CallFunc::create([this] { ReplaceBg(); }),
                                                   eng::FadeIn::create(0.5f)));

    // Bands of the old world go at once. Stopping the actions also cancels a PlaceLines still
    // waiting from an earlier switch, which would otherwise draw bands over a closed world. The
    // new ones wait one second, until the buttons have arrived.
    linesNode->clear();
    linesNode->stopAllActions();
    if (open)
        linesNode->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                                   eng::CallFunc::create([this] { PlaceLines(); })));
    eng::log("SORVU animateLevel 2 ");

    const std::string bossPicture = bossPictureName(currentWorld);
    for (size_t k = 0; k < levelButtons.size(); ++k) {
        eng::Sprite* button = levelButtons[k];
        const std::vector<eng::Node*> stars = button->getChildren();
        if (open) {
            const bool transparent = button->getOpacity() < 255;
            button->stopAllActions();
            if (int(k) == kBossIndex) button->setSpriteFrame(bossPicture);
            // Relies on `levelButtons` having the table's order, levels first and the boss at
            // index 10.
            const eng::Vec2 at = worldLevelPositions[size_t(currentWorld)][k];
            button->runAction(eng::MoveTo::create(1.0f, {at.x * scaleX, at.y}));
            if (transparent) {
                // Also a button caught halfway through a fade-out, so that every button ends opaque.
                eng::Action* fadeIn = button->runAction(
                    eng::Sequence::create(eng::DelayTime::create(1.0f), eng::FadeIn::create(0.2f)));
                // The tag lets a switch to a closed world cancel this fade alone and leave the
                // button's move running.
                fadeIn->setTag(kButtonFadeInTag);
            }
            const int count = int(k) == kBossIndex ? 0 : storedStars(currentWorld, int(k));
            for (auto it = stars.rbegin(); it != stars.rend(); ++it) {
                auto* star = dynamic_cast<eng::Sprite*>(*it);
                if (star == nullptr) continue;
                star->stopAllActions();
                const float out = randomFadeSeconds();
                const float in = randomFadeSeconds();
                // The picture changes between the two fades, while the star is invisible. Stopping
                // the earlier actions first keeps an older callback from setting the previous
                // world's count.
                star->runAction(eng::Sequence::create(
                    eng::FadeOut::create(out),
                    eng::CallFunc::create([this, count, star] { setStar(count, star); }),
                    eng::FadeIn::create(in)));
            }
        } else {
            for (auto it = stars.rbegin(); it != stars.rend(); ++it) {
                (*it)->stopAllActions();
                (*it)->runAction(eng::FadeOut::create(randomFadeSeconds()));
            }
            button->stopActionByTag(kButtonFadeInTag);
            button->runAction(eng::FadeOut::create(randomFadeSeconds()));
        }
    }
    eng::log("SORVU animateLevel 3 ");

    if (!open && currentWorld > 0) {
        // Recovers the star total from the margin: -5 in world 2 gives 35, and the message asks
        // for 5 more. When only the previous world is unfinished the margin is 0 or more, and the
        // message shows 0 instead of a negative number.
        const int total = margin + worldStarThresholds[size_t(currentWorld)];
        lockMessageLabel->setString(fillText(
            LocalizedString("0009",
                            "You have %d stars. To access the %s, you must collect %d stars and complete "
                            "all levels in the %s!"),
            total, LocalizedString(worldNameKeys[size_t(currentWorld)]), std::max(-margin, 0),
            LocalizedString(worldNameKeys[size_t(currentWorld - 1)])));
        lockMessageLabel->runAction(eng::FadeIn::create(randomFadeSeconds()));
    }
    eng::log("SORVU animateLevel 4 ");
}

// --- Touches ---

bool LevelSelectionScene::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void LevelSelectionScene::onTouchMoved(eng::Touch*, eng::Event*) {}

void LevelSelectionScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // The buttons of a closed world are faded out but still have places in the table, so the world
    // is checked before any hit test.
    if (navigating || !worldIsOpen(currentWorld)) return;
    const eng::Vec2 at = touch->getLocation();
    const float scaleX = eng::Director::getInstance()->getWinSize().width / 960.f;
    const float h = buttonWidth / 2;
    const auto& places = worldLevelPositions[size_t(currentWorld)];
    // Touch squares of close buttons overlap (they are as wide as the boss picture): of those that hold
    // the touch, the button whose place is nearest takes it, the first in table order on a tie.
    int nearest = -1;
    float nearestDistance = 0.f;
    for (size_t k = 0; k < places.size(); ++k) {
        const eng::Vec2 c = places[k];
        eng::log("SORVU pos %f %f %f %f %f", double(at.x), double(at.y), double(c.x), double(c.y), double(h));
        // Tests against the table's places, not the sprites, so during a switch a touch counts
        // where the button will end up.
        const eng::Vec2 place{c.x * scaleX, c.y};
        if (at.x < place.x - h || at.x > place.x + h || at.y < place.y - h || at.y > place.y + h) continue;
        const float dx = at.x - place.x;
        const float dy = at.y - place.y;
        // The squared distance is enough for comparing, so no root is taken.
        const float distance = dx * dx + dy * dy;
        if (nearest < 0 || distance < nearestDistance) {
            nearest = int(k);
            nearestDistance = distance;
        }
    }
    if (nearest == kBossIndex)
        fightLevel();
    else if (nearest >= 0)
        goToLevel(nearest);
}

// --- Ways out ---

void LevelSelectionScene::goToLevel(int level) {
    if (level < 0 || level >= kLevelCount) return;
    // Level 0 needs nothing beyond an open world, which onTouchEnded has already checked; level 3,
    // for example, needs a star in level 2.
    if (level >= 1 && storedStars(currentWorld, level - 1) == 0) {
        showNotYet();
        return;
    }
    Utils* utils = Utils::sharedUtils();
    // The scene factories below take no arguments, so the choice is stored before they are called.
    utils->setLevel(currentWorld, level);
    startNavigation();
    eng::Director* director = eng::Director::getInstance();
    // Replacing discards this map, while pushing keeps it under the shop, to be shown again when
    // the shop pops.
    if (currentWorld == 0)
        director->replaceScene(eng::TransitionMoveInR::create(kTransitionSeconds, GameScene::scene()));
    else
        director->pushScene(eng::TransitionMoveInR::create(kTransitionSeconds, ShopScene::scene()));
    utils->playSound("teleport_in.mp3");
}

void LevelSelectionScene::fightLevel() {
    // Index 9, the last ordinary level, stands for all ten, since each level asks for stars in the
    // one before.
    if (storedStars(currentWorld, kLevelCount - 1) == 0) {
        showNotYet();
        return;
    }
    Utils* utils = Utils::sharedUtils();
    utils->setLevel(currentWorld, kBossIndex);
    // World 0 gives story 1 and world 4 story 9. The next call stores the seen mark under this
    // story number, not under the world's.
    const int story = 2 * currentWorld + 1;
    utils->setSavedWorld(story, "saved_sequence_seen", 1);
    startNavigation();
    eng::Director::getInstance()->replaceScene(IntroScene::scene(story));
}

void LevelSelectionScene::closePage() {
    Utils* utils = Utils::sharedUtils();
    if (navigating || !utils->clickDelayer()) return;
    startNavigation();
    utils->playMusic("menu.mp3", true);
    eng::Director::getInstance()->popScene();
    utils->playSound("teleport_out.mp3");
}

// The flag stops touches and arrow handlers, and the disabled menu stops its buttons, so a second
// tap during a transition cannot start another scene change.
void LevelSelectionScene::startNavigation() {
    navigating = true;
    if (mapMenu != nullptr) mapMenu->setEnabled(false);
}

// Leaves `navigating` alone, because the map stays on screen and must keep working once the alert
// is gone.
void LevelSelectionScene::showNotYet() {
    if (GenericAlert* alert = GenericAlert::createGenericAlert(
            "Not yet", LocalizedString("0016", "Complete all previous levels to play this level!"),
            LocalizedString("0335", "OK")))
        addChild(alert, kAlertZ);
}
