// The fight screen's factories and set-up: the background, the HUD with its four bars, the pause button,
// the event picture, the two fighters, the effects and the hint balloon; then the opponent's dressing.
#include "fight/FightScene.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchListener.h"
#include "engine/UserDefault.h"
#include "fight/FightOpponent.h"
#include "fight/FightSceneShared.h"
#include "fight/FightTypes.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

using fightscene::kHintHiddenY;

namespace {

// A frame of the loaded sheets, or an empty sprite when the frame is missing (the engine logs the name),
// so that the screen is whole even without its pictures.
eng::Sprite* frameSprite(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

// Scales a sprite to the given size in points; an empty sprite keeps its scale.
void scaleTo(eng::Sprite* sprite, float width, float height) {
    const eng::Size size = sprite->getContentSize();
    // Width and height scale separately, so the picture may be stretched. The test keeps a size of
    // zero out of the divisions.
    if (size.width > 0 && size.height > 0) sprite->setScale(width / size.width, height / size.height);
}

eng::Label* makeLabel(const std::string& text, float fontSize, const eng::Size& area, eng::TextHAlignment h,
                      eng::TextVAlignment v, const eng::Vec2& anchor) {
    eng::Label* label = eng::Label::createWithTTF(text, gameFontFile(), fontSize, area, h, v);
    label->setAnchorPoint(anchor);
    // Black is the starting colour; outlineWhite overrides it, so it has to be called on the
    // finished label.
    label->setTextColor(eng::Color4B::BLACK);
    return label;
}
void outlineWhite(eng::Label* label) {
    label->setTextColor(eng::Color4B::WHITE);
    label->enableOutline(eng::Color4B::BLACK, 2);
}

// A HUD picture with its anchor, place and size in points.
eng::Sprite* hudPicture(const char* frame, const eng::Vec2& anchor, const eng::Vec2& at, float width,
                        float height) {
    eng::Sprite* sprite = frameSprite(frame);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    scaleTo(sprite, width, height);
    return sprite;
}

}  // namespace

// create() builds the nodes before loadOpponent dresses them: the background, the name label and
// the opponent sprite must exist by then. The 1 s tick is already scheduled at that point, but it
// fires from the engine's loop after this call has returned, so it finds the fight parameters set.
eng::Scene* FightScene::scene(int opponent, int world, int level) {
    eng::Scene* scene = eng::Scene::create();
    if (FightScene* layer = FightScene::create()) {
        layer->loadOpponent(opponent, world, level);
        scene->addChild(layer);
        return scene;
    }
    // Without its screen the fight counts as quit at once, so that a level waiting on it goes on; the
    // empty scene leaves as soon as it shows (after the caller's transition), the way a quit leaves.
    eng::log("FightScene: the fight cannot be built (opponent %d, world %d, level %d); it counts as quit",
             opponent, world, level);
    Utils* utils = Utils::sharedUtils();
    utils->fightWon = false;
    utils->fightFinished = true;
    // opponent and world are captured by value, as the action runs after this call has returned.
    // leaveAsQuit is static because there is no layer to call it on.
    scene->runAction(eng::CallFunc::create([opponent, world] { leaveAsQuit(opponent, world); }));
    return scene;
}

FightScene* FightScene::create() {
    auto* layer = new (std::nothrow) FightScene();
    if (layer == nullptr) return nullptr;
    // init's answer goes into finishCreate; a nullptr from here sends scene() down its quit
    // branch.
    return eng::finishCreate(layer, layer->init());
}

// The order of the steps matters. Children added later are drawn over earlier ones, so the event
// picture covers the background and the pause button, while the HUD, built earlier but added after
// it, stays above. The bars get their values once buildHud has made their nodes, and touches and
// the tick come last so that they meet a whole screen.
bool FightScene::init() {
    if (!eng::Layer::init()) return false;
    resetPlayState();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 0)));
    buildBackground();
    buildHud();
    buildPauseButton();
    buildEventLayer();
    addChild(hudLayer);
    buildFighters();
    buildEffects();
    buildHintBalloon();
    setBar(FightBar::HeroEnergy, 100);
    setBar(FightBar::OpponentEnergy, 100);
    setBar(FightBar::HeroAttack, 0);
    setBar(FightBar::OpponentAttack, 0);
    listenToTouches();
    startPlay();
    return true;
}

