/*
 * Supplies the pieces a popup is put together from: a sprite that is never null, a stretched
 * frame, a tappable veil, a title and an OK button. The veil and the title are added to the given
 * parent here, while the OK button is only returned and the caller has to put it into a menu.
 * Positions are computed from the visible window, so the parent's origin has to match the window's
 * once the popup is at rest.
 */
#include "frontend/PopupFrame.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "services/LocalizedString.h"

namespace popupframe {

eng::Sprite* frameSpriteOrEmpty(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

// Sets absolute scales from the unscaled size, so a repeated call does not add up: 440 x 300
// stretched to 880 x 450 gives 2 and 1.5. An empty sprite, as frameSpriteOrEmpty may return, has
// no size to divide by and is left alone.
void stretchTo(eng::Sprite* sprite, float width, float height) {
    const eng::Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    sprite->setScaleX(width / size.width);
    sprite->setScaleY(height / size.height);
}

eng::MenuItemSprite* addDimmer(eng::Node* parent, const std::function<void()>& onTap) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* veil = eng::LayerColor::create(eng::Color4B(128, 128, 128, 128), win.width, win.height);
    // Pressed looks the same as normal: the item keeps showing its one picture.
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(veil, nullptr, [onTap](eng::Ref*) { onTap(); });
    item->setPosition(win.width / 2, win.height / 2);
    eng::Menu* menu = eng::Menu::create(item);
    // At the parent's origin, so the item's position counts from the window's corner and the veil
    // covers the whole window.
    menu->setPosition(0, 0);
    parent->addChild(menu);
    return item;
}

eng::Label* addTitle(eng::Node* parent, const std::string& text, float boxWidth) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Label* title = eng::Label::createWithTTF(text, gameFontFile(), 34, eng::Size(boxWidth, 40),
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    title->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    title->setTextColor(eng::Color4B(255, 255, 255, 255));
    title->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    // With the anchor on the top edge, the 40 high box runs from 120 to 80 below the window's top.
    title->setPosition(win.width / 2, win.height - 80);
    parent->addChild(title);
    return title;
}

eng::MenuItemSprite* okButton(const std::function<void()>& onTap) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(frameSpriteOrEmpty("Button_SHOP.png"), nullptr,
                                                            [onTap](eng::Ref*) { onTap(); });
    item->setScale(1.0f);
    item->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    item->setPosition(win.width / 2, 40);
    // The label's box is the button's own size and starts at its corner, so the centred text stays
    // in the middle whatever the picture's size.
    eng::Label* label =
        eng::Label::createWithTTF(LocalizedString("0335", "OK"), gameFontFile(), 30, item->getContentSize(),
                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    label->setTextColor(eng::Color4B(0, 0, 0, 255));
    label->setPosition(0, 0);
    item->addChild(label);
    return item;
}

}  // namespace popupframe
