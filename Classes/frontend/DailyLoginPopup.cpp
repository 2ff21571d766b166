// The daily login popup: its layout, the claim and the mystery box.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "frontend/DailyLogin.h"
#include "frontend/MenuScene.h"
#include "frontend/PopupFrame.h"
#include "services/BonusActivation.h"
#include "services/CrystalsAnim.h"
#include "services/LocalizedString.h"
#include "services/ShopItemId.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {

// The ten outcomes of a mystery box draw: the six bonuses (their stock key), then the four crystal prizes.
struct Outcome {
    int32_t shopItem;
    const char* stockKey;  // nullptr for crystals
    int crystals;
};
constexpr Outcome kOutcomes[] = {
    {ShopItemId::Shoes, "saved_my_shoes", 0},      {ShopItemId::Bubble, "saved_my_bubbles", 0},
    {ShopItemId::Sphere, "saved_my_spheres", 0},   {ShopItemId::Gloves, "saved_my_gloves", 0},
    {ShopItemId::Monocle, "saved_my_monocles", 0}, {ShopItemId::Clock, "saved_my_clocks", 0},
    {ShopItemId::Crystals20, nullptr, 20},         {ShopItemId::Crystals50, nullptr, 50},
    {ShopItemId::Crystals100, nullptr, 100},       {ShopItemId::Crystals500, nullptr, 500},
};
constexpr int kOutcomeCount = static_cast<int>(sizeof kOutcomes / sizeof kOutcomes[0]);
constexpr int kFirstCrystalOutcome = 6;
// A draw that keeps landing on marked outcomes gives up and takes the first free one, so even a stuck
// random source ends the box.
constexpr int kMaxRedraws = 100;

// Adds to a stored counter without wrapping round.
void addToKey(eng::UserDefault* store, const char* key, int defaultValue, int amount) {
    const int64_t sum = static_cast<int64_t>(store->getIntegerForKey(key, defaultValue)) + amount;
    store->setIntegerForKey(key,
                            static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                                     std::numeric_limits<int32_t>::max())));
}

int wallet() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
}

std::string crystalsText(int amount) {
    return fillText(LocalizedString("0040", "+%d Crystals!"), amount);
}

}  // namespace

DailyLogin* DailyLogin::createDailyLogin(unsigned long /*startTime*/, int day, MenuScene* menu) {
    auto* popup = new DailyLogin();
    if (day < 1 || day > kDays) {
        eng::log("DailyLogin: no reward day %d, shown as day %d", day, std::clamp(day, 1, kDays));
        day = std::clamp(day, 1, kDays);
    }
    popup->rewardDay = day;
    popup->menuScene = menu;
    return eng::finishCreate(popup, popup->init() && popup->build());
}

bool DailyLogin::build() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float w = win.width;
    const float h = win.height;
    const float boxWidth = w - 280;
    const float d = std::floor((boxWidth - 40) / kDays);  // a tile's width
    const float f = d > 140 ? 18.0f : 14.0f;              // the text size
    const std::string font = gameFontFile();
    rewardGiven = false;

    dimmerItem = popupframe::addDimmer(this, [this] { closeAlert(0); });

    skin = popupframe::frameSpriteOrEmpty("Daily_Skin.png");
    skin->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    skin->setPosition(w / 2, h / 2);
    popupframe::stretchTo(skin, boxWidth, h - 120);
    addChild(skin);

    titleLabel = popupframe::addTitle(this, LocalizedString("0350", "Daily Login Rewards"), boxWidth - 40);

    for (int i = 0; i < kDays; ++i) {
        const float x = std::floor(160 + static_cast<float>(i) * d + d / 2);
        const bool box = i == kDays - 1;
        // The days reached so far, today's included, in colour; the rest grey.
        const bool reached = i < rewardDay;
        const char* frame = box ? (reached ? "Daily_MBox.png" : "Daily_MBox_Grey.png")
                                : (reached ? "Daily_Diamond.png" : "Daily_Diamond_Grey.png");
        eng::Sprite* picture = popupframe::frameSpriteOrEmpty(frame);
        picture->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        const float pictureWidth = picture->getContentSize().width;
        if (pictureWidth > 0) picture->setScale((box ? 1.0f : 0.9f) * d / pictureWidth);
        picture->setPosition(x, h / 2);
        addChild(picture);
        dayPictures.push_back(picture);

        eng::Label* dayLabel = eng::Label::createWithTTF(
            fillText(LocalizedString("0353", "Day %d"), i + 1), font, f + 6, eng::Size(d, 30),
            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        dayLabel->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        dayLabel->setTextColor(eng::Color4B(255, 255, 255, 255));
        dayLabel->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
        dayLabel->setPosition(x, h / 2 - d / 2);
        addChild(dayLabel);
        dayLabels.push_back(dayLabel);

        const std::string prize = box ? std::string(LocalizedString("0352", "Mystery Box"))
                                      : fillText(LocalizedString("0351", "%d Crystals"), kDayCrystals);
        eng::Label* prizeLabel = eng::Label::createWithTTF(
            prize, font, f, eng::Size(d, 40), eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
        prizeLabel->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        prizeLabel->setTextColor(eng::Color4B(0, 0, 0, 255));
        prizeLabel->setPosition(x, h / 2 - d / 2 - 40);
        addChild(prizeLabel);
        prizeLabels.push_back(prizeLabel);
    }

    okItem = popupframe::okButton([this] { closeAlert(1); });
    eng::Menu* buttonMenu = eng::Menu::create(okItem);
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu);
    return true;
}