// Sets the play counters back. The tutorial ticks and the last hint stage are reset in
// loadOpponent, and the four bars through setBar in init. The 120 seconds match the "2:00" that
// buildHexagon writes.
void FightScene::resetPlayState() {
    fightOpponent = 0;
    comboCount = 0;
    lastSwordKind = 0;
    bubbleSerial = 0;
    clockSeconds = 120;
    hintPause = 0;
    pendingHint.clear();
}

void FightScene::buildBackground() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    fightBackground = frameSprite("background_attack2.png");
    fightBackground->setPosition(win.width / 2, win.height / 2);
    // Fits a picture of 960 x 640 to the window: 1920 x 1080 gives the factors 2 and 1.6875.
    // loadOpponent later replaces both the picture and the scale.
    fightBackground->setScale(win.width / 960.0f, win.height / 640.0f);
    addChild(fightBackground);
}

void FightScene::buildHud() {
    // Two energy bars meeting at the hexagon, the attack bars and the names below them; the layer goes on
    // the screen later, above the event picture.
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    // The widths must be set before the builders called below, which place their nodes by them. A
    // window 960 wide gives a HUD of 824, energy bars of 824 / 2 - 50 = 362 and a layer that
    // starts 68 from the left.
    hudWidth = static_cast<int>(win.width - 136);
    energyBarWidth = hudWidth / 2 - 50;
    attackBarWidth = 179;
    hudLayer = eng::Layer::create();
    hudLayer->setPosition((win.width - hudWidth) / 2, win.height - 136 - 10);
    hudLayer->setContentSize(eng::Size(static_cast<float>(hudWidth), 136));
    buildHudFrames();
    buildBars();
    buildHudLabels();
    buildHexagon();
}

void FightScene::buildHudFrames() {
    // The half is taken in whole numbers before the cast, so an odd width loses one point on the
    // right: with 825 the right name plate ends at 824.
    const float mid = static_cast<float>(hudWidth / 2);
    const float energyW = static_cast<float>(energyBarWidth);
    // The anchors mirror each pair: the left picture hangs by its top right corner, the right one
    // by its top left. With a HUD of 824 the energy frames span 0 to 362 and 462 to 824, leaving
    // 100 in the middle for the hexagon.
    hudLayer->addChild(hudPicture("hud_energy_empty.png", {1, 1}, {mid - 50, 94}, energyW, 43));
    hudLayer->addChild(hudPicture("hud_energy_empty.png", {0, 1}, {mid + 50, 94}, energyW, 43));
    hudLayer->addChild(hudPicture("hud_name_left.png", {1, 1}, {mid, 51}, mid, 40));
    hudLayer->addChild(hudPicture("hud_name_right.png", {0, 1}, {mid, 51}, mid, 40));
}

void FightScene::buildBars() {
    // Each bar is its fill picture inside a clipping node that setBar narrows from the bar's outer end.
    const float mid = static_cast<float>(hudWidth / 2);
    const float energyW = static_cast<float>(energyBarWidth);
    const float attackW = static_cast<float>(attackBarWidth);
    // clip and fill point at the scene's own fields, so the loop below can store each new node in
    // the field its row belongs to.
    struct BarLayout {
        eng::ClippingRectangleNode** clip;
        eng::Sprite** fill;
        const char* frame;
        eng::Vec2 clipAnchor, clipAt, fillAnchor, fillAt;
        float width, height;
    };
    // Each clip is anchored at its inner top corner and its fill at the outer top corner, given in
    // the clip's own coordinates with (0, 0) at the bottom left. At full width the two rectangles
    // therefore coincide. The energy clips lie exactly over the empty frames of buildHudFrames, so
    // both sets of numbers have to change together.
    const BarLayout bars[] = {
        {&heroEnergyClip,
         &heroEnergyFill,
         "hud_energy_full.png",
         {1, 1},
         {mid - 50, 94},
         {0, 1},
         {0, 43},
         energyW,
         43},
        {&opponentEnergyClip,
         &opponentEnergyFill,
         "hud_energy_full.png",
         {0, 1},
         {mid + 50, 94},
         {1, 1},
         {energyW, 43},
         energyW,
         43},
        {&heroAttackClip,
         &heroAttackFill,
         "hud_attack_left.png",
         {1, 1},
         {mid - 37, 47},
         {0, 1},
         {0, 27},
         attackW,
         27},
        {&opponentAttackClip,
         &opponentAttackFill,
         "hud_attack_right.png",
         {0, 1},
         {mid + 37, 47},
         {1, 1},
         {attackW, 27},
         attackW,
         27},
    };
    for (const BarLayout& bar : bars) {
        eng::ClippingRectangleNode* clip =
            eng::ClippingRectangleNode::create(eng::Rect(0, 0, bar.width, bar.height));
        // The anchor is a fraction of the content size, so the size has to equal the clip
        // rectangle for the chosen corner to land on clipAt.
        clip->setContentSize(eng::Size(bar.width, bar.height));
        clip->setAnchorPoint(bar.clipAnchor);
        clip->setPosition(bar.clipAt);
        eng::Sprite* fill = hudPicture(bar.frame, bar.fillAnchor, bar.fillAt, bar.width, bar.height);
        clip->addChild(fill);
        hudLayer->addChild(clip);
        *bar.clip = clip;
        *bar.fill = fill;
    }
}

