#include "fight/FightScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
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
#include "fight/Bubble.h"
#include "fight/FightOpponent.h"
#include "fight/FightTypes.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "services/BonusActivation.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {

constexpr const char* kTickKey = "addBubble";
constexpr const char* kDrainKey = "animEvent";
constexpr float kHintShownY = 320.0f;
constexpr float kHintHiddenY = -120.0f;
constexpr float kEventSeconds = 4.0f;
constexpr int kHintHoldTicks = 3;
constexpr int kTutorialStageTicks = 10;

// The bubble mix of one fight level: weights (the sword weight counts once per colour), the overlay
// percentages and the most bubbles one tick drops.
struct BubbleMix {
    int sword, leaf, companion, face, rotten, clock, fire, lightning, leaves;
    int protective, hidden;
    int most;
    int total() const {
        return 3 * sword + leaf + companion + face + rotten + clock + fire + lightning + leaves;
    }
};

// Levels 2 to 5 have rows of their own; 0, 1 and anything else take the first.
BubbleMix mixOfLevel(int level) {
    switch (level) {
        case 2:
            return {25, 4, 4, 15, 6, 4, 2, 1, 2, 30, 15, 3};
        case 3:
            return {20, 3, 3, 30, 10, 2, 2, 2, 1, 35, 20, 4};
        case 4:
            return {20, 2, 3, 30, 15, 2, 2, 2, 1, 40, 25, 4};
        case 5:
            return {20, 1, 4, 30, 15, 1, 4, 4, 0, 40, 30, 5};
        default:
            return {25, 5, 5, 10, 5, 5, 2, 2, 2, 30, 10, 2};
    }
}

// The tutorial brings the kinds in stage by stage (ten spawning ticks each), from the first row.
void applyTutorialStage(BubbleMix& mix, int stage) {
    switch (stage) {
        case 0:
        case 1:
        case 2:
            mix.leaf = mix.companion = mix.face = mix.rotten = mix.clock = 0;
            mix.fire = mix.lightning = mix.leaves = 0;
            mix.protective = stage == 1 ? 50 : stage == 2 ? 30 : 0;
            mix.hidden = stage == 2 ? 40 : 0;
            break;
        case 3:
            mix.leaf = mix.companion = mix.face = mix.rotten = mix.clock = mix.leaves = 0;
            mix.fire = mix.lightning = 10;
            break;
        case 4:
            mix.leaf = mix.companion = mix.rotten = mix.clock = mix.leaves = 0;
            mix.face = 10;
            break;
        case 5:
            mix.leaf = mix.companion = mix.rotten = mix.clock = 10;
            mix.face = 0;
            mix.leaves = 5;
            break;
        default:
            break;
    }
}

// The hint of a tutorial stage, "" from stage 6 on.
std::string tutorialHint(int stage) {
    switch (stage) {
        case 0:
            return LocalizedString(
                "0310", "Tap each sword, a sequence of swords of the same color gives you combos!");
        case 1:
            return LocalizedString("0311", "You need to tap twice if there is a protecting bubble around");
        case 2:
            return LocalizedString(
                "0312", "When you tap on a ? you explode what's below, no matter if good or bad for you");
        case 3:
            return LocalizedString("0313", "Fire and Lighting help you with more explosions, but take care!");
        case 4:
            return LocalizedString(
                "0314",
                "Beware of bombs with your opponent face! Do not explode them or your opponent "
                "will attack suddenly!");
        case 5:
            return LocalizedString(
                "0315",
                "Leaves regenerate your energy, rotten leaves help your opponent. Clock gives you "
                "more time.");
        default:
            return "";
    }
}

// Whether a bubble of this kind shows the hint of the stage (stages 1 and 2 go by the overlay instead).
bool isKindExample(int stage, int kind) {
    switch (stage) {
        case 0:
            return BubbleKind::isSword(kind);
        case 3:
            return kind == BubbleKind::Fire || kind == BubbleKind::Lightning;
        case 4:
            return kind == BubbleKind::OpponentFace;
        case 5:
            return kind == BubbleKind::Leaf || kind == BubbleKind::RottenLeaves ||
                   kind == BubbleKind::Clock || kind == BubbleKind::Leaves;
        default:
            return false;
    }
}

// The kind that a draw r in [0, total) names, walking the weights in their fixed order.
int kindOfDraw(const BubbleMix& mix, int r) {
    const std::pair<int, int> order[] = {
        {BubbleKind::SwordRed, mix.sword},      {BubbleKind::SwordGreen, mix.sword},
        {BubbleKind::SwordBlue, mix.sword},     {BubbleKind::Leaf, mix.leaf},
        {BubbleKind::Companion, mix.companion}, {BubbleKind::OpponentFace, mix.face},
        {BubbleKind::RottenLeaves, mix.rotten}, {BubbleKind::Clock, mix.clock},
        {BubbleKind::Fire, mix.fire},           {BubbleKind::Lightning, mix.lightning},
    };
    for (const auto& [kind, weight] : order) {
        if (r < weight) return kind;
        r -= weight;
    }
    return BubbleKind::Leaves;
}