void DailyLogin::closeAlert(int /*which*/) {
    // The box's presentation is on: the veil and the button keep the taps from the menu and do nothing.
    if (mysteryActivation != nullptr) return;
    if (!Utils::sharedUtils()->clickDelayer()) return;
    if (!rewardGiven && menuScene != nullptr && !claim()) return;
    Utils::sharedUtils()->playSound("click2.mp3");
    if (getParent() != nullptr) removeFromParent();
}

bool DailyLogin::claim() {
    rewardGiven = true;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    int boxCrystals = 0;
    {
        eng::UserDefault::Transaction group;
        WrapperX::sharedWrapperX()->sendFlurry("DailyLogin", {{"crystals", std::to_string(wallet())},
                                                              {"days", std::to_string(rewardDay - 1)},
                                                              {"value", "10"}});

        // The run moves on only now that the day is paid.
        const uint32_t now = Utils::lowresTime();
        if (rewardDay >= kDays) {
            store->setIntegerForKey(DailyKey::Start, static_cast<int32_t>(now));
            store->setIntegerForKey(DailyKey::Given, 0);
        } else {
            store->setIntegerForKey(DailyKey::Given, rewardDay);
            // A day claimed after its own date (shown before midnight, tapped after) moves the run on by the
            // days it was late, so the next day comes on the next date instead of at once or never.
            const int64_t nowSeconds = eng::clock().now().seconds;
            const uint32_t start =
                static_cast<uint32_t>(store->getIntegerForKey(DailyKey::Start, static_cast<int32_t>(now)));
            const int64_t late =
                calendarDay(now, now, nowSeconds) - (calendarDay(start, now, nowSeconds) + rewardDay - 1);
            if (late > 0 && start <= now) {
                const int64_t moved = std::min<int64_t>(static_cast<int64_t>(start) + late * 86400, now);
                store->setIntegerForKey(DailyKey::Start, static_cast<int32_t>(static_cast<uint32_t>(moved)));
            }
        }
        store->setIntegerForKey(DailyKey::Shown, 0);

        if (rewardDay < kDays) {
            if (CrystalsAnim* burst =
                    CrystalsAnim::createCrystalsAnim(crystalsText(kDayCrystals), kDayCrystals))
                menuScene->addChild(burst, kPopupZ + 1);
        } else {
            boxCrystals = openMysteryBox();
        }
    }
    refreshWallet();
    if (rewardDay < kDays) return true;

    mysteryActivation = BonusActivation::createBonusActivation(ActivationKind::MysteryBox,
                                                               LocalizedString("0352", "Mystery Box"));
    if (mysteryActivation == nullptr) {
        rewardCrystals(boxCrystals);
        return false;
    }
    addChild(mysteryActivation);
    mysteryActivation->startActivation(mysteryPrizes, [this, boxCrystals] { rewardCrystals(boxCrystals); });
    return false;
}

int DailyLogin::openMysteryBox() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    bool marked[kOutcomeCount] = {};
    int crystals = 0;
    mysteryPrizes.clear();
    const int prizes = 1 + eng::random() % 3;
    for (int p = 0; p < prizes; ++p) {
        int outcome = eng::random() % kOutcomeCount;
        for (int redraws = 0; marked[outcome]; ++redraws) {
            if (redraws < kMaxRedraws) {
                outcome = eng::random() % kOutcomeCount;
            } else {
                outcome = static_cast<int>(std::find(marked, marked + kOutcomeCount, false) - marked);
            }
        }
        const Outcome& won = kOutcomes[outcome];
        if (won.stockKey != nullptr) {
            marked[outcome] = true;
            addToKey(store, won.stockKey, 0, 1);
        } else {
            // One crystal prize per box at most.
            std::fill(marked + kFirstCrystalOutcome, marked + kOutcomeCount, true);
            crystals += won.crystals;
        }
        mysteryPrizes.push_back(Utils::getShopItem(won.shopItem));
    }
    addToKey(store, "saved_mystery", 0, 1);
    Utils* utils = Utils::sharedUtils();
    // The next level end writes the game state's totals back to the store: it must carry the box too.
    if (utils->totalMystery < std::numeric_limits<int32_t>::max()) ++utils->totalMystery;
    // Paid here, with the rest of the box; the end of the presentation only shows it.
    if (crystals > 0) addToKey(store, kWalletKey, kWalletDefault, crystals);
    return crystals;
}

void DailyLogin::rewardCrystals(int amount) {
    if (mysteryActivation != nullptr) {
        mysteryActivation->removeFromParent();
        mysteryActivation = nullptr;
    }
    // The box paid its crystals at the claim: this burst credits nothing.
    if (amount > 0 && menuScene != nullptr) {
        if (CrystalsAnim* burst = CrystalsAnim::createCrystalsAnim(crystalsText(amount), 0))
            menuScene->addChild(burst, kPopupZ + 1);
    }
    refreshWallet();
    if (getParent() != nullptr) removeFromParent();
    Utils::sharedUtils()->playMusic("menu.mp3", true);
}

void DailyLogin::refreshWallet() {
    if (menuScene != nullptr && menuScene->crystalsLabel != nullptr)
        menuScene->crystalsLabel->setString(std::to_string(wallet()));
}

std::string DailyLogin::describe() const {
    return "DailyLogin day=" + std::to_string(rewardDay) + (rewardGiven ? " given" : "");
}
