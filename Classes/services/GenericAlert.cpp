#include "services/GenericAlert.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"

namespace {

// A picture from the loaded atlases; a missing frame (logged by the engine) leaves an empty sprite so the
// popup still builds and can still be closed.
eng::Sprite* frameSpriteOrEmpty(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

}  // namespace

GenericAlert* GenericAlert::createGenericAlert(const std::string& title, const std::string& text,
                                               const std::string& button) {
    auto* alert = new GenericAlert();
    if (!alert->init() || !alert->build(title, text, button)) {
        alert->release();
        return nullptr;
    }
    alert->autorelease();
    return alert;
}

GenericAlert::~GenericAlert() = default;

bool GenericAlert::build(const std::string& title, const std::string& text, const std::string& button) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float w = win.width;
    const float h = win.height;
    const std::string font = gameFontFile();

    dimmerMenu = eng::Menu::create();
    dimmerMenu->setPosition(0, 0);
    addChild(dimmerMenu);

    dimmer = eng::LayerColor::create(eng::Color4B(128, 128, 128, 128), w, h);
    // Pressed looks the same as normal: the item simply keeps showing its one picture.
    dimmerItem = eng::MenuItemSprite::create(dimmer, nullptr, nullptr, [this](eng::Ref*) { closeAlert(0); });
    dimmerItem->setPosition(w / 2, h / 2);
    dimmerMenu->addChild(dimmerItem);

    // The panel rests at (0, 0); it starts one screen height below.
    panel = eng::Layer::create();
    panel->setPosition(0, -h);
    addChild(panel);

    skin = frameSpriteOrEmpty("Skin_Alert.png");
    skin->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size skinSize = skin->getContentSize();
    if (skinSize.width > 0 && skinSize.height > 0) {
        // Margins of 140 left and right, 60 top and bottom, whatever the picture's own size.
        skin->setScaleX((w - 280) / skinSize.width);
        skin->setScaleY((h - 120) / skinSize.height);
    }
    skin->setPosition(w / 2, h / 2);
    panel->addChild(skin);

    titleLabel = eng::Label::createWithTTF(title, font, 34, eng::Size(w - 360, 40),
                                           eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    titleLabel->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    titleLabel->setTextColor(eng::Color4B(255, 255, 255, 255));
    titleLabel->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    titleLabel->setPosition(w / 2, h - 60 - 20);
    panel->addChild(titleLabel);

    textLabel = eng::Label::createWithTTF(text, font, 30, eng::Size(w - 360, h - 280),
                                          eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    textLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    textLabel->setTextColor(eng::Color4B(0, 0, 0, 255));
    textLabel->setPosition(w / 2, h / 2);
    panel->addChild(textLabel);

    buttonSprite = frameSpriteOrEmpty("Key_Alert.png");
    buttonItem =
        eng::MenuItemSprite::create(buttonSprite, nullptr, nullptr, [this](eng::Ref*) { closeAlert(1); });
    buttonItem->setScale(1.0f);
    buttonItem->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    buttonItem->setPosition(w / 2, 40);

    buttonLabel = eng::Label::createWithTTF(button, font, 30, buttonItem->getContentSize(),
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    buttonLabel->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    buttonLabel->setTextColor(eng::Color4B(0, 0, 0, 255));
    buttonLabel->setPosition(0, 0);
    buttonItem->addChild(buttonLabel);

    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    panel->addChild(buttonMenu);
    buttonMenu->addChild(buttonItem);

    panel->runAction(eng::MoveTo::create(kSlideSeconds, eng::Vec2(0, 0)));
    return true;
}

void GenericAlert::closeAlert(int32_t /*which*/) {
    if (!Utils::sharedUtils()->clickDelayer()) return;
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    // A tap during the slide in, or a second one during the slide out, starts the slide out again from
    // where the panel is; only one removal is ever pending.
    panel->stopAllActions();
    panel->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, eng::Vec2(0, -h)),
                                           eng::CallFunc::create([this] { alertOut(); }), nullptr));
    Utils::sharedUtils()->playSound("click2.mp3");
}

void GenericAlert::alertOut() {
    if (getParent() == nullptr) return;
    removeFromParent();
}
