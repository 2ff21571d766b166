/*
 * Supplies the parts and moves that list screens have in common: backdrop, title plate, menu, back
 * button, wallet counter, first-visit hint, and the ways into the crystal store and out of a
 * screen. The functions keep no state of their own; what lasts is in the user defaults or in the
 * nodes they make. Some add their node to the given layer, while the two button makers only return
 * an item that the caller must put in a menu. Opening the store and leaving both pass the tap
 * debounce first.
 */
#include "store/StoreChrome.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WalletCounter.h"
#include "services/WrapperX.h"
#include "store/CrystalsScene.h"

namespace storechrome {

namespace {
eng::Size windowSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

// A label whose text is centred both ways in a box of `box`, its lower-left corner at `at` of its parent.
eng::Label* boxedLabel(const std::string& text, float size, const eng::Size& box, const eng::Vec2& at) {
    // The label gets the whole box as its size, so a box equal to the parent's size centres the
    // text on the parent, and `at` then shifts it from there.
    eng::Label* label = eng::Label::createWithTTF(text, gameFontFile(), size, box,
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setAnchorPoint({0, 0});
    label->setPosition(at);
    label->setTextColor(eng::Color4B(255, 255, 255, 255));
    return label;
}
}  // namespace

// Never hands a missing frame on as null, so the builders below can use the result directly.
eng::Sprite* frameOrEmpty(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

int storedWallet() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
}

eng::Sprite* addBackground(eng::Layer* layer) {
    const eng::Size win = windowSize();
    eng::Sprite* background = frameOrEmpty("Menu_Scenary.png");
    background->setPosition(win.width / 2, win.height / 2);
    const eng::Size size = background->getContentSize();
    // Stretches each axis on its own: a 960 x 640 picture in a 1136 x 640 window is scaled by
    // about 1.18 across and 1 down. An empty sprite keeps its scale, as dividing by its size would
    // fail.
    if (size.width > 0 && size.height > 0)
        background->setScale(win.width / size.width, win.height / size.height);
    layer->addChild(background);
    return background;
}

eng::Sprite* addTitle(eng::Layer* layer, const std::string& heading, eng::Label** label) {
    const eng::Size win = windowSize();
    eng::Sprite* plate = frameOrEmpty("Title_Gui.png");
    plate->setPosition(win.width / 2, win.height - 100);
    eng::Label* text = boxedLabel(heading, 36, plate->getContentSize(), {0, 0});
    plate->addChild(text);
    layer->addChild(plate);
    // The label belongs to the plate; the caller only gets a pointer for later changes and may
    // pass null if it needs none.
    if (label != nullptr) *label = text;
    return plate;
}

eng::Menu* addMenu(eng::Layer* layer) {
    eng::Menu* menu = eng::Menu::create();
    // Must stay at the origin, because backButton and crystalCounter place their items in window
    // coordinates.
    menu->setPosition(0, 0);
    layer->addChild(menu);
    return menu;
}

eng::MenuItemSprite* backButton(const std::function<void()>& pressed) {
    const eng::Size win = windowSize();
    // The callback is copied into the item, so the caller's function object may be a temporary. It
    // must not be empty, since it is called without a test.
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(frameOrEmpty("Back_Small.png"), nullptr,
                                                            [pressed](eng::Ref*) { pressed(); });
    item->setAnchorPoint({0, 1});
    item->setPosition(10, win.height - 10);
    return item;
}

eng::MenuItemSprite* crystalCounter(const std::function<void()>& pressed, eng::Label** label) {
    const eng::Size win = windowSize();
    eng::Sprite* picture = frameOrEmpty("MyCrystal_Gui_Add.png");
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(picture, nullptr, [pressed](eng::Ref*) { pressed(); });
    item->setScale(0.7f);
    // Anchored at the top-right corner, so the 20-point margins hold whatever the scale is.
    item->setAnchorPoint({1, 1});
    item->setPosition(win.width - 20, win.height - 20);
    // The box is as wide as the picture but starts 20 points in, which puts the number right of
    // centre, in the picture's own unscaled units.
    eng::Label* wallet = boxedLabel(std::to_string(storedWallet()), 48, picture->getContentSize(), {20, 0});
    picture->addChild(wallet);
    walletcounter::follow(wallet);
    if (label != nullptr) *label = wallet;
    return item;
}

void firstVisitHint(eng::Layer* layer, const char* shownKey, const std::string& title,
                    const std::string& text) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (store->getBoolForKey(shownKey, false)) return;
    // Stored before the alert is made, so each key gets one attempt even when the alert cannot be
    // created.
    store->setBoolForKey(shownKey, true);
    if (GenericAlert* hint = GenericAlert::createGenericAlert(title, text, LocalizedString("0335", "OK")))
        layer->addChild(hint);
}

void refreshCounter(eng::Label* label) {
    if (label != nullptr) label->setString(std::to_string(storedWallet()));
}

void openCrystalStore(const char* id) {
    Utils* utils = Utils::sharedUtils();
    // A dropped tap sends no event and pushes nothing; `id` is used only in the event.
    if (!utils->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("CrystalsEnter",
                                           {{"crystals", std::to_string(storedWallet())}, {"id", id}});
    // Pushing keeps the current screen underneath, so popping the store brings it back as it was,
    // and its counter then needs refreshCounter to show crystals bought meanwhile.
    eng::Director::getInstance()->pushScene(eng::TransitionMoveInR::create(0.5f, CrystalsScene::scene()));
    utils->playSound("treasure_coins.mp3");
}

// Gives true only when the pop was requested. On false nothing has changed, so a caller should
// mark itself as leaving only after true, or its back button would stay dead.
bool leaveScreen() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return false;
    eng::Director::getInstance()->popScene();
    utils->playSound("teleport_out.mp3");
    return true;
}

}  // namespace storechrome
