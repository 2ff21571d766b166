/*
 * Answers the simple screens with at most one tap a call, sent through the shared finger. A tap
 * the finger refuses for its pace is simply tried again on a later frame, so what was done is
 * logged or remembered only once a press went out. The popup handlers return true while their
 * popup is up, even when they tapped nothing, which tells the caller to leave the screen beneath
 * alone.
 */
#include "player/FrontPlayer.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "frontend/DailyLogin.h"
#include "frontend/MenuScene.h"
#include "player/Finger.h"
#include "player/SceneProbe.h"
#include "player/ScreenLog.h"
#include "services/BonusActivation.h"
#include "services/GenericAlert.h"

namespace player {

namespace {

// The main menu's keys, in the order it builds them.
constexpr size_t kTrophyKey = 3;
constexpr size_t kDungeonKey = 4;

// The first alert in the scene or in its screens' children (alerts are added to a screen's layer, or to the
// scene over it).
GenericAlert* alertIn(eng::Node* node, int depth) {
    // Depth counts the levels below the node's own children: with 1, the scene's children and
    // their children are searched and nothing deeper. A child is tested before its own subtree.
    for (eng::Node* child : node->getChildren()) {
        if (auto* alert = dynamic_cast<GenericAlert*>(child); alert != nullptr && alert->isRunning())
            return alert;
        if (depth > 0)
            if (GenericAlert* alert = alertIn(child, depth - 1)) return alert;
    }
    return nullptr;
}

DailyLogin* dailyPopup(const MenuScene* menu) {
    for (eng::Node* child : menu->getChildren())
        if (auto* popup = dynamic_cast<DailyLogin*>(child)) return popup;
    return nullptr;
}

}  // namespace

bool FrontPlayer::alert(eng::Scene* scene) {
    if (scene == nullptr) return false;
    GenericAlert* alert = alertIn(scene, 1);
    if (alert == nullptr) return false;
    // Tapped once: it slides out and goes by itself.
    if (alert == answered_.get()) return true;
    // A panel with actions running is still moving, so the tap waits for it to come to rest.
    if (alert->panel != nullptr && alert->panel->getNumberOfRunningActions() > 0) return true;
    if (finger_.press(alert->buttonItem)) answered_ = alert;
    return true;
}

bool FrontPlayer::presentation(BonusActivation* popup) {
    if (popup == nullptr || !popup->isRunning() || popup->closed || !popup->isVisible()) return false;
    // Each new popup starts its own look; without this a second one would be skipped at once on
    // the first one's time.
    if (popup != watched_.get()) {
        watched_ = popup;
        watchedSince_ = finger_.now();
    }
    if (finger_.now() - watchedSince_ >= kLookSeconds) finger_.press(popup->skipItem);
    return true;
}

void FrontPlayer::menu(MenuScene* menu, const Aim& aim, double shownFor) {
    if (shownFor < kLookSeconds) return;
    if (DailyLogin* popup = dailyPopup(menu)) {
        // The mystery box presentation comes before the reward's own button, and it must be gone
        // before anything else here is tapped.
        if (presentation(popup->mysteryActivation)) return;
        if (popup->rewardGiven) return;  // it closes by itself
        if (finger_.press(popup->okItem)) {
            log_.note("daily reward day " + std::to_string(popup->rewardDay) +
                      (popup->rewardDay == DailyLogin::kDays ? " (mystery box)" : ""));
        }
        // Returns whether or not the press was taken: the menu keys are not used while the popup
        // is there.
        return;
    }
    size_t key = 0;
    const char* what = nullptr;
    if (aim.playsLevel() || aim.is(ErrandKind::Boss)) {
        key = kDungeonKey;
        what = "dungeon";
    } else if (aim.is(ErrandKind::TrophyRoom)) {
        key = kTrophyKey;
        what = "trophy room";
    } else {
        return;  // nothing to do here: the run waits on the menu
    }
    if (finger_.press(menuItem(menu->keysMenu, key))) log_.note(what);
}

void FrontPlayer::story(double shownFor) {
    // The first tap waits for the screen's look, later ones for the reading time since the last
    // tap that was taken.
    if (shownFor < kLookSeconds || finger_.now() - lastStoryTap_ < kReadSeconds) return;
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (finger_.tap(eng::Vec2(size.width / 2, size.height / 2))) lastStoryTap_ = finger_.now();
}

void FrontPlayer::leave(const eng::MenuItem* back, double shownFor) {
    if (shownFor < kLookSeconds) return;
    if (finger_.press(back)) log_.note("back");
}

}  // namespace player
