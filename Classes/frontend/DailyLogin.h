// The daily login reward: pays the player for coming back on following calendar days, in runs of five
// rewards (days 1 to 4 give 10 crystals each, day 5 a mystery box of one to three prizes). Two pieces: the
// check the main menu runs each time it is shown, which adds the popup to the menu layer when a day is due,
// and the popup, which shows the run's five days and pays the due one when the player taps it.
//
// A due day stays due until it is claimed: the run's count and start move only at the claim, so a popup
// that was shown but never tapped (the game was closed) comes back at the next check, even past midnight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "services/CatalogEntry.h"

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class BonusActivation;
class MenuScene;

// Saved-game keys of the reward.
namespace DailyKey {
constexpr const char* Delay = "saved_delay_reward";      // int 0; 1 once the menu has been shown
constexpr const char* Start = "daily_login_start_date";  // int; Utils::lowresTime of the run's start
constexpr const char* Given = "daily_login_num_days";    // int 0; days claimed in the run, 0 to 4
constexpr const char* Shown = "daily_login_shown_day";   // int 0; the day shown and not yet claimed
}  // namespace DailyKey

class DailyLogin : public eng::Layer {
  public:
    static constexpr int kDays = 5;
    static constexpr int kDayCrystals = 10;
    static constexpr int kPopupZ = 100;  // above everything of the menu, so the veil takes every tap

    // The menu's daily-login step: adds the popup to `menu` when a day is due (and the menu does not show
    // one already).
    static void checkDailyLogin(MenuScene* menu);
    // The popup for reward day 1 to 5, autoreleased, for the caller to add to the menu layer; null when the
    // layer cannot be built. The start time is not used.
    static DailyLogin* createDailyLogin(unsigned long startTime, int day, MenuScene* menu);

    // The local calendar day of a Utils::lowresTime value, as a day number (consecutive dates differ by 1).
    // `nowLowres` and `nowSeconds` are one reading of the clock, in lowresTime and in Unix seconds.
    static int64_t calendarDay(uint32_t lowres, uint32_t nowLowres, int64_t nowSeconds);

    // The veil (0) and the OK button (1) alike: the first accepted tap claims the day.
    void closeAlert(int which);
    // End of the mystery box's presentation: shows its crystal prize (paid at the claim) and closes.
    void rewardCrystals(int amount);

    std::string describe() const override;

    int rewardDay = 1;                             // 1 to 5; 5 is the mystery box
    bool rewardGiven = false;                      // claimed; a later tap only closes
    MenuScene* menuScene = nullptr;                // the popup's parent; not owned
    BonusActivation* mysteryActivation = nullptr;  // child while the box's prizes are presented (day 5)
    std::vector<CatalogEntry> mysteryPrizes;       // what the box held, in the order drawn

    // Created by the popup and owned by their parent nodes.
    eng::MenuItemSprite* dimmerItem = nullptr;
    eng::Sprite* skin = nullptr;
    eng::Label* titleLabel = nullptr;
    std::vector<eng::Sprite*> dayPictures;  // one per day of the run
    std::vector<eng::Label*> dayLabels;
    std::vector<eng::Label*> prizeLabels;
    eng::MenuItemSprite* okItem = nullptr;

  private:
    DailyLogin() = default;
    bool build();
    // Moves the run on for the claimed day and pays it; true when the popup closes at once.
    bool claim();
    // Draws the box's prizes and credits them all; returns the crystals among them.
    int openMysteryBox();
    // Shows the wallet on the menu's crystal counter, when the menu has one.
    void refreshWallet();
};