// The picture of an event (frame of the event background) and its analytics event.
const char* eventPicture(int event) {
    switch (event) {
        case FightEvent::AttackOne:
            return "background_attack1.png";
        case FightEvent::AttackTwo:
            return "background_attack2.png";
        case FightEvent::Hit:
            return "background_hit.png";
        case FightEvent::Win:
            return "background_win.png";
        default:
            return "background_lost.png";
    }
}
const char* eventAnalytics(int event) {
    switch (event) {
        case FightEvent::AttackOne:
        case FightEvent::AttackTwo:
            return "FightAttack";
        case FightEvent::Hit:
            return "FightHit";
        case FightEvent::Win:
            return "FightWin";
        default:
            return "FightLost";
    }
}

// A frame of the loaded sheets, or an empty sprite when the frame is missing (the engine logs the name),
// so that the screen is whole even without its pictures.
eng::Sprite* frameSprite(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

// Scales a sprite to the given size in points; an empty sprite keeps its scale.
void scaleTo(eng::Sprite* sprite, float width, float height) {
    const eng::Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0) sprite->setScale(width / size.width, height / size.height);
}

// Breathing forever: a small squash of the height and back, `t` seconds each way.
eng::Action* breathing(float t) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(t, 1.0f, 0.97f), eng::ScaleTo::create(t, 1.0f, 1.0f)));
}

eng::Label* makeLabel(const std::string& text, float fontSize, const eng::Size& area, eng::TextHAlignment h,
                      eng::TextVAlignment v, const eng::Vec2& anchor) {
    eng::Label* label = eng::Label::createWithTTF(text, gameFontFile(), fontSize, area, h, v);
    label->setAnchorPoint(anchor);
    label->setTextColor(eng::Color4B::BLACK);
    return label;
}
void outlineWhite(eng::Label* label) {
    label->setTextColor(eng::Color4B::WHITE);
    label->enableOutline(eng::Color4B::BLACK, 2);
}

std::string opponentSheet(int opponent) {
    return std::string("fight_") + FightOpponent::word(opponent);
}

}  // namespace

eng::Scene* FightScene::scene(int opponent, int world, int level) {
    eng::Scene* scene = eng::Scene::create();
    if (FightScene* layer = FightScene::create()) {
        layer->loadOpponent(opponent, world, level);
        scene->addChild(layer);
    }
    return scene;
}

FightScene* FightScene::create() {
    auto* layer = new (std::nothrow) FightScene();
    if (layer == nullptr) return nullptr;
    return eng::finishCreate(layer, layer->init());
}

