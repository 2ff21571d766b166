// Helpers of the daily login tests: a menu layer on the running scene, a fresh saved-game store behind it,
// a calendar that sets the fixed clock to a local date and time (in a chosen time zone), and the player's
// ways with the popup: claiming it through its OK button, or leaving it unclaimed by closing the game.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "frontend/DailyLogin.h"
#include "frontend/MenuScene.h"
#include "services/BonusActivation.h"
#include "sheets_support.h"

namespace dailytest {

// The test's fixed clock seen from a time zone `offsetSeconds` east of UTC (no daylight saving).
class ZonedClock : public eng::Clock {
  public:
    ZonedClock(std::shared_ptr<eng::FixedClock> base, int offsetSeconds)
        : base_(std::move(base)), offset_(offsetSeconds) {}
    eng::WallTime now() const override { return base_->now(); }
    std::tm localTime(std::time_t t) const override {
        const std::time_t shifted = t + offset_;
        std::tm out{};
        gmtime_r(&shifted, &out);
        return out;
    }

  private:
    std::shared_ptr<eng::FixedClock> base_;
    int offset_;
};

class DailyFixture : public sheettest::SheetsFixture {
  protected:
    void SetUp() override {
        SheetsFixture::SetUp();
        menu = MenuScene::create();
        ASSERT_NE(menu, nullptr);
        below->addChild(menu);
        step();
        // Whatever the menu did when it was shown, each test starts from a store of a fresh installation.
        eng::UserDefault::openInMemory();
        Utils::resetSharedUtils();
        if (DailyLogin* left = layerOf<DailyLogin>(menu)) left->removeFromParent();
        if (menu->crystalsLabel == nullptr) {
            menu->crystalsLabel = eng::Label::createWithTTF("", gameFontFile(), 30);
            menu->addChild(menu->crystalsLabel);
        }
        menu->crystalsLabel->setString("?");
    }

    // The clock seen from a zone `hours` east of UTC, from now on.
    void useZone(int hours) {
        zoneHours = hours;
        eng::setClock(std::make_shared<ZonedClock>(sharedClock(), hours * 3600));
    }
    // Sets the clock to `hour`:`minute` local time, `day` days after Monday 2024-03-04.
    void setLocal(int day, int hour, int minute = 0) {
        std::tm base{};
        base.tm_year = 2024 - 1900;
        base.tm_mon = 2;
        base.tm_mday = 4;
        const int64_t midnight = static_cast<int64_t>(timegm(&base));
        fixedClock().set(midnight + int64_t(day) * 86400 + hour * 3600 + minute * 60 - zoneHours * 3600);
    }

    // The menu is shown: its daily-login step runs; the popup it shows, or nullptr.
    DailyLogin* visit() {
        DailyLogin::checkDailyLogin(menu);
        return layerOf<DailyLogin>(menu);
    }
    // The player taps OK; a mystery box's presentation is skipped.
    void claim(DailyLogin* popup) {
        settle();
        tapMenuItem(popup->okItem);
        if (popup->mysteryActivation != nullptr) {
            step(2);
            tapMenuItem(popup->mysteryActivation->skipItem);
        }
        step();
    }
    // The game is closed with the popup still up: nothing of it is kept but the store.
    void leaveUnclaimed(DailyLogin* popup) {
        popup->removeFromParent();
        Utils::resetSharedUtils();
        step();
    }

    static int wallet() { return store()->getIntegerForKey(kWalletKey, kWalletDefault); }
    std::string counter() const { return menu->crystalsLabel->getString(); }

    MenuScene* menu = nullptr;  // on the running scene
    int zoneHours = 0;

  private:
    std::shared_ptr<eng::FixedClock> sharedClock() {
        // The fixture's clock, shared so that frames still move it.
        return std::shared_ptr<eng::FixedClock>(std::shared_ptr<eng::FixedClock>{}, &fixedClock());
    }
};

}  // namespace dailytest
