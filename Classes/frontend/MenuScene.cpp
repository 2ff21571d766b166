// The main menu: construction, the shown step, the keys and their drift, navigation and the price answers.
#include "frontend/MenuScene.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <new>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "frontend/DailyLogin.h"
#include "frontend/HelpScene.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WalletCounter.h"
#include "services/WrapperX.h"
#include "store/AchievementsScene.h"
#include "store/CollectionScene.h"
#include "store/CrystalsScene.h"

namespace {

// The five keys in building order; dx, dy are offsets from the background's centre.
struct KeyRow {
    // Passed to LocalizedString together with the English text of the same row; createKeys makes
    // the two lookups one caption.
    const char* textKey;
    const char* english;
    // Width of the caption's box; its height is kKeyLabelHeight for all rows.
    float boxWidth;
    float dx;
    float dy;
};
// The row order is shared with the handlers array in createKeys, which pairs the two by index. A
// row added, removed or moved here needs the same change there, and the last row is the one that
// gets the pulsing picture.
constexpr KeyRow kKeys[] = {
    {"0037", "rimehold", 279, -368, -26},  // the locked-world teaser
    {"0034", "collection", 179, 2, -152},    {"0035", "help", 179, 143, 43},
    {"0033", "trophy room", 179, -115, 130}, {"0036", "dungeon", 179, 368, -61},
};
constexpr float kKeyLabelHeight = 29;
constexpr float kLogoRise = 230;
constexpr const char* kCountdownKey = "videoCountdown";

}  // namespace

// When the layer cannot be built the scene is still returned, just without a menu in it, so a null
// layer never reaches addChild.
eng::Scene* MenuScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MenuScene* layer = MenuScene::create()) scene->addChild(layer);
    return scene;
}

MenuScene* MenuScene::create() {
    // With nothrow a failed allocation gives null instead of an exception, which is what makes the
    // check below meaningful.
    auto* layer = new (std::nothrow) MenuScene();
    if (layer == nullptr) {
        eng::log("MenuScene: out of memory");
        return nullptr;
    }
    return eng::finishCreate(layer, layer->init());
}

MenuScene::~MenuScene() {
    // The bridge must never call a menu that is gone.
    WrapperX* bridge = WrapperX::sharedWrapperX();
    // Cleared only while the bridge still names this menu: another receiver may have registered
    // since, and its registration must survive this destructor.
    if (bridge->getDelegate() == this) bridge->setDelegate(nullptr);
}

bool MenuScene::init() {
    if (!eng::Layer::init()) return false;

    WrapperX* bridge = WrapperX::sharedWrapperX();
    // Registered before the price list is asked for, so the answers find this menu. No child node
    // exists yet at this point; clearPriceInfos and addPriceInfo can cope with that because they
    // touch only the shared Utils and no field of the menu.
    bridge->setDelegate(this);
    bridge->getPriceList();

    // The first start of an installation gives one revive.
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The flag is false until the gift has been given. Both writes sit in one transaction, and
    // later starts skip the block, so a revive that was spent is not handed out again.
    if (!store->getBoolForKey(kGotReviveKey, false)) {
        eng::UserDefault::Transaction group;
        store->setIntegerForKey("saved_revive", 1);
        store->setBoolForKey(kGotReviveKey, true);
    }

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    // The listener is tied to this layer, whose address its three callbacks capture.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    menuBackground = framePicture("Set.png");
    menuBackground->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    menuBackground->setPosition(win.width / 2, win.height / 2);
    addChild(menuBackground);
    const eng::Size background = menuBackground->getContentSize();
    // Half sizes are rounded down so that the keys are laid out from a whole-numbered centre: a
    // background 1025 wide gives 512, not 512.5.
    const int halfW = static_cast<int>(std::floor(background.width / 2));
    const int halfH = static_cast<int>(std::floor(background.height / 2));

    eng::Sprite* logo = framePicture("Logo.png");
    logo->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Children of the background are placed in its own coordinates, so the half sizes are its
    // centre. With a height of 768 the logo sits at 384 + 230 = 614.
    logo->setPosition(static_cast<float>(halfW), static_cast<float>(halfH) + kLogoRise);
    menuBackground->addChild(logo);

    createKeys(halfW, halfH);
    // Must come before refreshVideoWait below, which writes the video label created here.
    createCornerButtons();

    // The wait is known from the start, so the first second after a start gives no free video.
    refreshVideoWait();
    schedule([this](float dt) { videoCountdown(dt); }, 1.0f, kCountdownKey);

    bridge->fyberInit();
    bridge->checkRate();

    createSettings();
    createExit();
    return true;
}