bool FightScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float w = win.width;
    const float h = win.height;

    fightOpponent = 0;
    comboCount = 0;
    lastSwordKind = 0;
    bubbleSerial = 0;
    clockSeconds = 120;
    hintPause = 0;
    pendingHint.clear();

    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 0)));

    fightBackground = frameSprite("background_attack2.png");
    fightBackground->setPosition(w / 2, h / 2);
    fightBackground->setScale(w / 960.0f, h / 640.0f);
    addChild(fightBackground);

    // The HUD: two energy bars meeting at the hexagon, the attack bars and the names below them.
    hudWidth = static_cast<int>(w - 136);
    energyBarWidth = hudWidth / 2 - 50;
    attackBarWidth = 179;
    const float mid = static_cast<float>(hudWidth / 2);
    const float energyW = static_cast<float>(energyBarWidth);
    const float attackW = static_cast<float>(attackBarWidth);
    hudLayer = eng::Layer::create();
    hudLayer->setPosition((w - hudWidth) / 2, h - 136 - 10);
    hudLayer->setContentSize(eng::Size(static_cast<float>(hudWidth), 136));

    eng::Sprite* heroFrame = frameSprite("hud_energy_empty.png");
    heroFrame->setAnchorPoint(eng::Vec2(1, 1));
    heroFrame->setPosition(mid - 50, 94);
    scaleTo(heroFrame, energyW, 43);
    hudLayer->addChild(heroFrame);
    eng::Sprite* opponentFrame = frameSprite("hud_energy_empty.png");
    opponentFrame->setAnchorPoint(eng::Vec2(0, 1));
    opponentFrame->setPosition(mid + 50, 94);
    scaleTo(opponentFrame, energyW, 43);
    hudLayer->addChild(opponentFrame);
    eng::Sprite* heroPlate = frameSprite("hud_name_left.png");
    heroPlate->setAnchorPoint(eng::Vec2(1, 1));
    heroPlate->setPosition(mid, 51);
    scaleTo(heroPlate, mid, 40);
    hudLayer->addChild(heroPlate);
    eng::Sprite* opponentPlate = frameSprite("hud_name_right.png");
    opponentPlate->setAnchorPoint(eng::Vec2(0, 1));
    opponentPlate->setPosition(mid, 51);
    scaleTo(opponentPlate, mid, 40);
    hudLayer->addChild(opponentPlate);

    struct BarLayout {
        eng::ClippingRectangleNode** clip;
        eng::Sprite** fill;
        const char* frame;
        eng::Vec2 clipAnchor, clipAt, fillAnchor, fillAt;
        float width, height;
    };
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
        clip->setContentSize(eng::Size(bar.width, bar.height));
        clip->setAnchorPoint(bar.clipAnchor);
        clip->setPosition(bar.clipAt);
        eng::Sprite* fill = frameSprite(bar.frame);
        fill->setAnchorPoint(bar.fillAnchor);
        fill->setPosition(bar.fillAt);
        scaleTo(fill, bar.width, bar.height);
        clip->addChild(fill);
        hudLayer->addChild(clip);
        *bar.clip = clip;
        *bar.fill = fill;
    }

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
    opponentNameLabel = makeLabel(LocalizedString("0302", "Murrvex"), 20, eng::Size(210, 30),
                                  eng::TextHAlignment::RIGHT, eng::TextVAlignment::TOP, eng::Vec2(1, 1));
    outlineWhite(opponentNameLabel);
    opponentNameLabel->setPosition(static_cast<float>(hudWidth - 40), 50);
    hudLayer->addChild(opponentNameLabel);

    // The hexagon between the bars: the clock above "Vs".
    hexagonLayer = eng::Layer::create();
    hexagonLayer->setAnchorPoint(eng::Vec2(0, 0));
    hexagonLayer->setPosition(static_cast<float>((hudWidth - 148) / 2), 0);
    hexagonSprite = frameSprite("hud_hexagon.png");
    hexagonSprite->setPosition(74, 68);
    hexagonLayer->addChild(hexagonSprite);
    clockLabel = makeLabel("2:00", 30, eng::Size(100, 35), eng::TextHAlignment::CENTER,
                           eng::TextVAlignment::CENTER, eng::Vec2(0.5f, 1));
    clockLabel->setPosition(74, 86);
    hexagonLayer->addChild(clockLabel);
    eng::Label* versus =
        makeLabel(LocalizedString("0306", "Vs"), 30, eng::Size(100, 35), eng::TextHAlignment::CENTER,
                  eng::TextVAlignment::CENTER, eng::Vec2(0.5f, 0));
    outlineWhite(versus);
    versus->setPosition(74, 10);
    hexagonLayer->addChild(versus);
    hudLayer->addChild(hexagonLayer);

    // The pause button quits the fight; pressed, it shows the same picture.
    pauseItem = eng::MenuItemSprite::create(frameSprite("pause_button.png"), frameSprite("pause_button.png"),
                                            [this](eng::Ref*) { pauseGame(); });
    pauseItem->setAnchorPoint(eng::Vec2(0, 0));
    pauseItem->setPosition(10, 10);
    pauseItem->setScale(0.4f);
    pauseMenu = eng::Menu::create(pauseItem);
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu);

    // The event picture turns behind everything but the background; wide enough to cover the corners.
    eventLayer = eng::Layer::create();
    eventLayer->setVisible(false);
    addChild(eventLayer);
    eventBackground = frameSprite("background_win.png");
    eventBackground->setPosition(w / 2, h / 2);
    if (eventBackground->getContentSize().width > 0)
        eventBackground->setScale(w * 1.4142f / eventBackground->getContentSize().width);
    eventBackground->runAction(eng::RepeatForever::create(eng::RotateBy::create(4.5f, 360.0f)));
    eventLayer->addChild(eventBackground);

    addChild(hudLayer);

    heroSprite = frameSprite("tavo_idle.png");
    heroSprite->setAnchorPoint(eng::Vec2(0.5f, 0));
    heroSprite->setPosition(200, 10);
    addChild(heroSprite);
    opponentSprite = frameSprite("tavo_idle.png");
    opponentSprite->setAnchorPoint(eng::Vec2(0.5f, 0));
    opponentSprite->setPosition(w - 250, 10);
    addChild(opponentSprite);
    changeAnim(0, FightAnim::Idle);
    changeAnim(1, FightAnim::Idle);

    boltHorizontal = frameSprite("bolt_laser_1.png");
    boltVertical = frameSprite("bolt_laser_2.png");
    boltVertical->setRotation(90);
    comboSprite = frameSprite("combo.png");
    fireExplosion = frameSprite("fire_explosion.png");
    for (eng::Sprite* effect : {boltHorizontal, boltVertical, comboSprite, fireExplosion}) {
        effect->setVisible(false);
        effect->setPosition(w / 2, h / 2);
        addChild(effect);
    }

    hintBalloon = frameSprite("IntroBaloon.png");
    hintBalloon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    hintBalloon->setVisible(false);
    hintBalloon->setPosition(w / 2, kHintHiddenY);
    addChild(hintBalloon, 99999);
    const eng::Size balloon = hintBalloon->getContentSize();
    hintLabel =
        makeLabel("", 22, eng::Size(std::max(0.0f, balloon.width - 160), std::max(0.0f, balloon.height - 20)),
                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER, eng::Vec2(0, 0));
    hintLabel->setPosition(80, 10);
    hintBalloon->addChild(hintLabel);

    setBar(FightBar::HeroEnergy, 100);
    setBar(FightBar::OpponentEnergy, 100);
    setBar(FightBar::HeroAttack, 0);
    setBar(FightBar::OpponentAttack, 0);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    listener->setSwallowTouches(false);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    fightEvent = FightEvent::Play;
    fightRandom = std::make_shared<eng::SeededRandom>(static_cast<uint32_t>(eng::clock().now().seconds));
    schedule([this](float elapsed) { addBubble(elapsed); }, 1.0f, kTickKey);
    return true;
}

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
    std::snprintf(plist, sizeof plist, "fight_%s.plist", word);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, opponentSheet(opponent) + ".png");

    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    char picture[32];
    std::snprintf(picture, sizeof picture, "world%d.png", fightWorld);
    fightBackground->setSpriteFrame(picture);
    scaleTo(fightBackground, win.width, win.height);
    fightBackground->setPosition(win.width / 2, win.height / 2);

    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    WrapperX::sharedWrapperX()->sendFlurry("FightStart", eventParams(wallet));

    const FightOpponent::Name name = FightOpponent::name(opponent);
    if (name.key != nullptr) opponentNameLabel->setString(LocalizedString(name.key, name.english));
    opponentSprite->setSpriteFrame(std::string(word) + "_idle.png");
}

