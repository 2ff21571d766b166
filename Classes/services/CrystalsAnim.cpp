#include "services/CrystalsAnim.h"

#include <cmath>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "services/LocalizedString.h"
#include "services/Saturate.h"
#include "services/Utils.h"

namespace {

// Fade in, then pulse: 3.75 s in all. The caption and the flash each get their own copy.
eng::FiniteTimeAction* pulse() {
    return eng::Sequence::create(eng::FadeIn::create(0.5f), eng::ScaleTo::create(0.75f, 1.2f),
                                 eng::ScaleTo::create(0.5f, 0.8f), eng::ScaleTo::create(0.75f, 1.2f),
                                 eng::ScaleTo::create(0.5f, 0.8f), eng::ScaleTo::create(0.75f, 1.2f),
                                 nullptr);
}

}  // namespace

CrystalsAnim* CrystalsAnim::createCrystalsAnim(const std::string& text, int32_t amount) {
    // Paid before anything is built, so a popup that cannot be shown never costs the player the crystals.
    auto* store = eng::UserDefault::getInstance();
    store->setIntegerForKey(kWalletKey,
                            addSaturated(store->getIntegerForKey(kWalletKey, kWalletDefault), amount));

    auto* anim = new CrystalsAnim();
    if (!anim->init()) {
        anim->release();
        return nullptr;
    }
    anim->autorelease();
    anim->build(text);
    return anim;
}

CrystalsAnim::~CrystalsAnim() = default;

void CrystalsAnim::build(const std::string& text) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float w = win.width;
    centreX = static_cast<int32_t>(win.width / 2);
    centreY = static_cast<int32_t>(win.height / 2);

    if (eng::Sprite* flash = eng::Sprite::createWithSpriteFrameName("ImpactFX.png")) {
        flash->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        flash->setScale(0.1f);
        flash->setOpacity(0);
        flash->setPosition(centreX, centreY - 20);
        addChild(flash, 0);
        flash->runAction(pulse());
        flash->runAction(eng::RotateBy::create(3.0f, 3600.0f));
    }

    amountLabel = eng::Label::createWithTTF(text, gameFontFile(), 40, eng::Size(w - 80, 40),
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    amountLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    amountLabel->setTextColor(eng::Color4B(255, 255, 255, 255));
    amountLabel->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    amountLabel->setPosition(centreX, centreY);
    amountLabel->setScale(0.1f);
    amountLabel->setOpacity(0);
    addChild(amountLabel, 10);
    amountLabel->runAction(pulse());

    ticksLeft = kTicks;
    // The closing fade reaches everything on the popup, the thrown crystals included.
    setCascadeOpacityEnabled(true);

    // The crystals are drawn from the game's shared random source as it stands: reseeding it here would
    // make two bursts of one second throw alike and reset every other random sequence of the game.
    schedule([this](float dt) { animTimer(dt); }, kTickSeconds, kTimerKey);
    Utils::sharedUtils()->playSound("chimes.mp3");
}

void CrystalsAnim::animTimer(float /*dt*/) {
    ticksLeft -= 1;
    if (ticksLeft < 1) {
        // Stop ticking so the fade and the removal happen exactly once.
        unschedule(kTimerKey);
        runAction(eng::Sequence::create(eng::FadeOut::create(0.2f), eng::RemoveSelf::create(), nullptr));
        return;
    }
    const int count = 1 + eng::random() % 5;
    for (int i = 0; i < count; ++i)
        throwCrystal();
}

void CrystalsAnim::throwCrystal() {
    // Draw order is fixed (radius, angle, spin) whether or not the picture loads.
    const int radius = 50 + eng::random() % 200;
    const int angle = eng::random() % 360;
    const float spin = static_cast<float>(360 + eng::random() % 360);
    const double rad = angle * 3.141592653589793 / 180;
    const eng::Vec2 target(static_cast<float>(centreX + std::cos(rad) * radius),
                           static_cast<float>(centreY + std::sin(rad) * radius));

    eng::Sprite* crystal = eng::Sprite::createWithSpriteFrameName("Gui_Diamond_ON.png");
    if (crystal == nullptr) return;
    crystal->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    crystal->setPosition(centreX, centreY);
    crystal->setScale(0.1f);
    crystal->setOpacity(0);
    addChild(crystal, 1);
    // The crystal stays, faded out, until the popup goes.
    crystal->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeIn::create(0.2f), eng::MoveTo::create(0.4f, target),
                           eng::ScaleTo::create(0.3f, 1.0f), eng::RotateBy::create(0.4f, spin), nullptr),
        eng::FadeOut::create(0.3f), nullptr));
}