void FightScene::buildHudLabels() {
    // The attack percentages ride on their bars; the names sit on their plates.
    const float attackW = static_cast<float>(attackBarWidth);
    // Needs the clips from buildBars. As children of the clips, the percentages are cut off
    // together with the bars, and their positions count from the clip's corner: the hero's text
    // starts at 25, the opponent's ends at 179 - 25 = 154.
    heroAttackLabel = makeLabel("", 16, eng::Size(50, 20), eng::TextHAlignment::LEFT,
                                eng::TextVAlignment::TOP, eng::Vec2(0, 1));
    heroAttackLabel->setPosition(25, 27);
    heroAttackClip->addChild(heroAttackLabel);
    opponentAttackLabel = makeLabel("", 16, eng::Size(50, 20), eng::TextHAlignment::RIGHT,
                                    eng::TextVAlignment::TOP, eng::Vec2(1, 1));
    opponentAttackLabel->setPosition(attackW - 25, 27);
    opponentAttackClip->addChild(opponentAttackLabel);

    heroNameLabel = makeLabel(LocalizedString("0300", "Tavo"), 20, eng::Size(210, 30),
                              eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP, eng::Vec2(0, 1));
    outlineWhite(heroNameLabel);
    heroNameLabel->setPosition(40, 50);
    hudLayer->addChild(heroNameLabel);
    // A first text: loadOpponent writes the opponent's own name over it, but leaves it standing
    // for a number outside 0 to 5, for which name() has no key.
    opponentNameLabel = makeLabel(LocalizedString("0302", "Murrvex"), 20, eng::Size(210, 30),
                                  eng::TextHAlignment::RIGHT, eng::TextVAlignment::TOP, eng::Vec2(1, 1));
    outlineWhite(opponentNameLabel);
    opponentNameLabel->setPosition(static_cast<float>(hudWidth - 40), 50);
    hudLayer->addChild(opponentNameLabel);
}

// Runs last of the HUD builders, so the hexagon is drawn over the inner ends of the bars, whose
// gaps are narrower than its 148 wide box.
void FightScene::buildHexagon() {
    // The hexagon between the bars: the clock above "Vs".
    hexagonLayer = eng::Layer::create();
    hexagonLayer->setAnchorPoint(eng::Vec2(0, 0));
    // Centres the box: a HUD of 824 puts it at 338, and its middle, 338 + 74 = 412, is the same
    // mid the bars are laid out from.
    hexagonLayer->setPosition(static_cast<float>((hudWidth - 148) / 2), 0);
    hexagonSprite = frameSprite("hud_hexagon.png");
    hexagonSprite->setPosition(74, 68);
    hexagonLayer->addChild(hexagonSprite);
    clockLabel = makeLabel("2:00", 30, eng::Size(100, 35), eng::TextHAlignment::CENTER,
                           eng::TextVAlignment::CENTER, eng::Vec2(0.5f, 1));
    // The clock hangs from 86 down to 51 and "Vs" stands from 10 up to 45, so the two boxes, each
    // 35 high, do not overlap.
    clockLabel->setPosition(74, 86);
    hexagonLayer->addChild(clockLabel);
    eng::Label* versus =
        makeLabel(LocalizedString("0306", "Vs"), 30, eng::Size(100, 35), eng::TextHAlignment::CENTER,
                  eng::TextVAlignment::CENTER, eng::Vec2(0.5f, 0));
    outlineWhite(versus);
    versus->setPosition(74, 10);
    hexagonLayer->addChild(versus);
    hudLayer->addChild(hexagonLayer);
}