// --- Touches ---

bool FightScene::onTouchBegan(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    if (hintPause == 1) {
        // The hint has held the game long enough: this touch sends it away and lets the bubbles fall again.
        hintBalloon->runAction(
            eng::MoveTo::create(0.1f, eng::Vec2(hintBalloon->getPositionX(), kHintHiddenY)));
        hintPause = 0;
        for (Bubble* bubble : activeBubbles(true))
            bubble->resume();
    }
    return hintPause < 1;
}

void FightScene::onTouchMoved(eng::Touch* /*touch*/, eng::Event* /*event*/) {}

void FightScene::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (hintPause > 0) return;
    const eng::Vec2 location = touch->getLocation();
    // The newest bubble under the finger wins: scanning from the top of the draw order, the first of the
    // highest z-order.
    Bubble* chosen = nullptr;
    const std::vector<eng::Node*>& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* bubble = dynamic_cast<Bubble*>(*it);
        if (bubble == nullptr || !bubble->active || !bubble->isVisible() || !bubble->isInside(location))
            continue;
        if (chosen == nullptr || bubble->getLocalZOrder() > chosen->getLocalZOrder()) chosen = bubble;
    }
    if (chosen != nullptr) bubbleTouched(chosen);
}

// --- The tick ---

void FightScene::addBubble(float /*elapsed*/) {
    if (hintPause > 0) {
        // A hint holds the game: the falling bubbles stop where they are and the clock stands still.
        for (Bubble* bubble : activeBubbles(false))
            bubble->pause();
        hintPause = std::max(hintPause - 1, 1);
        return;
    }

    --clockSeconds;
    if (clockSeconds < 0) {
        if (!FightEvent::isEnd(fightEvent)) changeEvent(FightEvent::Lost);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", clockSeconds / 60, clockSeconds % 60);
        clockLabel->setString(text);
    }
    if (fightEvent != FightEvent::Play) return;

    BubbleMix mix = mixOfLevel(fightLevel);
    int count = 1 + randomInt(mix.most);
    const bool tutorial = fightLevel == 0;
    const int stage = tutorialTicks / kTutorialStageTicks;
    if (tutorial) {
        count = 1;
        applyTutorialStage(mix, stage);
        pendingHint = tutorialHint(stage);
        ++tutorialTicks;
    }
    const int total = mix.total();
    const eng::Size area = getContentSize();

    for (int i = 0; i < count; ++i) {
        const int kind = kindOfDraw(mix, randomInt(total));
        bool example = tutorial && isKindExample(stage, kind);
        // The example of a new kind is never covered, so the player sees what the hint is about.
        if (example && !BubbleKind::isSword(kind)) mix.hidden = 0;
        const int p = randomInt(100);
        const bool protective = p < mix.protective;
        const bool hidden = !protective && p < mix.protective + mix.hidden;
        Bubble* bubble = Bubble::createBubble(kind, protective, hidden, fightOpponent);
        if (bubble == nullptr) continue;
        if (tutorial && ((stage == 1 && protective) || (stage == 2 && hidden))) example = true;

        const eng::Size size = bubble->getBoundingBox().size;
        const int half = static_cast<int>(size.width / 2);
        const int right = static_cast<int>(area.width - size.width / 2);
        const float x = static_cast<float>(half + randomInt(right - half));
        bubble->setPosition(x, area.height + size.height / 2);
        ++bubbleSerial;
        addChild(bubble, bubbleSerial);

        const float fall = static_cast<float>(4 + randomInt(3));
        bubble->runAction(eng::Sequence::create(eng::MoveTo::create(fall, eng::Vec2(x, -size.height / 2)),
                                                eng::RemoveSelf::create(),
                                                eng::CallFunc::create([this, bubble] {
                                                    // A bubble popped in the last moments of its fall has had
                                                    // its tap: it is no miss too.
                                                    if (bubble->active) bubbleOut(bubble);
                                                })));

        if (!pendingHint.empty() && example && lastHintStage < stage) {
            lastHintStage = stage;
            hintLabel->setString(pendingHint);
            hintBalloon->setVisible(true);
            hintBalloon->stopAllActions();
            hintBalloon->runAction(
                eng::MoveTo::create(0.1f, eng::Vec2(hintBalloon->getPositionX(), kHintShownY)));
            hintPause = kHintHoldTicks;
        }
    }
}

