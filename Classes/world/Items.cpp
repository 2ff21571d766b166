/*
 * Runs the objects of a level that characters can touch. createItemWithSprite builds the node and
 * its look; after that, update tests one character at a time against the object and, by object
 * code, changes the hero's counters, the tile grid or the object itself, and returns what the
 * caller must act on. Traps and launchers run beside this on chains of sprite actions, which meet
 * update through `armed` and the arrow's visibility. A door takes the hero in through update and
 * lets him out through TouchedEnd. Hiding the root node takes an object out of play until refresh.
 */
#include "world/Items.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "services/CollectCode.h"
#include "services/Utils.h"
#include "services/WrapperX.h"
#include "world/Actor.h"
#include "world/DeathCause.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace {

constexpr float kItemScale = 0.66f;
constexpr float kPulseStep = 0.2f;
// While the hero is in a door, blinkLevel moves between 0 and 100 in steps of 30. 255 lies outside
// that range and marks a door at rest.
constexpr int kBlinkTop = 100;
constexpr int kBlinkStep = 30;
constexpr int kDoorClosed = 255;
constexpr float kTrapFrameDelay = 0.15f;
constexpr float kTrapWarning = 0.5f;  // the blink before the spikes move
constexpr int kTrapWarningBlinks = 5;
constexpr float kTrapHold = 4.f;  // up or down between two moves
constexpr float kArrowFrameDelay = 0.15f;
constexpr float kArrowFlight = 0.7f;
constexpr float kArrowReach = 112.f;
constexpr int kDoorExitTiles = 3;
constexpr float kCloakSeconds = 15.f;

struct ArrowLook {
    const char* off;
    const char* on;
    const char* flying;
    eng::Vec2 flight;
};
// By arrowDirection: 0 down, 1 up, 2 right, 3 left.
const ArrowLook kArrowLooks[] = {
    {"Arrow_Down_Off.png", "Arrow_Down_On.png", "Arrow_Down.png", {0.f, -kArrowReach}},
    {"Arrow_Up_Off.png", "Arrow_Up_On.png", "Arrow_Up.png", {0.f, kArrowReach}},
    {"Arrow_Right_Off.png", "Arrow_Right_On.png", "Arrow_Right.png", {kArrowReach, 0.f}},
    {"Arrow_Left_Off.png", "Arrow_Left_On.png", "Arrow_Left.png", {-kArrowReach, 0.f}},
};

const char* const kKeySounds[] = {"tavo_hey2.mp3", "tavo_sweet.mp3", "tavo_whoa.mp3", "tavo_yaaah2.mp3"};

bool isDoor(int code) {
    // This and the two range tests below rely on ObjectCode numbering each group in one unbroken
    // run, with these names at its ends. A code inserted into a run joins the group.
    return code >= ObjectCode::GreenDoor && code <= ObjectCode::HiddenDoor;
}
bool isLauncher(int code) {
    return code >= ObjectCode::ArrowUp && code <= ObjectCode::ArrowDown;
}
bool isHungryDoor(int code) {
    return code >= ObjectCode::HungryDoorBack && code <= ObjectCode::HungryDoorFront;
}
bool isBarrier(int code) {
    return code == ObjectCode::EnergyBarrierOn || code == ObjectCode::EnergyBarrierOff;
}

// The hero's flag for a door's colour; nullptr for an object that is no door.
bool* doorFlag(Actor* hero, int code) {
    switch (code) {
        case ObjectCode::GreenDoor:
            return &hero->inGreenDoor;
        case ObjectCode::BlueDoor:
            return &hero->inBlueDoor;
        case ObjectCode::RedDoor:
            return &hero->inRedDoor;
        case ObjectCode::YellowDoor:
            return &hero->inYellowDoor;
        case ObjectCode::HiddenDoor:
            return &hero->inHiddenDoor;
        default:
            return nullptr;
    }
}

bool inside(const TiledMap* map, int column, int row) {
    // The length of each column is checked on its own, and an empty cell pointer counts as
    // outside, so callers may pass neighbours of an edge cell without testing them first.
    return map && column >= 0 && row >= 0 && column < int(map->grid.size()) &&
           row < int(map->grid[size_t(column)].size()) && map->grid[size_t(column)][size_t(row)] != nullptr;
}