void MenuScene::createKeys(int halfW, int halfH) {
    const std::string font = gameFontFile();
    // Looked up once: the alert shows the text of the moment the menu was built.
    const std::string rimehold = LocalizedString("0102", "Rimehold");
    // One handler per row of kKeys, in the same order: index 0 is the teaser, index 4 the dungeon.
    // The array must be at least as long as kKeys, since the loop below indexes it by row.
    const std::function<void()> handlers[] = {
        [this, rimehold] { gotoNotAvailable(rimehold); },
        [this] { gotoCollection(); },
        [this] { gotoHelp(); },
        [this] { gotoAchievements(); },
        [this] { goToDungeonLvl(); },
    };

    std::vector<eng::MenuItem*> items;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const KeyRow& row = kKeys[i];
        eng::Sprite* picture = framePicture("Key_Empty.png");
        eng::Label* label = eng::Label::createWithTTF(
            LocalizedString(row.textKey, row.english), font, 20, eng::Size(row.boxWidth, kKeyLabelHeight),
            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        label->setAnchorPoint(eng::Vec2(0.5f, 0));
        label->setTextColor(eng::Color4B(0, 0, 0, 255));
        label->setPosition(112, 26);
        picture->addChild(label);

        // Each menu item keeps its own copy, because the handlers array is a local that is gone
        // once this method returns.
        const std::function<void()> handler = handlers[i];
        // One sprite serves as both the normal and the pressed look, so the caption added to it
        // belongs to both.
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(picture, picture, [handler](eng::Ref*) { handler(); });
        // The home point is the row's offset added to the background's centre. With halves of 512
        // and 384 the first key's home is (512 - 368, 384 - 26) = (144, 358).
        const DriftHome home{static_cast<float>(halfW) + row.dx, static_cast<float>(halfH) + row.dy,
                             static_cast<float>(kDriftDistance)};
        item->setPosition(home.x, home.y);
        // Starts the endless drift; from here on NextPosMenu calls itself again after each move.
        NextPosMenu(item, home);
        items.push_back(item);

        if (i + 1 == std::size(kKeys)) {
            // The dungeon key, the way into the game, pulses.
            eng::Sprite* play = framePicture("Key_Play.png");
            play->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            play->setScale(1.0f);
            play->setPosition(112, 0);
            picture->addChild(play);
            // One second up to 1.1 and one second back to 1.0, so a full pulse takes two seconds
            // and ends at the size it began with.
            play->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(1.0f, 1.1f), eng::ScaleTo::create(1.0f, 1.0f))));
        }
    }
    keysMenu = eng::Menu::createWithArray(items);
    // With the menu at the origin, the items' positions are the background's coordinates, as the
    // home points assume.
    keysMenu->setPosition(0, 0);
    menuBackground->addChild(keysMenu);
}

void MenuScene::createCornerButtons() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const std::string font = gameFontFile();
    // The anchor names the picture's corner that is pinned to the position, so the margin to the
    // screen edge holds whatever the picture's size or the scale. In a 1024 by 768 view the
    // crystal button's upper right corner lies at (1004, 748), 20 from both edges.
    auto corner = [](const char* picture, eng::Vec2 anchor, eng::Vec2 position,
                     std::function<void()> handler) {
        eng::Sprite* look = framePicture(picture);
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(look, look, [handler = std::move(handler)](eng::Ref*) { handler(); });
        item->setScale(kCornerScale);
        item->setAnchorPoint(anchor);
        item->setPosition(position);
        return item;
    };
    optionsButton = corner("Key_Options.png", {0, 0}, {20, 10}, [this] { openOption(); });
    crystalsButton = corner("MyCrystal_Gui_Add.png", {1, 1}, {win.width - 20, win.height - 20},
                            [this] { gotoCrystals(); });
    videoButton = corner("Key_WatchVideo.png", {0, 1}, {20, win.height - 10}, [this] { gotoVideo(); });
    exitButton = corner("Button_EXIT.png", {1, 0}, {win.width - 20, 10}, [this] { openExitGame(); });

    videoLabel = eng::Label::createWithTTF("", font, 24, eng::Size(118, 33), eng::TextHAlignment::CENTER,
                                           eng::TextVAlignment::CENTER);
    videoLabel->setAnchorPoint(eng::Vec2(0, 0));
    videoLabel->setTextColor(eng::Color4B(0, 0, 0, 255));
    videoLabel->setPosition(8, 16);
    // A child of the button's picture rather than of the layer, so the label shrinks with the
    // button by kCornerScale.
    videoButton->getNormalImage()->addChild(videoLabel);

    eng::Node* crystalsPicture = crystalsButton->getNormalImage();
    // Only the starting text; onEnter reads the wallet again each time the menu is shown, as a
    // screen opened over it may have changed the balance.
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    crystalsLabel =
        eng::Label::createWithTTF(std::to_string(wallet), font, 48, crystalsPicture->getContentSize(),
                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    crystalsLabel->setAnchorPoint(eng::Vec2(0, 0));
    crystalsLabel->setTextColor(eng::Color4B(255, 255, 255, 255));
    crystalsLabel->setPosition(20, 0);
    crystalsPicture->addChild(crystalsLabel);
    walletcounter::follow(crystalsLabel);

    cornerMenu = eng::Menu::create(optionsButton, crystalsButton, videoButton, exitButton);
    cornerMenu->setPosition(0, 0);
    addChild(cornerMenu);
}

