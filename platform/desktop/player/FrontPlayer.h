// The built-in player's hand on the screens around the levels that ask little of it: the main menu (its
// daily reward popup and the key the errand needs), the story comics (a tap per panel, at a reader's pace),
// the alerts any screen shows (their OK), the presentation popups (skipped after a look) and the screens it
// has no business on (the crystal store, the collection, the help pages: their back button).
#pragma once

#include "engine/Ref.h"
#include "player/Aim.h"

class BonusActivation;
class MenuScene;
namespace eng {
class MenuItem;
class Node;
class Scene;
}  // namespace eng

namespace player {

class Finger;
class ScreenLog;

class FrontPlayer {
  public:
    // Seconds a screen or popup is looked at before the first tap.
    static constexpr double kLookSeconds = 0.5;
    // Seconds between two taps on a story.
    static constexpr double kReadSeconds = 0.8;

    FrontPlayer(Finger& finger, ScreenLog& log) : finger_(finger), log_(log) {}

    // An alert over the running scene: taps its OK once it has slid in. True while one is up.
    bool alert(eng::Scene* scene);
    // A presentation popup that is running: skipped after a look. True while it is up.
    bool presentation(BonusActivation* popup);
    void menu(MenuScene* menu, const Aim& aim, double shownFor);
    void story(double shownFor);
    // A screen to leave by its back button.
    void leave(const eng::MenuItem* back, double shownFor);

  private:
    Finger& finger_;
    ScreenLog& log_;
    eng::RefPtr<eng::Node> answered_;  // the alert last answered, not to be tapped again while it goes
    eng::RefPtr<eng::Node> watched_;   // the presentation being looked at
    double watchedSince_ = 0;
    double lastStoryTap_ = -1;
};

}  // namespace player