void setKind(TiledMap* map, int column, int row, int tileKind) {
    // Assigning tileKind goes through CellKind, which tells the map, so path searches follow a
    // barrier or door that opens during play.
    if (inside(map, column, row)) map->grid[size_t(column)][size_t(row)]->tileKind = tileKind;
}

// A neighbour outside the grid counts as a wall.
bool wallAt(const TiledMap* map, int column, int row) {
    return !inside(map, column, row) || map->grid[size_t(column)][size_t(row)]->tileKind == TileKind::Wall;
}

eng::Sprite* spriteOf(const std::string& frameName, int code) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) {
        // The object still works (it just has no size and no look); the level goes on.
        eng::log("Items: object %d has no frame \"%s\", using an empty sprite", code, frameName.c_str());
        sprite = eng::Sprite::create();
    }
    return sprite;
}

eng::Animation* framesOf(const std::vector<std::string>& names, float delay, bool restore) {
    eng::Animation* animation = eng::Animation::create();
    for (const std::string& name : names)
        animation->addSpriteFrameWithName(name);
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(restore);
    // The reference taken here belongs to the caller. Hand the result to replace, which stores it
    // without a retain of its own and releases the animation it displaces.
    animation->retain();
    return animation;
}

void replace(eng::Animation*& slot, eng::Animation* animation) {
    if (slot) slot->release();
    slot = animation;
}

void sendCollection(const std::string& id) {
    Utils* utils = Utils::sharedUtils();
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    // The world entry packs two numbers into one: selectedWorld 0 and selectedLevel 5 give 105,
    // and selectedWorld 2 with the same level gives 305.
    const std::map<std::string, std::string> params = {
        {"crystals", std::to_string(wallet)},
        {"costume", std::to_string(utils->costume)},
        {"world", std::to_string((utils->selectedWorld + 1) * 100 + utils->selectedLevel)},
        {"id", id},
    };
    WrapperX::sharedWrapperX()->sendFlurry("Collection", params);
}

}  // namespace

bool Items::heroInDoorOf(const Actor* hero, int code) {
    switch (code) {
        case ObjectCode::GreenDoor:
            return hero->inGreenDoor;
        case ObjectCode::BlueDoor:
            return hero->inBlueDoor;
        case ObjectCode::RedDoor:
            return hero->inRedDoor;
        case ObjectCode::YellowDoor:
            return hero->inYellowDoor;
        case ObjectCode::HiddenDoor:
            return hero->inHiddenDoor;
        default:
            return false;
    }
}

Items::Items() = default;

Items::~Items() {
    // The cycles of traps and launchers call back into this record: they must not outlive it, even when
    // the level layer keeps the sprites a little longer.
    if (mainSprite) mainSprite->stopAllActions();
    if (secondarySprite) {
        secondarySprite->stopAllActions();
        secondarySprite->release();
    }
    // mainSprite is not retained by this record and lives as a child of the root, so its actions
    // have to be stopped before this reference goes.
    if (rootNode) {
        rootNode->stopAllActions();
        rootNode->release();
    }
    replace(mainAnimation, nullptr);
    replace(reverseAnimation, nullptr);
}

// --- Creation and looks ---

void Items::startPulse(eng::Sprite* sprite, float rest) {
    // One round takes 0.8 s: narrow and tall, rest, wide and low, rest. It runs until the sprite's
    // actions are stopped.
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kPulseStep, 0.6f, 0.75f), eng::ScaleTo::create(kPulseStep, rest, rest),
        eng::ScaleTo::create(kPulseStep, 0.75f, 0.6f), eng::ScaleTo::create(kPulseStep, rest, rest))));
}

void Items::createItemWithSprite(const std::string& frameName, const eng::Vec2& at, int code, int tileEdge) {
    routeTouched = false;
    mainShown = true;
    position = at;
    tileSize = tileEdge;
    objectCode = code;
    blinkLevel = kDoorClosed;

    if (rootNode) {  // made twice: the first look goes
        rootNode->stopAllActions();
        rootNode->removeFromParent();
        rootNode->release();
    }
    mainSprite = spriteOf(frameName, code);
    // Launchers are drawn at full size.
    if (!isLauncher(code)) mainSprite->setScale(kItemScale);
    if (code != ObjectCode::ExitDoor && code != ObjectCode::Hole) startPulse(mainSprite, kItemScale);

    // Both looks hang under this one node, so hiding it hides the whole object, and update can
    // tell from its visibility alone that the object has been used up.
    rootNode = eng::Node::create();
    rootNode->retain();
    rootNode->addChild(mainSprite, 1);
    rootNode->setPosition(position);
}