// --- Rules ---

void FightScene::bubbleTouched(Bubble* bubble) {
    if (fightEvent != FightEvent::Play || bubble == nullptr || bubble->getParent() != this) return;
    Utils* utils = Utils::sharedUtils();
    if (bubble->hasHide()) {
        // The cover bursts, and then the bubble counts as tapped, whatever it turns out to be.
        eng::RefPtr<Bubble> kept(bubble);
        bubble->removeHide(eng::CallFunc::create([this, kept] { bubbleTouched(kept.get()); }));
        return;
    }
    if (bubble->hasOver()) {
        bubble->removeOver();
        utils->playSound("drop.mp3");
        return;
    }
    // Its effect applies once, even when its tap mark is missing.
    if (!bubble->active) return;
    bubble->fadeOut();

    const int kind = bubble->kind;
    const eng::Vec2 at = bubble->getPosition();
    switch (kind) {
        case BubbleKind::OpponentFace:
            utils->playSound("boom_sword.mp3");
            heartPulse();
            if (checkBar(FightBar::HeroEnergy, -25) > 0) {
                changeEvent(FightEvent::Hit);
                changeAnim(0, FightAnim::LongHit);
                changeAnim(1, FightAnim::LongAttack1 + randomInt(2));
            } else {
                changeEvent(FightEvent::Lost);
                changeAnim(0, FightAnim::Lost);
                changeAnim(1, FightAnim::Win);
            }
            break;
        case BubbleKind::Leaf:
            utils->playSound("tavo_yaaah2.mp3");
            incBar(FightBar::HeroEnergy, 5);
            break;
        case BubbleKind::Leaves:
            utils->playSound("laugh_hit.mp3");
            incBar(FightBar::HeroEnergy, 15);
            break;
        case BubbleKind::RottenLeaves:
            utils->playSound("ouch.mp3");
            incBar(FightBar::OpponentEnergy, 10);
            break;
        case BubbleKind::Clock:
            utils->playSound("clock.mp3");
            clockSeconds += 10;  // the label follows at the next tick
            break;
        case BubbleKind::Companion:
            utils->playSound("brum_ahaha.mp3");
            setBar(FightBar::OpponentAttack, 0);
            break;
        case BubbleKind::Fire: {
            utils->playSound("fire.mp3");
            fireExplosion->stopAllActions();
            fireExplosion->setPosition(at);
            fireExplosion->setOpacity(255);
            fireExplosion->setVisible(true);
            fireExplosion->setScale(0.1f);
            fireExplosion->runAction(eng::Sequence::create(
                eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.5f), eng::RotateBy::create(0.5f, 300.0f)),
                eng::FadeOut::create(0.2f), eng::ToggleVisibility::create(), eng::FadeIn::create(0.01f)));
            for (Bubble* other : activeBubbles(true)) {
                if (other->kind == BubbleKind::Fire || other->kind == BubbleKind::Lightning) continue;
                const eng::Vec2 d = other->getPosition() - at;
                if (d.x * d.x + d.y * d.y < 102400.0f) chainTouch(other, 0.1f);
            }
            break;
        }
        case BubbleKind::Lightning: {
            utils->playSound("laser.mp3");
            for (eng::Sprite* bolt : {boltHorizontal, boltVertical}) {
                bolt->stopAllActions();
                bolt->setPosition(at);
                bolt->setVisible(true);
                bolt->setScale(1.0f, 1.0f);
                bolt->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 20.0f, 1.0f),
                                                      eng::ToggleVisibility::create()));
            }
            for (Bubble* other : activeBubbles(true)) {
                if (other->kind == BubbleKind::Fire || other->kind == BubbleKind::Lightning) continue;
                const float dx = std::abs(other->getPositionX() - at.x);
                const float dy = std::abs(other->getPositionY() - at.y);
                // Farther along the beam pops later.
                if (dx < 100 || dy < 100) chainTouch(other, std::max(dx, dy) / 640.0f * 0.1f);
            }
            break;
        }
        case BubbleKind::SwordGreen:
        case BubbleKind::SwordRed:
        case BubbleKind::SwordBlue: {
            const int sound = randomInt(3);
            utils->playSound(sound == 0   ? "sword_hit.mp3"
                             : sound == 1 ? "tavo_sword_attack_broke.mp3"
                                          : "fight.mp3");
            if (kind == lastSwordKind) {
                ++comboCount;
                comboSprite->stopAllActions();
                comboSprite->setPosition(at);
                comboSprite->setVisible(true);
                comboSprite->setScale(0.1f);
                comboSprite->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.0f),
                                                             eng::DelayTime::create(0.2f),
                                                             eng::ToggleVisibility::create()));
            } else {
                comboCount = 1;
            }
            heartPulse();
            if (incBar(FightBar::HeroAttack, 5 * comboCount) < 100) {
                changeAnim(0, FightAnim::Attack1 + randomInt(2));
                changeAnim(1, FightAnim::Hit);
            } else {
                setBar(FightBar::HeroAttack, 0);
                if (checkBar(FightBar::OpponentEnergy, -25) > 0) {
                    changeEvent(FightEvent::AttackOne + randomInt(2));
                    changeAnim(0, FightAnim::LongAttack1 + randomInt(2));
                    changeAnim(1, FightAnim::LongHit);
                } else {
                    changeEvent(FightEvent::Win);
                    changeAnim(0, FightAnim::Win);
                    changeAnim(1, FightAnim::Lost);
                }
            }
            lastSwordKind = kind;
            break;
        }
        default:
            break;
    }
}