// Each state of the button gets a sprite of its own, since a node can have just one parent. The
// menu sits at the origin, so the item's 10, 10 count from the corner of this layer.
void FightScene::buildPauseButton() {
    // The pause button quits the fight; pressed, it shows the same picture.
    pauseItem = eng::MenuItemSprite::create(frameSprite("pause_button.png"), frameSprite("pause_button.png"),
                                            [this](eng::Ref*) { pauseGame(); });
    pauseItem->setAnchorPoint(eng::Vec2(0, 0));
    pauseItem->setPosition(10, 10);
    pauseItem->setScale(0.4f);
    pauseMenu = eng::Menu::create(pauseItem);
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu);
}

void FightScene::buildEventLayer() {
    // The event picture turns behind everything but the background; wide enough to cover the corners.
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eventLayer = eng::Layer::create();
    eventLayer->setVisible(false);
    addChild(eventLayer);
    eventBackground = frameSprite("background_win.png");
    eventBackground->setPosition(win.width / 2, win.height / 2);
    // The turning picture's half width must reach the corners: in a 960 x 640 window they are
    // about 577 from the centre, and half of 960 * 1.4142 is about 679. An empty sprite has no
    // width to divide by and keeps its scale.
    if (eventBackground->getContentSize().width > 0)
        eventBackground->setScale(win.width * 1.4142f / eventBackground->getContentSize().width);
    // The turn of 4.5 s repeats without end, also while the layer is invisible, so an event only
    // has to show the layer.
    eventBackground->runAction(eng::RepeatForever::create(eng::RotateBy::create(4.5f, 360.0f)));
    eventLayer->addChild(eventBackground);
}

void FightScene::buildFighters() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    heroSprite = frameSprite("tavo_idle.png");
    // Anchored at the bottom centre, so the feet stay at height 10 when a frame of another size is
    // set.
    heroSprite->setAnchorPoint(eng::Vec2(0.5f, 0));
    heroSprite->setPosition(200, 10);
    addChild(heroSprite);
    // The opponent's sheet is loaded in loadOpponent, so the hero's picture stands in until that
    // sets the right frame.
    opponentSprite = frameSprite("tavo_idle.png");
    opponentSprite->setAnchorPoint(eng::Vec2(0.5f, 0));
    opponentSprite->setPosition(win.width - 250, 10);
    addChild(opponentSprite);
    changeAnim(0, FightAnim::Idle);
    changeAnim(1, FightAnim::Idle);
}

void FightScene::buildEffects() {
    // The bolts, the combo mark and the fire burst wait hidden in the middle.
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    boltHorizontal = frameSprite("bolt_laser_1.png");
    boltVertical = frameSprite("bolt_laser_2.png");
    boltVertical->setRotation(90);
    comboSprite = frameSprite("combo.png");
    fireExplosion = frameSprite("fire_explosion.png");
    // The order of this list is also the drawing order: where the effects overlap, the fire burst
    // is on top.
    for (eng::Sprite* effect : {boltHorizontal, boltVertical, comboSprite, fireExplosion}) {
        effect->setVisible(false);
        effect->setPosition(win.width / 2, win.height / 2);
        addChild(effect);
    }
}