void Items::secondaryItemSprite(const std::string& frameName) {
    if (!rootNode) {
        eng::log("Items: second look \"%s\" before the object was made", frameName.c_str());
        return;
    }
    if (secondarySprite) {
        secondarySprite->removeFromParent();
        secondarySprite->release();
    }
    secondarySprite = spriteOf(frameName, objectCode);
    secondarySprite->retain();
    secondarySprite->setScale(kItemScale);
    if (objectCode != ObjectCode::ExitDoor) startPulse(secondarySprite, 0.7f);
    // The object starts with its main look. SwitchSprite and isOn later show one look and hide the
    // other.
    secondarySprite->setVisible(false);
    rootNode->addChild(secondarySprite, 1);
}

void Items::exitAnim(const std::string& frameName) {
    if (!rootNode) {
        eng::log("Items: exit effect \"%s\" before the object was made", frameName.c_str());
        return;
    }
    if (exitEffect) exitEffect->removeFromParent();
    exitEffect = spriteOf(frameName, objectCode);
    exitEffect->setScale(kItemScale);
    exitEffect->setVisible(false);
    // Order 0 puts the effect behind the two looks, which are added at 1. It is not retained here,
    // so the root's reference is what keeps it alive.
    rootNode->addChild(exitEffect, 0);
}

void Items::setRiper(TiledMap* map, bool blocking) {
    if (objectCode != ObjectCode::Reaper || !map) return;
    const eng::Vec2 tile = getPositionTile();
    const int cx = int(tile.x);
    const int cy = int(tile.y);
    // Five cells in the reaper's own row: standing in column 10 it blocks columns 8 to 12.
    // Unblocking writes Floor into all five, whatever they held before.
    for (int column = cx - 2; column <= cx + 2; ++column)
        setKind(map, column, cy, blocking ? TileKind::Wall : TileKind::Floor);
}

void Items::refresh(TiledMap* map) {
    if (rootNode) rootNode->setVisible(true);
    // Barriers go back to the state their object code names, and their cells with them. Other
    // kinds of object just become visible again.
    resetSwitchState(map);
}

eng::Size Items::getSize() const {
    if (!mainSprite) return eng::Size();
    const eng::Size& size = mainSprite->getContentSize();
    // Uses the fixed scale, not the sprite's current one, so the contact circle does not grow and
    // shrink with the pulse. Launchers get the same factor although they are drawn at full size.
    return eng::Size(size.width * kItemScale, size.height * kItemScale);
}

eng::Vec2 Items::getPosition() const {
    return rootNode ? rootNode->getPosition() : position;
}

eng::Vec2 Items::getPositionTile() const {
    if (tileSize <= 0) return eng::Vec2();
    const eng::Vec2 p = getPosition();
    // The result keeps its fraction, and callers cut it to a cell with int: a node at x = 336 with
    // 32 px tiles gives 10.5, so column 10.
    return eng::Vec2(p.x / float(tileSize), p.y / float(tileSize));
}

bool Items::isIntersectingCircle(const eng::Vec2& c1, const eng::Vec2& c2, float r1, float r2) {
    const float dx = c1.x - c2.x;
    const float dy = c1.y - c2.y;
    // Comparing squares avoids a root. Circles that just touch count as contact: radii 10 and 6 at
    // a distance of 16 give 256 >= 256.
    return (r1 + r2) * (r1 + r2) >= dx * dx + dy * dy;
}