void FightScene::bubbleOut(Bubble* bubble) {
    if (fightEvent != FightEvent::Play || bubble == nullptr) return;
    switch (bubble->kind) {
        case BubbleKind::OpponentFace:
        case BubbleKind::Companion:
        case BubbleKind::Leaf:
        case BubbleKind::Leaves:
            return;  // harmless to miss
        default:
            break;
    }
    heartPulse();
    if (incBar(FightBar::OpponentAttack, 10) < 100) {
        Utils::sharedUtils()->playSound(randomInt(3) == 1 ? "tavo_ouch4.mp3" : "tavo_uha.mp3");
        changeAnim(0, FightAnim::Hit);
        changeAnim(1, FightAnim::Attack1 + randomInt(2));
        return;
    }
    setBar(FightBar::OpponentAttack, 0);
    if (checkBar(FightBar::HeroEnergy, -25) <= 0) {
        changeEvent(FightEvent::Lost);
        changeAnim(0, FightAnim::Lost);
        changeAnim(1, FightAnim::Win);
    } else {
        changeEvent(FightEvent::Hit);
        changeAnim(0, FightAnim::LongHit);
        changeAnim(1, FightAnim::LongAttack1 + randomInt(2));
    }
}

std::vector<Bubble*> FightScene::activeBubbles(bool visibleOnly) const {
    std::vector<Bubble*> found;
    for (eng::Node* child : getChildren()) {
        auto* bubble = dynamic_cast<Bubble*>(child);
        if (bubble != nullptr && bubble->active && (!visibleOnly || bubble->isVisible()))
            found.push_back(bubble);
    }
    return found;
}

void FightScene::chainTouch(Bubble* bubble, float delay) {
    // The pending pop keeps its bubble alive; by the time it runs the bubble may have fallen out, popped or
    // been cleared, and then only the last two still find it here.
    eng::RefPtr<Bubble> kept(bubble);
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this, kept] {
                                        if (kept->getParent() == this) bubbleTouched(kept.get());
                                    })));
}

// --- Bars, events, animations ---

int FightScene::checkBar(int bar, int delta) const {
    int value = 0;
    switch (bar) {
        case FightBar::HeroEnergy:
            value = heroEnergy;
            break;
        case FightBar::OpponentEnergy:
            value = opponentEnergy;
            break;
        case FightBar::HeroAttack:
            value = heroAttack;
            break;
        case FightBar::OpponentAttack:
            value = opponentAttack;
            break;
        default:
            return 0;
    }
    return std::clamp(value + delta, 0, 100);
}

int FightScene::incBar(int bar, int delta) {
    switch (bar) {
        case FightBar::HeroEnergy:
            return setBar(bar, heroEnergy + delta);
        case FightBar::OpponentEnergy:
            return setBar(bar, opponentEnergy + delta);
        case FightBar::HeroAttack:
            return setBar(bar, heroAttack + delta);
        case FightBar::OpponentAttack:
            return setBar(bar, opponentAttack + delta);
        default:
            return 0;
    }
}

int FightScene::setBar(int bar, int value) {
    const int v = std::clamp(value, 0, 100);
    const float f = static_cast<float>(v) / 100.0f;
    const float mid = static_cast<float>(hudWidth / 2);
    const float energyW = static_cast<float>(energyBarWidth);
    const float attackW = static_cast<float>(attackBarWidth);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%d%%", v);
    // Each bar stays against the middle of the HUD and loses (1 - f) of its length at its outer end; the
    // fill picture moves with its clipping node.
    switch (bar) {
        case FightBar::HeroEnergy:
            heroEnergy = v;
            heroEnergyClip->setClippingRegion(eng::Rect(0, 0, energyW * f, 43));
            heroEnergyClip->setPosition(mid - 50 + (1 - f) * energyW, 94);
            break;
        case FightBar::OpponentEnergy:
            opponentEnergy = v;
            opponentEnergyClip->setClippingRegion(eng::Rect((1 - f) * energyW, 0, energyW * f, 43));
            opponentEnergyClip->setPosition(mid + 50 - (1 - f) * energyW, 94);
            break;
        case FightBar::HeroAttack:
            heroAttack = v;
            heroAttackClip->setClippingRegion(eng::Rect(0, 0, attackW * f, 27));
            heroAttackClip->setPosition(mid - 37 + (1 - f) * attackW, 47);
            heroAttackLabel->setString(percent);
            break;
        case FightBar::OpponentAttack:
            opponentAttack = v;
            opponentAttackClip->setClippingRegion(eng::Rect((1 - f) * attackW, 0, attackW * f, 27));
            opponentAttackClip->setPosition(mid + 37 - (1 - f) * attackW, 47);
            opponentAttackLabel->setString(percent);
            break;
        default:
            return 0;
    }
    return value;
}