void MenuScene::onEnter() {
    eng::Layer::onEnter();
    if (crystalsLabel != nullptr) {
        crystalsLabel->setString(
            std::to_string(eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault)));
    }
    // Back from a screen that played its own track: the menu's comes back, unless it still plays.
    if (shownBefore) Utils::sharedUtils()->playMusicUnlessPlaying("menu.mp3");
    shownBefore = true;
    DailyLogin::checkDailyLogin(this);
    updateSettings();
}

bool MenuScene::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void MenuScene::onTouchMoved(eng::Touch*, eng::Event*) {}

void MenuScene::onTouchEnded(eng::Touch*, eng::Event*) {}

// ---------------------------------------------------------------- keys

void MenuScene::gotoNotAvailable(const std::string& title) {
    Utils* utils = Utils::sharedUtils();
    // A tap the delayer refuses ends here, before the event, the alert and the sound; the other
    // navigation handlers begin with the same test.
    if (!utils->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry("RimeholdEnter", walletParams());
    addPopup(GenericAlert::createGenericAlert(
                 title, LocalizedString("0105", "Not available yet, please come back soon."),
                 LocalizedString("0335", "OK")),
             "the not-available alert");
    utils->playSound("click.mp3");
}

void MenuScene::gotoCollection() {
    enterScreen("CollectionEnter", &CollectionScene::scene, "the collection");
}

void MenuScene::gotoHelp() {
    enterScreen("MainHelpEnter", &HelpScene::scene, "the help pages");
}

void MenuScene::gotoAchievements() {
    enterScreen("TrophyRoomEnter", &AchievementsScene::scene, "the trophy room");
}

// The screen comes as a function, not as a finished scene, so a refused tap builds nothing. The
// event is sent before the push and carries the wallet as it stood at the tap.
void MenuScene::enterScreen(const char* event, eng::Scene* (*screen)(), const char* what) {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    WrapperX::sharedWrapperX()->sendFlurry(event, walletParams());
    pushScreen(screen(), what);
    utils->playSound("teleport_in.mp3");
}

void MenuScene::gotoCrystals() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    pushScreen(CrystalsScene::scene(), "the crystal store");
    // walletParams returns a fresh map, so the extra entry goes out with this event alone. A
    // wallet of 30 gives crystals "30" and id "main".
    std::map<std::string, std::string> params = walletParams();
    params["id"] = "main";
    WrapperX::sharedWrapperX()->sendFlurry("CrystalsEnter", params);
    utils->playSound("treasure_coins.mp3");
}

void MenuScene::goToDungeonLvl() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    // Zero, which is also the default when nothing is stored, means the story has not been started
    // yet.
    if (utils->getSavedWorld(0, "saved_sequence_seen", 0) == 0) {
        // The opening story plays once; it goes on to the map by itself.
        utils->setSavedWorld(0, "saved_sequence_seen", 1);
        // The mark is stored before this push, when the story starts and not when it ends, so a
        // player who leaves halfway gets the map on the next tap. No DungeonEnter event is sent on
        // this path.
        pushScreen(IntroScene::scene(0), "the opening story");
    } else {
        WrapperX::sharedWrapperX()->sendFlurry("DungeonEnter", walletParams());
        pushScreen(LevelSelectionScene::scene(), "the world map");
    }
    // Replaces the menu's track on both paths; onEnter brings that one back when the player
    // returns.
    utils->playMusic("level_selection.mp3", true);
    utils->playSound("teleport_in.mp3");
}

// ---------------------------------------------------------------- drift

