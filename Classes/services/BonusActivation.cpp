/*
 * Shows a list of catalog entries one after another as a pulsing picture over a turning
 * background. The popup is built hidden; starting it stores the list and a callback, then runs a
 * four-second pulse on the opening picture. The end of each pulse shows the next entry and starts
 * another pulse, until the list is empty and the popup closes. The skip button leads to the same
 * close, which a flag lets through once.
 */
#include "services/BonusActivation.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"

namespace {

struct KindLook {
    const char* background;
    const char* opening;
    const char* iconKey;
    bool showsDescription;
};

// Bonuses leaves the switch for the final return, so a value outside the enum would get that look
// too.
KindLook lookOf(ActivationKind kind) {
    switch (kind) {
        case ActivationKind::Trophies:
            return {"background_attack1.png", "tavo_win.png", CatalogKey::IconActive, true};
        case ActivationKind::MysteryBox:
            return {"Stripe_AllBonus.png", "tavo_win.png", CatalogKey::Icon, false};
        case ActivationKind::Bonuses:
            break;
    }
    return {"background_win.png", "tavo_attack1.png", CatalogKey::Icon, true};
}

eng::Sprite* frameSpriteOrEmpty(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

}  // namespace

// The kind is settled before build() reads it, and an out-of-range value becomes Bonuses. When
// init() fails, release() gives up the reference that new created and the caller gets null.
BonusActivation* BonusActivation::createBonusActivation(ActivationKind kind, const std::string& title) {
    auto* popup = new BonusActivation();
    const int32_t raw = static_cast<int32_t>(kind);
    if (raw < 0 || raw > static_cast<int32_t>(ActivationKind::MysteryBox)) {
        eng::log("BonusActivation: unknown kind %d, shown as bonuses", raw);
        kind = ActivationKind::Bonuses;
    }
    popup->kind = kind;
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    popup->build(title);
    return popup;
}

BonusActivation::~BonusActivation() = default;

void BonusActivation::build(const std::string& title) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float w = win.width;
    const float h = win.height;
    const KindLook look = lookOf(kind);
    const std::string font = gameFontFile();

    setVisible(false);

    background = frameSpriteOrEmpty(look.background);
    // An empty sprite standing in for a missing frame has width 0, which must not become a
    // divisor. With w = 960 and a picture 480 wide the scale is about 2.83, drawing it about 1358
    // wide.
    const float backgroundWidth = background->getContentSize().width;
    // Wide enough that the turning picture always covers the screen's corners.
    if (backgroundWidth > 0) background->setScale(w / (backgroundWidth / 1.4142f));
    background->setPosition(w / 2, h / 2);
    background->runAction(eng::RepeatForever::create(eng::RotateBy::create(4.5f, 360.0f)));

    picture = frameSpriteOrEmpty(look.opening);
    picture->setPosition(w / 2, h / 2);
    picture->setScale(1.0f);

    titleLabel = eng::Label::createWithTTF(title, font, 44, eng::Size(w - 20, 40),
                                           eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    titleLabel->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    titleLabel->setTextColor(eng::Color4B(255, 255, 255, 255));
    titleLabel->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    titleLabel->setPosition(w / 2, h - 20);

    // Seen during the opening pulse only: continueActivation() replaces it with the first entry's
    // own text.
    const std::string firstDesc =
        kind == ActivationKind::Trophies
            ? std::string(LocalizedString("0111", "Check out the Trophy Room to claim your prize!"))
            : std::string();
    descLabel = eng::Label::createWithTTF(firstDesc, font, 32, eng::Size(w - 120, 90),
                                          eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    descLabel->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    descLabel->setTextColor(eng::Color4B(255, 255, 255, 255));
    descLabel->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
    descLabel->setPosition(w / 2, 20);
    descLabel->setVisible(look.showsDescription);

    menu = eng::Menu::create();
    menu->setPosition(0, 0);
    skipSprite = frameSpriteOrEmpty("Key_FFWD.png");
    // Pressed looks the same as normal: the item keeps showing its one picture.
    skipItem =
        eng::MenuItemSprite::create(skipSprite, nullptr, nullptr, [this](eng::Ref*) { closeActivation(); });
    skipItem->setScale(0.4f);
    skipItem->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Measured after scaling, since the box includes the scale: a 200 by 100 frame gives 80 by 40,
    // so the centre lands at (w - 60, 30).
    const eng::Rect box = skipItem->getBoundingBox();
    // 20 points from the right edge, 10 from the bottom.
    skipItem->setPosition(w - 20 - box.size.width / 2, box.size.height / 2 + 10);
    menu->addChild(skipItem);

    addChild(background);
    addChild(picture);
    addChild(titleLabel);
    addChild(descLabel);
    addChild(menu);
}

// An empty list shows nothing and runs the callback before this call returns, so the caller must
// be ready for that.
void BonusActivation::startActivation(const std::vector<CatalogEntry>& list, std::function<void()> done) {
    if (closed) {
        eng::log("BonusActivation: started after it closed, ignored");
        return;
    }
    entries = list;
    completion = std::move(done);
    if (entries.empty()) {
        setVisible(false);
        closeActivation();
        return;
    }
    setVisible(true);
    runPulse();
    Utils::sharedUtils()->playMusic("bonus.mp3", true);
}

void BonusActivation::continueActivation() {
    if (closed) return;
    if (entries.empty()) {
        closeActivation();
        return;
    }
    // Copied before pop_back() destroys the original. Taking from the back shows the list in
    // reverse: for A, B the opening picture runs 4 seconds, then B, then A, and the popup closes
    // after 12.
    const CatalogEntry entry = entries.back();
    entries.pop_back();
    titleLabel->setString(catalogText(entry, CatalogKey::Title));
    descLabel->setString(catalogText(entry, CatalogKey::Desc));
    // A name that is not a loaded frame keeps the previous picture (the engine logs it).
    picture->setSpriteFrame(catalogText(entry, lookOf(kind).iconKey));
    runPulse();
}

void BonusActivation::closeActivation() {
    if (closed) return;
    // Set before the callback runs, so a second close from inside it does nothing, and a pulse
    // that ends after a skip stops in continueActivation().
    closed = true;
    if (completion) {
        // Called from a copy: the owner usually removes this popup from inside the callback.
        std::function<void()> done = completion;
        done();
        return;
    }
    // Reached only without a callback; otherwise removing the popup is left to the callback's
    // owner.
    if (getParent() != nullptr) removeFromParent();
}

void BonusActivation::runPulse() {
    picture->runAction(eng::Sequence::create(
        eng::ScaleTo::create(1.0f, 1.2f), eng::ScaleTo::create(1.0f, 0.8f), eng::ScaleTo::create(1.0f, 1.2f),
        eng::ScaleTo::create(1.0f, 0.8f), eng::CallFunc::create([this] { continueActivation(); }), nullptr));
}