void FightScene::changeEvent(int event) {
    // Once the fight is won or lost nothing else is entered: not the clock's loss, not a pending return.
    if (FightEvent::isEnd(fightEvent)) return;
    if (event < FightEvent::Play || event > FightEvent::Lost) {
        eng::log("FightScene: unknown event %d ignored", event);
        return;
    }
    Utils* utils = Utils::sharedUtils();
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    fightEvent = event;

    // The bubbles go at once: their falls, pops and uncoverings stop, and none of them counts as missed.
    for (eng::Node* child : std::vector<eng::Node*>(getChildren())) {
        if (dynamic_cast<Bubble*>(child) != nullptr) removeChild(child, true);
    }

    switch (event) {
        case FightEvent::Play:
            heroAttackClip->setVisible(true);
            opponentAttackClip->setVisible(true);
            setBar(FightBar::HeroAttack, 0);
            setBar(FightBar::OpponentAttack, 0);
            unschedule(kDrainKey);
            break;
        case FightEvent::AttackOne:
        case FightEvent::AttackTwo:
        case FightEvent::Win:
            if (event == FightEvent::Win) utils->stopMusic();
            utils->playSound(event == FightEvent::Win ? "tavo_got_you_now.mp3" : "tavo_yaaah2.mp3");
            heroEnergyTarget = heroEnergy;
            opponentEnergyTarget = checkBar(FightBar::OpponentEnergy, -25);
            setBar(FightBar::HeroAttack, 100);
            break;
        default:  // Hit, Lost: the opponent strikes
            if (event == FightEvent::Lost) utils->stopMusic();
            utils->playSound(FightOpponent::sound(fightOpponent));
            heroEnergyTarget = checkBar(FightBar::HeroEnergy, -25);
            opponentEnergyTarget = opponentEnergy;
            setBar(FightBar::OpponentAttack, 100);
            break;
    }

    hintBalloon->stopAllActions();
    hintBalloon->runAction(eng::MoveTo::create(0.1f, eng::Vec2(hintBalloon->getPositionX(), kHintHiddenY)));
    for (eng::Sprite* effect : {comboSprite, boltHorizontal, boltVertical, fireExplosion}) {
        effect->stopAllActions();
        effect->setVisible(false);
    }
    comboCount = 0;
    lastSwordKind = 0;

    if (event == FightEvent::Play) {
        eventLayer->setVisible(false);
        return;
    }

    eventBackground->setSpriteFrame(eventPicture(event));
    std::map<std::string, std::string> params = eventParams(wallet);
    params["energy1"] = std::to_string(heroEnergy);
    params["energy2"] = std::to_string(opponentEnergy);
    params["attack1"] = std::to_string(heroAttack);
    params["attack2"] = std::to_string(opponentAttack);
    params["time"] = std::to_string(clockSeconds);
    WrapperX::sharedWrapperX()->sendFlurry(eventAnalytics(event), params);
    eventLayer->setVisible(true);
    // Scheduling the drain again while it runs only keeps it running.
    schedule([this](float elapsed) { animEvent(elapsed); }, 0.1f, kDrainKey);
    eventBackground->runAction(
        eng::Sequence::create(eng::DelayTime::create(kEventSeconds), eng::CallFunc::create([this, event] {
                                  if (event == FightEvent::Win)
                                      closeFight(true);
                                  else if (event == FightEvent::Lost)
                                      closeFight(false);
                                  else
                                      changeEvent(FightEvent::Play);
                              })));
}

void FightScene::animEvent(float /*elapsed*/) {
    // The struck side drains a point per tick down to its target while the striker's full bar blinks; a
    // target of 0 keeps the blinking going until the fight closes.
    if (checkBar(FightBar::HeroEnergy, -1) >= heroEnergyTarget) {
        incBar(FightBar::HeroEnergy, -1);
        opponentAttackClip->setVisible(!opponentAttackClip->isVisible());
    }
    if (checkBar(FightBar::OpponentEnergy, -1) >= opponentEnergyTarget) {
        incBar(FightBar::OpponentEnergy, -1);
        heroAttackClip->setVisible(!heroAttackClip->isVisible());
    }
}