void MenuScene::NextPosMenu(eng::MenuItem* item, DriftHome home) {
    // The upper bound is excluded, so this yields 0 to 7, one value for each direction.
    const int direction = randomValueBetween(0, 8);
    // Each target is measured from the fixed home and not from where the item is now. The steps
    // therefore cannot add up: a key with home (144, 358) and distance 6 stays within 138 to 150
    // across and 352 to 364 up.
    const eng::Vec2 target = getPositionRand(direction, eng::Vec2(home.x, home.y), static_cast<int>(home.d));
    // The item outlives its own action, so the callback may name it.
    item->runAction(
        eng::Sequence::create(eng::MoveTo::create(kDriftSeconds, target),
                              eng::CallFunc::create([this, item, home] { NextPosMenu(item, home); })));
}

// Diagonal directions move the full distance on both axes: from (144, 358) with distance 6,
// direction 1 gives (150, 352), about 8.5 away instead of 6.
eng::Vec2 MenuScene::getPositionRand(int direction, eng::Vec2 point, int distance) {
    const float d = static_cast<float>(distance);
    switch (direction) {
        case 0:
            return {point.x, point.y - d};
        case 1:
            return {point.x + d, point.y - d};
        case 2:
            return {point.x + d, point.y};
        case 3:
            return {point.x + d, point.y + d};
        case 4:
            return {point.x, point.y + d};
        case 5:
            return {point.x - d, point.y + d};
        case 6:
            return {point.x - d, point.y};
        // Direction 7, and also the answer for any value outside 0 to 7.
        default:
            return {point.x - d, point.y - d};
    }
}

int MenuScene::randomValueBetween(int a, int b) {
    // Without this test equal bounds would give a span of zero and a division by zero in the
    // remainder below.
    if (b <= a) {
        eng::log("MenuScene: empty random range [%d, %d); %d used", a, b, a);
        return a;
    }
    // Subtracted in 64 bits because the distance between two int values may not fit in an int:
    // from the lowest to the highest it is 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    const uint64_t r = eng::randomSource().next();
    // The remainder is below the span, so the result is at least a and less than b. With a = 0, b
    // = 8 and r = 21 it is 21 mod 8 = 5.
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
}

// ---------------------------------------------------------------- prices

void MenuScene::clearPriceInfos() {
    eng::log("SORVU clearPriceInfos MenuScene");
    Utils::sharedUtils()->clearPriceList();
}

// Prices are kept in the shared Utils and not in the menu, so they do not depend on any of its
// nodes.
void MenuScene::addPriceInfo(const std::string& productId, const std::string& priceText) {
    eng::log("SORVU addPriceInfos MenuScene");
    Utils::sharedUtils()->addPrice(productId, priceText);
}

// ---------------------------------------------------------------- shared helpers

eng::Sprite* MenuScene::framePicture(const char* name) {
    // The fallback lets callers position the sprite and add children to it without a null check; a
    // missing frame costs a picture, not the whole screen.
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

eng::MenuItemSprite* MenuScene::pressedLookButton(const char* picture, const std::function<void()>& handler) {
    eng::Sprite* normal = framePicture(picture);
    // A second sprite is needed because scaling a shared one would shrink the normal look as well.
    eng::Sprite* pressed = framePicture(picture);
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(normal, pressed, [handler](eng::Ref*) { handler(); });
    // Shrunk about the picture's centre.
    const eng::Size size = normal->getContentSize();
    pressed->setScale(kPressedScale);
    // The eighth follows from kPressedScale: a copy at 0.75 leaves a quarter of the size free,
    // half of it on each side. An 80 by 40 picture is drawn at 60 by 30 and moved by (10, 5).
    // Changing the scale means changing this divisor too.
    pressed->setPosition(size.width / 8, size.height / 8);
    return item;
}

std::map<std::string, std::string> MenuScene::walletParams() {
    // Read from the store and not from the label, so an event reports the saved balance.
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    return {{"crystals", std::to_string(wallet)}};
}

// The name in `what` is used only for the log line. The handlers here ignore the result and play
// their sound even when no scene could be pushed.
bool MenuScene::pushScreen(eng::Scene* scene, const char* what) {
    if (scene == nullptr) {
        eng::log("MenuScene: %s could not be built; the menu stays", what);
        return false;
    }
    eng::Director::getInstance()->pushScene(eng::TransitionMoveInR::create(kPushSeconds, scene));
    return true;
}

bool MenuScene::addPopup(eng::Node* popup, const char* what) {
    if (popup == nullptr) {
        eng::log("MenuScene: %s could not be built; nothing shown", what);
        return false;
    }
    addChild(popup);
    return true;
}

std::string MenuScene::describe() const {
    return "MenuScene videoState=" + std::to_string(videoState) + " wait=" + std::to_string(videoWaitSeconds);
}