void FightScene::buildHintBalloon() {
    // Above everything, parked below the screen until a hint slides it up.
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    hintBalloon = frameSprite("IntroBaloon.png");
    hintBalloon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    hintBalloon->setVisible(false);
    hintBalloon->setPosition(win.width / 2, kHintHiddenY);
    // Bubbles take their z-order from bubbleSerial, which grows by one per bubble, so this large
    // value keeps the balloon above them.
    addChild(hintBalloon, 99999);
    const eng::Size balloon = hintBalloon->getContentSize();
    // Leaves margins of 80 at the sides and 10 above and below: a balloon of 500 x 120 gives a
    // text area of 340 x 100. Without its picture the balloon's size is 0, and max turns -160 and
    // -20 into 0.
    hintLabel =
        makeLabel("", 22, eng::Size(std::max(0.0f, balloon.width - 160), std::max(0.0f, balloon.height - 20)),
                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER, eng::Vec2(0, 0));
    hintLabel->setPosition(80, 10);
    hintBalloon->addChild(hintLabel);
}

void FightScene::listenToTouches() {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // This answer decides whether the moves and the end of the same touch are delivered to the two
    // handlers below.
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    listener->setSwallowTouches(false);
    // Tying the listener to the layer makes it go when the layer goes, so the captured this is not
    // called after that.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void FightScene::startPlay() {
    fightEvent = FightEvent::Play;
    // The seed is in whole seconds, so two fights started within the same second draw the same
    // numbers.
    fightRandom = std::make_shared<eng::SeededRandom>(static_cast<uint32_t>(eng::clock().now().seconds));
    schedule([this](float elapsed) { addBubble(elapsed); }, 1.0f, fightscene::kTickKey);
}

// Changes nodes that init has built, so it runs after create(). The parameters are stored before
// eventParams reads them, and the sheet is loaded before opponentSprite takes its frame from it.
void FightScene::loadOpponent(int opponent, int world, int level) {
    fightOpponent = opponent;
    fightLevel = level;
    tutorialTicks = 0;
    lastHintStage = -1;
    fightWorld = world;
    Utils* utils = Utils::sharedUtils();
    utils->playMusic("battle.mp3", true);

    const char* word = FightOpponent::word(opponent);
    char plist[64];
    // Opponent 3 shares the word of opponent 1, so both give "fight_murrvex.plist" here and
    // "murrvex_idle.png" at the end.
    std::snprintf(plist, sizeof plist, "fight_%s.plist", word);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        plist, fightscene::opponentSheet(opponent) + ".png");

    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    char picture[32];
    std::snprintf(picture, sizeof picture, "world%d.png", fightWorld);
    fightBackground->setSpriteFrame(picture);
    // The world's picture may differ in size from the one set in buildBackground, so the scale is
    // worked out again from the new content size.
    scaleTo(fightBackground, win.width, win.height);
    fightBackground->setPosition(win.width / 2, win.height / 2);

    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    WrapperX::sharedWrapperX()->sendFlurry("FightStart", eventParams(wallet));

    const FightOpponent::Name name = FightOpponent::name(opponent);
    if (name.key != nullptr) opponentNameLabel->setString(LocalizedString(name.key, name.english));
    opponentSprite->setSpriteFrame(std::string(word) + "_idle.png");
}

std::map<std::string, std::string> FightScene::eventParams(int wallet) const {
    return {{"crystals", std::to_string(wallet)},
            {"costume", std::to_string(Utils::sharedUtils()->costume)},
            {"opponent", std::to_string(fightOpponent)},
            {"world", std::to_string(fightWorld)},
            {"level", std::to_string(fightLevel)}};
}

int FightScene::randomInt(int n) {
    // The missing generator is covered too: a call before startPlay answers 0.
    if (n < 1 || !fightRandom) return 0;
    // The mask clears the top bit, so neither the cast nor the remainder can be negative:
    // 0xffffffff becomes 2147483647, and % 6 gives 1.
    return static_cast<int>(fightRandom->next() & 0x7fffffffu) % n;
}

// In each pair the hero comes first: a new fight shows clock=120 energy=100/100 attack=0/0. "
// hint" is added while hintPause is above 0.
std::string FightScene::describe() const {
    return "FightScene opponent=" + std::to_string(fightOpponent) + " world=" + std::to_string(fightWorld) +
           " level=" + std::to_string(fightLevel) + " event=" + std::to_string(fightEvent) +
           " clock=" + std::to_string(clockSeconds) + " energy=" + std::to_string(heroEnergy) + "/" +
           std::to_string(opponentEnergy) + " attack=" + std::to_string(heroAttack) + "/" +
           std::to_string(opponentAttack) + (hintPause > 0 ? " hint" : "");
}