void FightScene::changeAnim(int who, int code) {
    eng::Sprite* sprite = who == 0 ? heroSprite : opponentSprite;
    sprite->stopAllActions();
    const char* suffix = nullptr;
    float seconds = 0;
    switch (code) {
        case FightAnim::Attack1:
        case FightAnim::LongAttack1:
            suffix = "_attack1.png";
            seconds = code == FightAnim::Attack1 ? 0.5f : 4.0f;
            break;
        case FightAnim::Attack2:
        case FightAnim::LongAttack2:
            suffix = "_attack2.png";
            seconds = code == FightAnim::Attack2 ? 0.5f : 4.0f;
            break;
        case FightAnim::Hit:
        case FightAnim::LongHit:
            suffix = "_hit.png";
            seconds = code == FightAnim::Hit ? 0.5f : 4.0f;
            break;
        case FightAnim::Win:
            suffix = "_win.png";
            seconds = 4.0f;
            break;
        case FightAnim::Lost:
            suffix = "_lost.png";
            seconds = 4.0f;
            break;
        default:
            if (code != FightAnim::Idle)
                eng::log("FightScene: unknown animation %d, breathing instead", code);
            sprite->runAction(breathing(who == 0 ? 0.5f : 0.7f));
            return;
    }
    const std::string prefix =
        who == 0 ? std::string("tavo") : std::string(FightOpponent::word(fightOpponent));
    eng::Animation* animation = eng::Animation::create();
    animation->addSpriteFrameWithName(prefix + suffix);
    animation->addSpriteFrameWithName(prefix + "_idle.png");
    animation->setDelayPerUnit(seconds);
    // Without its pictures the reaction still takes its time before the breathing comes back.
    eng::FiniteTimeAction* reaction =
        animation->getFrames().size() == 2
            ? static_cast<eng::FiniteTimeAction*>(eng::Animate::create(animation))
            : eng::DelayTime::create(2 * seconds);
    sprite->runAction(eng::Sequence::create(
        reaction, eng::CallFunc::create([this, who] { changeAnim(who, FightAnim::Idle); })));
}

void FightScene::heartPulse() {
    hexagonLayer->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.1f, 1.0f),
                                                  eng::ScaleTo::create(0.1f, 1.0f, 1.1f),
                                                  eng::ScaleTo::create(0.1f, 1.0f, 1.0f)));
}

// --- The ways out ---

void FightScene::closeFight(bool won) {
    if (fightClosed || handedOver) return;
    fightClosed = true;
    Utils* utils = Utils::sharedUtils();
    if (fightOpponent != 0) WrapperX::sharedWrapperX()->showInterstitial();
    utils->fightWon = won;
    utils->fightFinished = true;
    utils->playSound("teleport_out.mp3");
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName(opponentSheet(fightOpponent) + ".png");

    if (fightOpponent == 0) {
        // Back to the level below, which starts its own world's track again through this call.
        handedOver = true;
        eng::Director::getInstance()->popScene();
        utils->playWorldMusic(fightWorld);
        return;
    }
    if (won) utils->setSavedWorld(fightWorld - 1, "saved_boos_defeated", 1);
    const std::vector<CatalogEntry> entries = utils->getActivatedAchivements();
    if (!entries.empty()) {
        trophyPopup = BonusActivation::createBonusActivation(ActivationKind::Trophies,
                                                             LocalizedString("0500", "TROPHY ROOM"));
        if (trophyPopup != nullptr) {
            addChild(trophyPopup);
            trophyPopup->startActivation(entries, [this, won] { nextFight(won); });
            return;
        }
    }
    nextFight(won);
}

void FightScene::nextFight(bool won) {
    if (handedOver) return;
    handedOver = true;
    if (trophyPopup != nullptr) {
        trophyPopup->removeFromParent();
        trophyPopup = nullptr;
    }
    Utils* utils = Utils::sharedUtils();
    eng::Scene* next = nullptr;
    if (won) {
        // The story that follows this world's boss.
        utils->setSavedWorld(2 * fightWorld, "saved_sequence_seen", 1);
        next = IntroScene::scene(2 * fightWorld);
    } else {
        next = LevelSelectionScene::scene();
    }
    eng::Director::getInstance()->replaceScene(next);
    utils->playMusic("level_selection.mp3", true);
}

void FightScene::pauseGame() {
    if (handedOver) return;
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    handedOver = true;
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    std::map<std::string, std::string> params = eventParams(wallet);
    params["energy1"] = std::to_string(heroEnergy);
    params["energy2"] = std::to_string(opponentEnergy);
    params["time"] = std::to_string(clockSeconds);
    WrapperX::sharedWrapperX()->sendFlurry("FightQuit", params);
    utils->playSound("teleport_out.mp3");
    utils->fightWon = false;
    utils->fightFinished = true;
    if (fightOpponent != 0) {
        eng::Director::getInstance()->replaceScene(LevelSelectionScene::scene());
        utils->playMusic("level_selection.mp3", true);
    } else {
        utils->playWorldMusic(fightWorld);
        eng::Director::getInstance()->popScene();
    }
}

std::map<std::string, std::string> FightScene::eventParams(int wallet) const {
    return {{"crystals", std::to_string(wallet)},
            {"costume", std::to_string(Utils::sharedUtils()->costume)},
            {"opponent", std::to_string(fightOpponent)},
            {"world", std::to_string(fightWorld)},
            {"level", std::to_string(fightLevel)}};
}

int FightScene::randomInt(int n) {
    if (n < 1 || !fightRandom) return 0;
    return static_cast<int>(fightRandom->next() & 0x7fffffffu) % n;
}

std::string FightScene::describe() const {
    return "FightScene opponent=" + std::to_string(fightOpponent) + " world=" + std::to_string(fightWorld) +
           " level=" + std::to_string(fightLevel) + " event=" + std::to_string(fightEvent) +
           " clock=" + std::to_string(clockSeconds) + " energy=" + std::to_string(heroEnergy) + "/" +
           std::to_string(opponentEnergy) + " attack=" + std::to_string(heroAttack) + "/" +
           std::to_string(opponentAttack) + (hintPause > 0 ? " hint" : "");
}
