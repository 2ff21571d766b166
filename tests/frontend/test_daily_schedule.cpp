// The daily login schedule over a scripted calendar: the menu shown at given local dates and times, the
// popup claimed or left unclaimed by closing the game, and the day each visit shows (or none). Days are
// counted by local calendar date.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "daily_support.h"

namespace {

using dailytest::DailyFixture;

enum class Then { Claim, CloseTheGame };

struct Visit {
    int day;  // days after the first visit's date
    int hour;
    int minute;
    int shows;  // the popup's day, 0 for no popup
    Then then = Then::Claim;
};

struct Calendar {
    const char* name;
    int zoneHours;  // east of UTC
    std::vector<Visit> visits;
};
// Shown by name in test output.
void PrintTo(const Calendar& value, std::ostream* os) {
    *os << value.name;
}

const Calendar kCalendars[] = {
    {"FirstShowAfterInstallingBringsNothing", 0, {{0, 10, 0, 0}, {0, 10, 5, 1}, {0, 18, 0, 0}}},
    {"FiveDaysThenANewRunTheSameDay",
     0,
     {{0, 9, 0, 0},
      {0, 9, 1, 1},
      {1, 9, 0, 2},
      {2, 9, 0, 3},
      {3, 9, 0, 4},
      {4, 9, 0, 5},
      {4, 9, 5, 1},
      {4, 20, 0, 0},
      {5, 9, 0, 2}}},
    {"EachDatePaysOnce",
     0,
     {{0, 9, 0, 0}, {0, 9, 1, 1}, {0, 12, 0, 0}, {0, 23, 59, 0}, {1, 0, 1, 2}, {1, 23, 0, 0}}},
    {"AMissedDateBreaksTheRun",
     0,
     {{0, 9, 0, 0}, {0, 9, 1, 1}, {1, 9, 0, 2}, {3, 9, 0, 0}, {3, 9, 1, 1}, {4, 9, 0, 2}}},
    {"AnEveningStartGetsItsNextDayTheNextMorning",
     0,
     {{0, 20, 0, 0}, {0, 20, 1, 1}, {1, 7, 0, 2}, {1, 22, 0, 0}, {2, 0, 30, 3}}},
    {"AClockSetBackPaysNothingAndTheRunGoesOnFromThen",
     0,
     {{0, 9, 0, 0},
      {0, 9, 1, 1},
      {1, 9, 0, 2},
      {0, 8, 0, 0},
      {0, 8, 30, 0},
      {1, 9, 0, 0},
      {2, 9, 0, 3},
      {3, 9, 0, 4}}},
    {"AClockSetFarBackRecoversToo",
     0,
     {{0, 9, 0, 0}, {0, 9, 1, 1}, {-30, 9, 0, 0}, {-29, 9, 0, 2}, {-28, 9, 0, 3}}},
    {"AnUnclaimedDayComesBackAndIsPaidAfterMidnight",
     0,
     {{0, 9, 0, 0},
      {0, 9, 1, 1},
      {1, 23, 0, 2, Then::CloseTheGame},
      {1, 23, 30, 2, Then::CloseTheGame},
      {2, 0, 30, 2},
      {2, 9, 0, 0},
      {3, 9, 0, 3}}},
    {"AnUnclaimedFirstDayIsPaidAfterMidnight",
     0,
     {{0, 23, 0, 0}, {0, 23, 30, 1, Then::CloseTheGame}, {1, 0, 30, 1}, {1, 9, 0, 0}, {2, 9, 0, 2}}},
    {"DaysFollowTheLocalDateWestOfUtc", -5, {{0, 20, 0, 0}, {0, 20, 1, 1}, {1, 7, 0, 2}, {1, 21, 0, 0}}},
    {"DaysFollowTheLocalDateEastOfUtc", 9, {{0, 6, 0, 0}, {0, 6, 1, 1}, {0, 23, 0, 0}, {1, 1, 0, 2}}},
};

class DailySchedule : public DailyFixture, public ::testing::WithParamInterface<Calendar> {};

TEST_P(DailySchedule, EachVisitShowsTheDayDue) {
    const Calendar& calendar = GetParam();
    useZone(calendar.zoneHours);
    int claims = 0;
    for (size_t i = 0; i < calendar.visits.size(); ++i) {
        const Visit& v = calendar.visits[i];
        SCOPED_TRACE("visit " + std::to_string(i) + " on day " + std::to_string(v.day) + " at " +
                     std::to_string(v.hour) + ":" + std::to_string(v.minute));
        setLocal(v.day, v.hour, v.minute);
        DailyLogin* popup = visit();
        ASSERT_EQ(popup != nullptr ? popup->rewardDay : 0, v.shows);
        if (popup == nullptr) continue;
        if (v.then == Then::CloseTheGame) {
            leaveUnclaimed(popup);
            continue;
        }
        claim(popup);
        ++claims;
        ASSERT_EQ(layerOf<DailyLogin>(menu), nullptr) << "the claim closes the popup";
    }
    // "DailyLogin" goes out at each claim and only then.
    EXPECT_EQ(events("DailyLogin").size(), static_cast<size_t>(claims));
}

INSTANTIATE_TEST_SUITE_P(Calendars, DailySchedule, ::testing::ValuesIn(kCalendars),
                         [](const ::testing::TestParamInfo<Calendar>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DailyFixture, ARunIsStoredAtTheFirstCheckAndMovesOnlyAtTheClaim) {
    setLocal(0, 9);
    EXPECT_EQ(visit(), nullptr);
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Delay, 0), 1);
    setLocal(0, 10);
    const uint32_t startedAt = Utils::lowresTime();
    DailyLogin* popup = visit();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(store()->getIntegerForKey(DailyKey::Start, 0)), startedAt);
    // Only shown: the count has not moved (nothing stored yet); the popup is marked as waiting.
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Given, -1), -1);
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Shown, 0), 1);
    EXPECT_TRUE(events("DailyLogin").empty());
    // Shown again while it is up: still one popup.
    EXPECT_EQ(visit(), popup);
    int popups = 0;
    for (eng::Node* child : menu->getChildren())
        popups += dynamic_cast<DailyLogin*>(child) != nullptr;
    EXPECT_EQ(popups, 1);
    claim(popup);
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Given, -1), 1);
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Shown, 0), 0);
    EXPECT_EQ(static_cast<uint32_t>(store()->getIntegerForKey(DailyKey::Start, 0)), startedAt);
}

TEST_F(DailyFixture, ADamagedDayCountIsReadInRange) {
    setLocal(0, 9);
    visit();
    setLocal(0, 10);
    DailyLogin* first = visit();
    ASSERT_NE(first, nullptr);
    leaveUnclaimed(first);
    store()->setIntegerForKey(DailyKey::Given, 77);
    setLocal(4, 9);
    clearLog();
    DailyLogin* popup = visit();
    EXPECT_TRUE(logContains("out of range"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->rewardDay, 5);
}

}  // namespace