double Items::getDistance(const eng::Vec2& a, const eng::Vec2& b) {
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

int Items::randomValueBetween(int a, int b) {
    if (b <= a) return a;
    const uint32_t r = eng::randomSource().next();
    // The upper bound is left out: (20, 60) yields 20 to 59. The difference is taken in 64 bits
    // because b - a can overflow an int when the two lie far apart.
    return int(int64_t(a) + int64_t(r % uint32_t(int64_t(b) - int64_t(a))));
}

void Items::SwitchSprite() {
    // mainShown is the state, and the two visibilities follow it. Callers can therefore force a
    // look by setting mainShown to its opposite before the call.
    if (mainSprite) mainSprite->setVisible(!mainShown);
    if (secondarySprite) secondarySprite->setVisible(mainShown);
    mainShown = !mainShown;
}

void Items::hideRoot() {
    if (rootNode) rootNode->setVisible(false);
}

// --- Contact ---

float Items::contactRadius(const TiledMap* map) const {
    const eng::Size size = getSize();
    const bool larger =
        objectCode == ObjectCode::Gem || objectCode == ObjectCode::Key || objectCode == ObjectCode::Reaper;
    // Half the scaled side, cut to whole pixels: a 50 by 80 picture scales to 33 by 52.8, giving
    // 16 by the smaller side or 26 by the larger.
    float r =
        std::trunc((larger ? std::max(size.width, size.height) : std::min(size.width, size.height)) / 2.f);
    if (isLauncher(objectCode)) r *= 3.f;
    // The three extra tiles let the hero feed the door from outside the 3 by 3 cells it clears:
    // radius 16 with 32 px tiles becomes 112.
    if (isHungryDoor(objectCode) && map) r += 3.f * float(map->tileSize);
    return r;
}

eng::Vec2 Items::contactPosition() const {
    // A launcher hurts with its flying arrow, wherever that is.
    if (isLauncher(objectCode) && secondarySprite) return secondarySprite->getPosition();
    return getPosition();
}

int Items::hit(Actor* hero, const char* sound, int cause) {
    Utils* utils = Utils::sharedUtils();
    // The bubble is spent in place of the hero's life: no sound is played, no cause is written,
    // and the caller sees an uneventful contact.
    if (utils->bonusBubble) {
        utils->bonusBubble = false;
        hero->bubbleRemove();
        return kNothing;
    }
    utils->playSound(sound);
    utils->deathCause = cause;
    return kHeroKilled;
}

void Items::enterDoor(Actor* hero, bool& doorTutorial) {
    const eng::Vec2 c = hero->getPosition();
    const eng::Vec2 o = getPosition();
    // The hero must stand on the door's open side. For Front he is turned away when his y is above
    // the door's; level with it he may enter. A door with side None lets him in from anywhere.
    switch (entrySide) {
        case DoorSide::Front:
            if (c.y > o.y) return;
            break;
        case DoorSide::Back:
            if (c.y < o.y) return;
            break;
        case DoorSide::Left:
            if (c.x < o.x) return;
            break;
        case DoorSide::Right:
            if (c.x > o.x) return;
            break;
        default:
            break;
    }
    if (objectCode == ObjectCode::GreenDoor || objectCode == ObjectCode::RedDoor) doorTutorial = false;
    Utils::sharedUtils()->playSound("teleport_in.mp3");
    *doorFlag(hero, objectCode) = true;
    hero->TubeHim();
    // The blink starts at the top with the second look showing. Level and look must be set
    // together, as performBlinkTube swaps the looks only at the ends of its range.
    blinkLevel = kBlinkTop;
    SwitchSprite();
    blinkFading = true;
}

void Items::updateDoorLook(const Actor* hero) {
    if (!isDoor(objectCode)) return;
    if (hero->isInTube) {
        // Only the doors of his colour, each once per frame, in its own call.
        if (heroInDoorOf(hero, objectCode)) performBlinkTube();
        return;
    }
    // At rest the main look must show whatever the blink left behind. With mainShown set to false
    // first, the swap lands on the main look, and repeating this in later frames changes nothing.
    blinkLevel = kDoorClosed;
    mainShown = false;
    SwitchSprite();
}

int Items::update(float dt, Actor* character, TiledMap* map, const std::vector<Items*>& allItems) {
    // Callers without a door tutorial get a throwaway flag; everything else is the same.
    bool ignored = true;
    return update(dt, character, map, ignored, allItems);
}

// Called for one character at a time, so state that lasts over several calls sits in the object or
// the character. The tests come in order: a missing character or node, a dying hero, a hidden
// object, then an enemy this object does not react to. Past them, contact picks a branch by object
// code. The return value is kNothing, kHeroKilled or kReaperFight, and acting on it is left to the
// caller.
int Items::update(float /*dt*/, Actor* c, TiledMap* map, bool& doorTutorial,
                  const std::vector<Items*>& allItems) {
    if (!c || !rootNode) return kNothing;
    const bool hero = !c->isEnemy;
    if (hero && c->isDying) return kNothing;
    if (!rootNode->isVisible()) return kNothing;
    if (!hero && !reactsToEnemies()) return kNothing;

    // Only half of the character's radius counts, so the pictures overlap visibly before anything
    // happens.
    const bool contact =
        isIntersectingCircle(c->getPosition(), contactPosition(), c->radius / 2.f, contactRadius(map));
    Utils* utils = Utils::sharedUtils();
    int result = kNothing;
    const char* analyticsId = nullptr;

    if (contact) {
        switch (objectCode) {
            case ObjectCode::Gem:
                if (!hero) break;
                c->gemsCollected += 1;
                c->pendingScore += 100;
                hideRoot();
                utils->collectObject(CollectCode::Gem, 1);
                utils->playSound("gem_pickup.mp3");
                analyticsId = "shop_item_gems";
                break;
            case ObjectCode::Key:
                if (!hero) break;
                c->lastKeySprite = mainSprite;
                c->pendingScore += 500;
                c->keysCollected += 1;
                hideRoot();
                utils->collectObject(CollectCode::Key, 1);
                utils->playSound(kKeySounds[eng::random() % 4]);
                analyticsId = "shop_item_keys";
                break;
            case ObjectCode::ExitDoor:
                if (hero && c->exitOpen) c->reachedExit = true;
                break;
            case ObjectCode::GreenDoor:
            case ObjectCode::BlueDoor:
            case ObjectCode::RedDoor:
            case ObjectCode::YellowDoor:
            case ObjectCode::HiddenDoor:
                if (hero && !c->isInTube) enterDoor(c, doorTutorial);
                break;
            case ObjectCode::Crystal: {
                if (!hero) break;
                c->pendingScore += 1000;
                c->gemsCollected += 1;
                hideRoot();
                // Counted toward the level's crystals only until the level's crystal has been taken once.
                const bool levelCrystalTaken =
                    utils->getSavedWorldLevel(utils->selectedWorld, utils->selectedLevel, "saved_crystals",
                                              0) != 0;
                if (utils->costume == 0 && !levelCrystalTaken) utils->collectObject(CollectCode::Crystal, 1);
                utils->playSound("tavo_ohyeah.mp3");
                analyticsId = "shop_item_crystals";
                break;
            }
            case ObjectCode::EnergySwitch:
                // The switch flips once per touch. The actor is remembered until he steps off,
                // since otherwise it would flip again in each frame he stands there; meanwhile a
                // second actor has no effect.
                if (touchingActor) break;
                touchingActor = c;
                c->madeNoise = true;
                switchStateOn(map);
                // Each barrier is flipped from its own state, so one press opens those that are on
                // and closes those that are off.
                if (map && !map->energyBarrierNodes.empty()) {
                    for (Items* other : allItems)
                        if (other && isBarrier(other->objectCode)) other->switchStateOn(map);
                }
                utils->playSound("energy_switch.mp3");
                analyticsId = "shop_item_energy";
                break;
            case ObjectCode::Sandwich:
                if (!hero) break;
                c->sandwiches += 1;
                hideRoot();
                utils->collectObject(CollectCode::Sandwich, 1);
                utils->playSound("crunch1.mp3");
                analyticsId = "shop_item_sandwitch";
                break;
            case ObjectCode::Skate:
                if (!hero) break;
                utils->collectObject(CollectCode::Skate, 1);
                c->becomeFaster();
                hideRoot();
                utils->playSound("tavo_cool.mp3");
                analyticsId = "shop_item_skate";
                break;
            case ObjectCode::Cloak:
                if (!hero) break;
                c->becomeImmortal(kCloakSeconds);
                hideRoot();
                utils->collectObject(CollectCode::Cloak, 1);
                utils->playSound("tavo_cmon.mp3");
                analyticsId = "shop_item_cloak";
                break;
            case ObjectCode::Rod:
                if (!hero) break;
                c->rodStrike = true;
                hideRoot();
                utils->collectObject(CollectCode::Rod, 1);
                utils->playSound("tavo_cool_sword.mp3");
                analyticsId = "shop_item_rod";
                break;
            case ObjectCode::TrapRising:
            case ObjectCode::TrapLowering:
                // A caught hero is already on his way to death: no second death by the spikes.
                if (hero && !c->isImmortal && !c->isDying && !c->isCaught && armed && !utils->bonusGloves)
                    result = hit(c, "spikes.mp3", DeathCause::Spikes);
                break;
            case ObjectCode::ArrowUp:
            case ObjectCode::ArrowRight:
            case ObjectCode::ArrowLeft:
            case ObjectCode::ArrowDown:
                // `armed` stays true between shots, so it is the arrow's visibility that limits
                // the danger: it shows from ArrowsFire until comeBackToPos hides it.
                if (hero && !c->isImmortal && !c->isDying && !c->isCaught && armed && !utils->bonusGloves &&
                    secondarySprite && secondarySprite->isVisible())
                    result = hit(c, "ouch.mp3", DeathCause::Arrow);
                break;
            case ObjectCode::Gas:
                // Gas and holes have no armed state, and the gloves do not help against them.
                // Immortality does, and hit still lets a bubble take the blow.
                if (hero && !c->isImmortal && !c->isDying) result = hit(c, "tavo_ouch3.mp3", DeathCause::Gas);
                break;
            case ObjectCode::Hole:
                if (hero && !c->isImmortal && !c->isDying) result = hit(c, "fall.mp3", DeathCause::Hole);
                break;
            case ObjectCode::Barrel:
                if (!hero) break;
                // Just out of a barrel, or already inside one: nothing at all this call.
                if (c->leftBarrel || c->isHiding) return kNothing;
                // The sound is skipped while the hero still carries a barrel's serial, so it marks
                // his way in from the open. The serial written below records which barrel holds
                // him.
                if (c->barrelSerial <= 0) utils->playSound("tube_in.mp3");
                c->isSliding = false;
                c->barrelSerial = serial;
                c->HideHim();
                c->rootNode->setPosition(getPosition().x, getPosition().y - 5.f);
                analyticsId = "shop_item_barrel";
                break;
            case ObjectCode::HungryDoorBack:
            case ObjectCode::HungryDoorLeft:
            case ObjectCode::HungryDoorRight:
            case ObjectCode::HungryDoorFront:
                if (!hero || c->sandwiches < 1) break;
                c->sandwiches -= 1;
                // Opening turns the 3 by 3 cells round the door into floor. Hiding the root
                // afterwards makes later updates return early, so one door costs one sandwich.
                setBlock(map, TileKind::Floor);
                hideRoot();
                utils->playSound("tavo_eat3.mp3");
                analyticsId = "shop_item_hungry_door";
                break;
            case ObjectCode::Banana:
                if (!hero || c->isSliding || c->isImmortal || c->isDying) break;
                c->isInOil();
                utils->playSound("slip.mp3");
                analyticsId = "shop_item_banana";
                break;
            case ObjectCode::Reaper:
                // As with the switch, touchingActor makes one touch report one fight. The next is
                // reported only after the hero has left the circle and come back.
                if (!hero || touchingActor || !mainSprite || !mainSprite->isVisible()) break;
                touchingActor = c;
                result = kReaperFight;
                utils->deathCause = DeathCause::Reaper;
                break;
            default:
                break;
        }
    } else if ((objectCode == ObjectCode::EnergySwitch || objectCode == ObjectCode::Reaper) &&
               touchingActor == c) {
        // Only the actor who took the latch can free it. update also runs for characters standing
        // elsewhere, and their lack of contact must not release it.
        touchingActor = nullptr;
    }

    // This comes after the contact branch, so a door entered in this call is already treated as
    // occupied.
    if (hero) updateDoorLook(c);
    if (analyticsId) sendCollection(analyticsId);
    return result;
}

// --- Doors ---

void Items::performBlinkTube() {
    // Brings a resting door's 255 into the blink range. Falling from 100, the level goes 70, 40,
    // 10, then below zero, where it is set to 0 and the looks swap; rising goes 30, 60, 90, then
    // 100 and another swap. The look thus changes on every fourth call, which ties its speed to
    // the frame rate.
    if (blinkLevel > kBlinkTop) blinkLevel = kBlinkTop;
    if (blinkFading) {
        blinkLevel -= kBlinkStep;
        if (blinkLevel <= 0) {
            SwitchSprite();
            blinkLevel = 0;
            blinkFading = false;
        }
    } else {
        blinkLevel += kBlinkStep;
        if (blinkLevel >= kBlinkTop) {
            SwitchSprite();
            blinkLevel = kBlinkTop;
            blinkFading = true;
        }
    }
}

int Items::TouchedEnd(const eng::Vec2& tap, Actor* hero, TiledMap* map) {
    if (!hero || !isDoor(objectCode)) return 0;
    const eng::Size size = getSize();
    // The tap may miss by up to twice the smaller side: for a door 33 px wide, anything closer
    // than 66 px counts.
    if (getDistance(tap, getPosition()) >= 2.0 * std::min(size.width, size.height)) return 0;
    // The colour decides, not the door he went in by: a tap on any door of his colour brings him
    // out at that door.
    if (!hero->isInTube || !heroInDoorOf(hero, objectCode)) return 0;
    Utils::sharedUtils()->playSound("teleport_out.mp3");
    performTubeExit(map, hero);
    // 1 means the tap was used, even when performTubeExit found no way out and left the hero
    // inside.
    return 1;
}

void Items::performTubeExit(TiledMap* map, Actor* hero) {
    blinkLevel = kDoorClosed;
    if (!hero) return;
    const eng::Vec2 tile = getPositionTile();
    const int cx = int(tile.x);
    const int cy = int(tile.y);
    int column = cx;
    int row = cy;
    if (wallAt(map, cx - 1, cy) && wallAt(map, cx + 1, cy)) {  // in a horizontal wall
        // He leaves toward the open side, below by preference: from a door at row 5 he lands on
        // row 2, or on row 8 when the cell below is a wall.
        row = wallAt(map, cx, cy - 1) ? cy + kDoorExitTiles : cy - kDoorExitTiles;
    } else if (wallAt(map, cx, cy - 1) && wallAt(map, cx, cy + 1)) {  // in a vertical wall
        column = wallAt(map, cx - 1, cy) ? cx + kDoorExitTiles : cx - kDoorExitTiles;
    } else {
        return;  // no wall layout to leave by: he stays inside
    }
    // Never put him outside the level: he stays in the door and can try another one.
    if (!inside(map, column, row)) return;
    hero->exitTube(column, row);
}

// --- Traps ---

void Items::TrapAnim(bool startLowering) {
    if (!mainSprite) return;
    // Both directions are built up front because the two legs start each other for as long as the
    // sprite runs actions; startLowering only picks the first leg.
    replace(mainAnimation, framesOf({"trap.png", "trap2.png", "trap3.png"}, kTrapFrameDelay, false));
    replace(reverseAnimation, framesOf({"trap3.png", "trap2.png", "trap.png"}, kTrapFrameDelay, false));
    if (startLowering)
        TrapAnimationDOWN();
    else
        TrapAnimationUP();
}

void Items::TrapAnimationUP() {
    // Stopping all actions also ends the pulse begun in createItemWithSprite. One leg takes 0.5 s
    // of blinking, three frames of 0.15 s and a 4 s hold, 4.95 s in all.
    mainSprite->stopAllActions();
    mainSprite->runAction(eng::Sequence::create(
        eng::Blink::create(kTrapWarning, kTrapWarningBlinks), eng::Animate::create(mainAnimation),
        eng::CallFunc::create([this] { TrapIsUp(); }), eng::DelayTime::create(kTrapHold),
        eng::CallFunc::create([this] { TrapAnimationDOWN(); })));
}

void Items::TrapAnimationDOWN() {
    mainSprite->stopAllActions();
    mainSprite->runAction(eng::Sequence::create(
        eng::Blink::create(kTrapWarning, kTrapWarningBlinks), eng::Animate::create(reverseAnimation),
        eng::CallFunc::create([this] { TrapIsDown(); }), eng::DelayTime::create(kTrapHold),
        eng::CallFunc::create([this] { TrapAnimationUP(); })));
}

void Items::TrapIsUp() {
    // Set once the rising frames have played, so the warning and the rise do no harm. It stays set
    // through the hold, the next warning and the lowering, until TrapIsDown.
    armed = true;
}

void Items::TrapIsDown() {
    armed = false;
}

// --- Arrows ---

void Items::ArrowAnim(int direction, const eng::Vec2& launcherPosition) {
    if (!mainSprite) return;
    if (direction < 0 || direction > 3) {
        eng::log("Items: arrow launcher direction %d unknown, shooting down", direction);
        direction = 0;
    }
    const ArrowLook& look = kArrowLooks[direction];
    if (secondarySprite) {
        secondarySprite->stopAllActions();
        secondarySprite->removeFromParent();
        secondarySprite->release();
    }
    secondarySprite = spriteOf(look.flying, objectCode);
    secondarySprite->retain();
    arrowDirection = direction;
    secondarySprite->setVisible(false);
    // Unlike a second look, the arrow is not put under rootNode. contactPosition compares its
    // position directly with the hero's, so it has to live in the same coordinates as the
    // characters.
    secondarySprite->setPosition(launcherPosition);
    replace(mainAnimation, framesOf({look.off, look.on, look.off, look.on}, kArrowFrameDelay, true));
    ArrowsAnimStart();
}

void Items::ArrowsAnimStart() {
    mainSprite->stopAllActions();
    armed = true;
    // Between 2.0 and 5.9 s in tenths. Together with the 0.6 s of flashing this far exceeds the
    // 0.7 s flight, so the arrow is back before the next shot.
    const float wait = float(randomValueBetween(20, 60)) / 10.f;
    mainSprite->runAction(eng::Sequence::create(
        eng::Animate::create(mainAnimation), eng::CallFunc::create([this] { ArrowsFire(); }),
        eng::DelayTime::create(wait), eng::CallFunc::create([this] { ArrowsAnimStart(); })));
}

void Items::ArrowsFire() {
    if (!secondarySprite) return;
    // The launcher's point is read from the arrow itself, which holds only while the previous
    // flight has ended; a shot fired in mid-flight would move the resting point.
    const eng::Vec2 rest = secondarySprite->getPosition();
    secondarySprite->setVisible(true);
    secondarySprite->runAction(eng::Sequence::create(
        eng::MoveTo::create(kArrowFlight, rest + kArrowLooks[arrowDirection & 3].flight),
        eng::CallFunc::create([this, rest] { comeBackToPos(rest); })));
}

void Items::comeBackToPos(const eng::Vec2& rest) {
    if (!secondarySprite) return;
    secondarySprite->setPosition(rest);
    secondarySprite->setVisible(false);
}

// --- Energy barriers and switches ---

void Items::setBlock(TiledMap* map, int tileKind) const {
    if (!map) return;
    const eng::Vec2 tile = getPositionTile();
    const int cx = int(tile.x);
    const int cy = int(tile.y);
    // The object's cell and its eight neighbours: at (10, 5) these are columns 9 to 11 and rows 4
    // to 6. setKind skips those off the grid.
    for (int column = cx - 1; column <= cx + 1; ++column)
        for (int row = cy - 1; row <= cy + 1; ++row)
            setKind(map, column, row, tileKind);
}

void Items::isOn(bool on, TiledMap* map) {
    switchOn = on;
    if (secondarySprite) secondarySprite->setVisible(!on);
    if (mainSprite) mainSprite->setVisible(on);
    // Only barriers touch the grid. A switch changes its look and its switchOn here and blocks
    // nobody.
    if (isBarrier(objectCode)) setBlock(map, on ? TileKind::Wall : TileKind::Floor);
}

void Items::switchStateOn(TiledMap* map) {
    isOn(!switchOn, map);
}

void Items::resetSwitchState(TiledMap* map) {
    // Switching leaves objectCode alone, so the code still tells how the barrier began, however
    // often it was flipped.
    if (objectCode == ObjectCode::EnergyBarrierOn)
        isOn(true, map);
    else if (objectCode == ObjectCode::EnergyBarrierOff)
        isOn(false, map);
}
