// The daily login reward: the check the main menu runs each time it is shown, and the popup that pays a
// due day. This version is the bare popup; the check pays nothing yet.
#pragma once

#include <string>

#include "engine/Layer.h"

class MenuScene;

class DailyLogin : public eng::Layer {
  public:
    // The menu's daily-login step: adds the popup to `menu` when a reward is due.
    static void checkDailyLogin(MenuScene* menu);
    // The popup for reward day 1 to 5, autoreleased, for the caller to add to the menu layer.
    static DailyLogin* createDailyLogin(unsigned long startTime, int day, MenuScene* menu);
    bool init() override;
    std::string describe() const override;

    int rewardDay = 1;
    MenuScene* menuScene = nullptr;  // the popup's parent; not owned
};
