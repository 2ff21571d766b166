// The daily-login check and the run's calendar; the popup and the claim live in DailyLoginPopup.cpp.
#include "frontend/DailyLogin.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserDefault.h"
#include "frontend/MenuScene.h"
#include "services/Utils.h"

namespace {

// Days since 0001-01-01 of a broken-down date; only differences between two of them matter.
int64_t dayNumber(const std::tm& date) {
    const int64_t years = static_cast<int64_t>(date.tm_year) + 1900 - 1;
    return years * 365 + years / 4 - years / 100 + years / 400 + date.tm_yday;
}

bool showsPopup(const MenuScene* menu) {
    for (const eng::Node* child : menu->getChildren())
        if (dynamic_cast<const DailyLogin*>(child) != nullptr) return true;
    return false;
}

// Stored times are unsigned 32-bit seconds kept under int keys.
uint32_t readTime(eng::UserDefault* store, const char* key, uint32_t fallback) {
    return static_cast<uint32_t>(store->getIntegerForKey(key, static_cast<int32_t>(fallback)));
}

void writeTime(eng::UserDefault* store, const char* key, uint32_t value) {
    store->setIntegerForKey(key, static_cast<int32_t>(value));
}

// The day due at this check, 0 for none; stores what the check decides about the run.
int dueDay(eng::UserDefault* store) {
    const uint32_t now = Utils::lowresTime();
    const int64_t nowSeconds = eng::clock().now().seconds;
    eng::log("aaa legge con lowresTime curDate = %lu", static_cast<unsigned long>(now));
    const uint32_t start = readTime(store, DailyKey::Start, now);
    eng::log("aaa legge da prefs startDate = %lu", static_cast<unsigned long>(start));

    if (now < start) {
        // The clock went back: nothing today, but the run goes on from now instead of waiting for its old
        // start to come round again.
        eng::log("aaa curDate < startDate di %lu", static_cast<unsigned long>(start - now));
        if (start - now > 43200) eng::log("aaa ha tirato indietro orologio");
        writeTime(store, DailyKey::Start, now);
        store->setIntegerForKey(DailyKey::Shown, 0);
        return 0;
    }
    // No run stored yet (the read gave now): it starts now.
    if (now == start) writeTime(store, DailyKey::Start, now);

    const int stored = store->getIntegerForKey(DailyKey::Given, 0);
    const int given = std::clamp(stored, 0, DailyLogin::kDays - 1);
    if (given != stored) eng::log("DailyLogin: stored day count %d out of range, read as %d", stored, given);
    eng::log("aaa legge da prefs numDays = %d", given);
    const int shown = store->getIntegerForKey(DailyKey::Shown, 0);
    const int64_t days =
        DailyLogin::calendarDay(now, now, nowSeconds) - DailyLogin::calendarDay(start, now, nowSeconds);
    eng::log("aaa calcola diffDays = %lld", static_cast<long long>(days));

    int day = 0;
    if (shown == given + 1) {
        // Shown before and never claimed: still due, whatever the date.
        day = shown;
    } else if (days == given) {
        day = given + 1;
    } else if (days > given) {
        eng::log("aaa diffDays > numDays, azzera numDays %d", given);
        writeTime(store, DailyKey::Start, now);
        store->setIntegerForKey(DailyKey::Given, 0);
        store->setIntegerForKey(DailyKey::Shown, 0);
        return 0;
    }
    if (day != 0 && day != shown) store->setIntegerForKey(DailyKey::Shown, day);
    if (day != 0) eng::log("aaa diffDays = numDays, parte reward %d", day);
    return day;
}

}  // namespace

int64_t DailyLogin::calendarDay(uint32_t lowres, uint32_t nowLowres, int64_t nowSeconds) {
    const int64_t seconds = nowSeconds - (static_cast<int64_t>(nowLowres) - static_cast<int64_t>(lowres));
    return dayNumber(eng::clock().localTime(static_cast<std::time_t>(seconds)));
}

void DailyLogin::checkDailyLogin(MenuScene* menu) {
    if (menu == nullptr) {
        eng::log("DailyLogin: no menu to check for");
        return;
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    eng::UserDefault::Transaction group;
    // The very first time the menu is shown brings no reward.
    if (store->getIntegerForKey(DailyKey::Delay, 0) == 1 && !showsPopup(menu)) {
        const int day = dueDay(store);
        if (day != 0) {
            const uint32_t start = readTime(store, DailyKey::Start, 0);
            if (DailyLogin* popup = createDailyLogin(start, day, menu)) menu->addChild(popup, kPopupZ);
        }
    }
    store->setIntegerForKey(DailyKey::Delay, 1);
}
