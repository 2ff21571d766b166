/*
 * Moves and animates one figure of the level, the hero or an enemy. Each frame update runs the
 * timers, lets the brain act, walks one step toward targetPoint and then picks the body animation
 * from the direction actually moved. On reaching the target, the hero takes the next segment of
 * routeQueue, while an enemy takes the next cell of astarPath or a linked waypoint. A catch marks
 * both sides as caught and leaves the rest to delayed calls on their root nodes, which is why
 * resets stop those actions first. createActor has to run before the stun stars are loaded, and
 * refresh returns a built actor to its starting state.
 */
#include "world/Actor.h"

#include <cmath>
#include <cstdint>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "services/Utils.h"
#include "world/Ai.h"
#include "world/AstarNode.h"
#include "world/ConeView.h"
#include "world/DeathCause.h"
#include "world/EnemyKind.h"
#include "world/FireTrail.h"
#include "world/PngPath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace {

constexpr float kSpriteScale = 0.66f;
constexpr float kSkateSeconds = 12.f;
// Applied once per frame and not scaled by dt, so the blinking is faster at a higher frame rate.
constexpr int kBlinkStep = 30;
constexpr float kSphereFactor = 0.8f;
constexpr float kCrouchSeconds = 0.2f;
constexpr int kLeapSteps = 12;
constexpr float kCatchDelay = 4.f;
constexpr float kLandingStun = 5.f;
constexpr float kSlideDrop = 30.f;
constexpr float kSlideFloor = 30.f;
constexpr float kSlideDropEvery = 0.01f;
constexpr float kFrameDelay = 0.1f;
constexpr float kSlidingFrameDelay = 10.f;  // the body holds one frame while sliding
// Just under half a sector. Together with the rounding in directionOf it makes sectors that begin
// 0.1 degrees before each multiple of 45: 179.95 becomes 157.55, and 157.55 / 45 + 0.5 is 4.001,
// still direction 4. An angle a hair too small from float rounding thus keeps its direction.
constexpr float kWaypointSectorShift = 22.4f;

// A sprite of the frame, or an empty one when the atlas lacks it (the engine has logged the miss).
eng::Sprite* spriteOf(const std::string& frame) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frame);
    return s ? s : eng::Sprite::create();
}

// Index 0 to 7 of a compass angle, each sector 45 degrees wide and centred on its direction.
int directionOf(float degrees) {
    const int k = int(degrees / 45.f + 0.5f);
    // Angles from 337.5 up round to 8, which is direction 0 again: 350 / 45 + 0.5 is 8.28, cut to
    // 8. The cut goes toward zero, so the angle must not be negative.
    return k >= 8 ? 0 : k;
}

}  // namespace

Actor::Actor() = default;

Actor::~Actor() {
    Actor::onDestroy();
    // onDestroy drops the looks but leaves the pool alone, because createActor also calls it to
    // rebuild an actor that goes on living. The segments are therefore deleted separately here.
    for (PngPath* segment : routePool)
        delete segment;
    routePool.clear();
}

// ---------------------------------------------------------------- building

void Actor::createActor(const std::string& bodyFrame, const std::string& shadowFrame, float contactRadius) {
    if (rootNode) {  // built once; a second call starts the looks afresh
        eng::log("actor built twice; the old look is dropped");
        Actor::onDestroy();
    }
    bodySprite = spriteOf(bodyFrame);
    // The actor holds its own reference next to the parent's, matched by the release in onDestroy.
    // hitSprite is not retained and lives only as long as the root node keeps it.
    bodySprite->retain();
    bodySprite->setScale(kSpriteScale);
    rootNode = eng::Node::create();
    rootNode->retain();
    if (!shadowFrame.empty()) {
        shadowSprite = spriteOf(shadowFrame);
        shadowSprite->retain();
        shadowSprite->setScale(kSpriteScale);
        shadowSprite->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        shadowSprite->setPosition(eng::Vec2(0.f, 5.f));
        shadowSprite->setVisible(false);
        // Attached before the body so that the body is drawn over it.
        rootNode->addChild(shadowSprite);
    }
    // The anchor is the middle of the lower edge, so squeezing the body's height before a leap
    // lowers its top while its feet stay in place.
    bodySprite->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    bodySprite->setPosition(eng::Vec2(0.f, -8.f));
    rootNode->addChild(bodySprite);
    radius = contactRadius;
}

std::vector<std::string> Actor::animationFrameNames(const std::string& prefix, int first, int end,
                                                    bool zeroPadding) {
    std::vector<std::string> names;
    // An animation of one unnumbered picture. Otherwise end is excluded: 8 to 11 with padding
    // gives 08, 09 and 10, and 1 to 3 without padding gives 1 four times and then 2. An empty
    // range gives no names.
    if (first == -1) {
        names.push_back(prefix + ".png");
        return names;
    }
    for (int n = first; n < end; ++n) {
        const std::string number = (zeroPadding && n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
        const std::string name = prefix + number + ".png";
        // Plain numbers are the peeping eyes: their first drawing holds for four frames.
        const int copies = !zeroPadding && n == 1 ? 4 : 1;
        for (int i = 0; i < copies; ++i)
            names.push_back(name);
    }
    return names;
}

namespace {

eng::Animation* buildAnimation(const std::vector<std::string>& names, int loops, float delay, bool restore) {
    eng::Animation* a = eng::Animation::create();
    for (const std::string& name : names)
        a->addSpriteFrameWithName(name);
    a->setDelayPerUnit(delay);
    // A negative count means endless play and has to be caught before the cast to unsigned.
    a->setLoops(loops < 0 ? eng::Animation::kLoopForever : unsigned(loops));
    a->setRestoreOriginalFrame(restore);
    return a;
}

}  // namespace

void Actor::LoadAnim(const std::string& prefix, int loops, float delay, bool restore, int first, int end,
                     int id, const std::string& sound, bool zeroPadding) {
    setAnimation(buildAnimation(animationFrameNames(prefix, first, end, zeroPadding), loops, delay, restore),
                 id, sound);
}

void Actor::LoadHitAnim(const std::string& frameName, const std::string& prefix, int loops, float delay,
                        bool restore, int first, int end, int /*id*/, const std::string& /*sound*/,
                        bool zeroPadding) {
    if (!rootNode) {
        eng::log("stun stars asked for before the actor was built");
        return;
    }
    // The root node owns the old stars, so detaching them is enough to let them go before the
    // pointer is replaced.
    if (hitSprite) hitSprite->removeFromParent();
    hitSprite = spriteOf(frameName);
    hitSprite->setPosition(eng::Vec2(0.f, 30.f));
    hitSprite->setVisible(false);
    rootNode->addChild(hitSprite);
    // There is no single-frame form: -1 gives no frame at all.
    std::vector<std::string> names;
    if (first >= 0) names = animationFrameNames(prefix, first, end, zeroPadding);
    eng::Animation* a = buildAnimation(names, loops, delay, restore);
    // The new animation is autoreleased and needs this reference to outlast the frame; the
    // previous one gives its reference back below.
    a->retain();
    if (hitAnimation) hitAnimation->release();
    hitAnimation = a;
}

void Actor::setAnimation(eng::Animation* animation, int id, const std::string& sound) {
    if (!animation) return;
    // Retained before the old entry is released, so that storing the same animation again under
    // its own id cannot destroy it in between. A null animation has already returned and leaves
    // the stored animation and sound as they were.
    animation->retain();
    auto it = animations.find(id);
    if (it != animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        animations[id] = animation;
    }
    animationSounds[id] = sound;
}

void Actor::setCurrentMap(TiledMap* map) {
    currentMap = map;
}

eng::FiniteTimeAction* Actor::animate(int id, int loops, float delay) {
    auto it = animations.find(id);
    if (it == animations.end()) {
        eng::log("actor of kind %d has no animation %d", enemyKind, id);
        return nullptr;
    }
    // Delay and loop count are written into the stored animation itself and stay there for the
    // next user of this id. This is why update sets both again before it plays a walking
    // animation.
    it->second->setDelayPerUnit(delay);
    it->second->setLoops(loops < 0 ? eng::Animation::kLoopForever : unsigned(loops));
    return eng::Animate::create(it->second);
}

void Actor::Pause() {
    if (bodySprite) bodySprite->pause();
    if (rootNode) rootNode->pause();
}

void Actor::Resume() {
    if (bodySprite) bodySprite->resume();
    if (rootNode) rootNode->resume();
}

void Actor::stopAllOwnActions() {
    if (rootNode) rootNode->stopAllActions();
    if (bodySprite) bodySprite->stopAllActions();
    if (hitSprite) hitSprite->stopAllActions();
    if (shieldSprite) shieldSprite->stopAllActions();
}

void Actor::onDestroy() {
    // Pending sequences call back into this actor and its brain: none may run once it is gone.
    stopAllOwnActions();
    if (fireTrail) fireTrail->stopAll();
    // Gives back the reference that setAnimation took for each entry.
    for (auto& entry : animations)
        entry.second->release();
    animations.clear();
    animationSounds.clear();
    if (hitAnimation) {
        hitAnimation->release();
        hitAnimation = nullptr;
    }
    if (bodySprite) {
        bodySprite->release();
        bodySprite = nullptr;
    }
    if (shadowSprite) {
        shadowSprite->release();
        shadowSprite = nullptr;
    }
    if (rootNode) {
        rootNode->release();
        rootNode = nullptr;
    }
    hitSprite = nullptr;  // belonged to the root node
    shieldSprite = nullptr;
}

// ---------------------------------------------------------------- looks and life cycle

void Actor::setIdle() {
    if (!bodySprite) return;
    bodySprite->stopAllActions();
    if (eng::FiniteTimeAction* a = animate(8, -1, kFrameDelay)) bodySprite->runAction(a);
    currentAnimation = 8;
}

void Actor::stopIdle() {
    // Ids 0 to 7 are the walking directions, and each has its standing animation 8 higher: an
    // actor that walked in direction 3 stops in 11. A higher id means that something else is
    // already playing, such as a standing or skating animation, and it is left alone.
    if (isCaught || isDead || currentAnimation > 7 || !bodySprite) return;
    const int id = currentAnimation + 8;
    bodySprite->stopAllActions();
    if (eng::FiniteTimeAction* a = animate(id, -1, kFrameDelay)) bodySprite->runAction(a);
    currentAnimation = id;
}

void Actor::becomeImmortal(float seconds) {
    immortalDuration = seconds;
    // The body blinks during the last third as a warning: with 3 seconds it stays evenly faint for
    // 2 seconds and blinks for the third.
    blinkStart = 2.f * seconds / 3.f;
    isImmortal = true;
    blinkOpacity = 100;
    if (bodySprite) bodySprite->setOpacity(100);
    immortalTime = 0;
}

void Actor::becomeFaster() {
    isSkating = true;
    // Restarting the clock means that a second call while skating gives the full 12 seconds again,
    // not 24.
    skateTime = 0;
}

void Actor::bubbleRemove() {
    if (shieldSprite) {
        shieldSprite->runAction(eng::Sequence::create(eng::Blink::create(1.5f, 20),
                                                      eng::CallFunc::create([this] { bubbleHide(); })));
    }
    // Without this pause the enemy that burst the bubble, still touching the hero, could catch him
    // on the next frame. The 3 seconds also outlast the 1.5 seconds in which the shield blinks
    // away.
    becomeImmortal(3.f);
}

void Actor::bubbleHide() {
    if (shieldSprite) shieldSprite->setVisible(false);
}

void Actor::caught() {
    isCaught = true;
    StopRoute();
    if (bodySprite) {
        bodySprite->stopAllActions();
        bodySprite->setColor(eng::Color3B(255, 255, 255));
        if (eng::FiniteTimeAction* a = animate(17, -1, kFrameDelay)) bodySprite->runAction(a);
    }
    if (rootNode) {
        // The death is delayed on the root node, not on the body, whose actions are stopped at
        // each change of animation. Whatever calls off the death has to stop the root's actions,
        // as Revive and refresh do.
        rootNode->runAction(eng::Sequence::create(eng::DelayTime::create(kCatchDelay),
                                                  eng::CallFunc::create([this] { mouseIsDeath(); })));
    }
}

void Actor::mouseIsDeath() {
    if (isEnemy) {
        targetPoint.reset();
        astarPath.clear();
        // A ghost that made its catch while watched was hidden by catchHero and shows itself again
        // here. isCaught stays set, so updateWalk keeps the enemy still.
        if (rootNode) rootNode->setVisible(true);
        if (bodySprite) bodySprite->stopAllActions();
        currentAnimation = 4;
        return;
    }
    // One death only: a trap that hits a caught hero, or the catch's own delayed call after such a death,
    // must not start the animation again.
    if (isDying || isDead) return;
    if (bodySprite) bodySprite->setColor(eng::Color3B(255, 255, 255));
    targetPoint.reset();
    for (PngPath* segment : routePool)
        segment->clean();
    routeQueue.clear();
    if (rootNode) {
        rootNode->setVisible(true);
        rootNode->stopAllActions();  // the pending call of a catch
    }
    if (bodySprite) {
        bodySprite->stopAllActions();
        bodySprite->runAction(
            eng::Sequence::create(animate(18, 1, 0.2f), eng::CallFunc::create([this] { prepareNewGame(); })));
    }
    currentAnimation = 18;
    // Marks the time from here to the end of animation 18, when prepareNewGame sets isDead and
    // hides the hero. Either flag makes a further call return early.
    isDying = true;
}

void Actor::prepareNewGame() {
    if (bodySprite) {
        bodySprite->stopAllActions();
        if (eng::FiniteTimeAction* a = animate(8, 1, kFrameDelay)) bodySprite->runAction(a);
    }
    currentAnimation = 8;
    isDead = true;
    if (rootNode) rootNode->setVisible(false);
}

void Actor::Revive() {
    // An old sequence on the root (a catch's delayed death) must not undo the revive.
    if (rootNode) rootNode->stopAllActions();
    isCaught = false;
    if (rootNode) rootNode->setVisible(true);
    isDead = false;
    isDying = false;
    isSliding = false;
    // No animation has the id -1, so the first step after the revive always differs from it and
    // starts the fitting walking animation.
    currentAnimation = -1;
}

void Actor::TubeHim() {
    isInTube = true;
    StopRoute();
    if (rootNode) rootNode->setVisible(false);
}

void Actor::exitTube(int column, int row) {
    const float t = currentMap ? float(currentMap->tileSize) : 0.f;
    if (rootNode) {
        // Placed before it is shown, so that it does not appear for a moment at the entrance.
        // Cells become layer units by the tile size: column 3, row 2 with tiles of 32 gives (96,
        // 64).
        rootNode->setPosition(eng::Vec2(float(column) * t, float(row) * t));
        rootNode->setVisible(true);
    }
    isInTube = false;
    inBlueDoor = inGreenDoor = inHiddenDoor = inRedDoor = inYellowDoor = false;
}

void Actor::HideHim() {
    isHiding = true;
    StopRoute();
    if (bodySprite) {
        bodySprite->setColor(eng::Color3B(255, 255, 255));
        bodySprite->stopAllActions();
        auto it = animations.find(19);
        if (it != animations.end()) {
            it->second->setLoops(eng::Animation::kLoopForever);
            bodySprite->runAction(eng::Animate::create(it->second));
        } else {
            eng::log("actor of kind %d has no animation 19", enemyKind);
        }
    }
    // Differs from every walking id, so the next step out of hiding makes update replace this
    // animation.
    currentAnimation = 19;
}

// Puts the state of a run back to its start while keeping the sprites and loaded animations, so a
// replay does not need createActor again.
void Actor::refresh() {
    // Nothing scheduled before the replay may run after it: the pending steps point at the brain that
    // setRoute is about to replace.
    stopAllOwnActions();
    if (hitSprite) hitSprite->setVisible(false);
    if (enemyKind == EnemyKind::Zombie && bodySprite) {  // a leap cut short must not leave it in the air
        jumpY = 0;
        bodySprite->setPosition(eng::Vec2(0.f, 0.f));
        bodySprite->setScale(kSpriteScale);
        if (shadowSprite) shadowSprite->setVisible(false);
    }
    if (fireTrail) fireTrail->putOut();

    if (rootNode) rootNode->setVisible(true);
    isMoving = isRebreathing = onSlowTile = onFastTile = isStunned = reachedExit = isAlerted = isJumping =
        false;
    inGreenDoor = inRedDoor = inYellowDoor = inHiddenDoor = inBlueDoor = false;
    isLookingAround = isImmortal = isHiding = leapTileSet = rodStrike = exitOpen = isDead = false;
    isSliding = isInTube = jumpPending = isDying = isCaught = leftBarrel = isSkating = false;
    // The one flag that a refresh raises instead of clearing.
    routeRestarted = true;
    previousWaypoint = nullptr;
    opponent = nullptr;
    currentSegment = nullptr;
    trailSegment = nullptr;
    coneView.reset();
    nextTile.reset();
    searchOrigin.reset();
    chaseTile.reset();
    leapStartPosition.reset();
    lastPosition.reset();
    targetPoint.reset();
    currentAnimation = -1;
    barrelSerial = -1;
    pendingScore = sandwiches = gemsCollected = keysCollected = 0;
    slideTimer = jumpTimer = leftBarrelTimer = slideSpeed = immortalTime = skateTime = 0;
    blinkOpacity = 255;
    if (bodySprite) {
        bodySprite->setOpacity(255);
        bodySprite->setColor(eng::Color3B(255, 255, 255));
    }
}

// ---------------------------------------------------------------- per frame

void Actor::update(float dt, Actor* hero, eng::Node* layer) {
    // Stored before the test below, so an enemy knows its opponent even in frames where one of the
    // two is out of play and nothing else happens.
    if (isEnemy) opponent = hero;
    if (isOutOfPlay() || (hero && hero->isOutOfPlay())) return;

    if (isImmortal && immortalTime > immortalDuration) {
        isImmortal = false;
        if (bodySprite) bodySprite->setOpacity(255);
    }
    if (isSkating && skateTime > kSkateSeconds) isSkating = false;
    skateTime += dt;
    // In the last third the opacity swings between 100 and 0 in steps of 30, clamped at both ends:
    // 100, 70, 40, 10, 0, then 30, 60, 90, 100.
    if (isImmortal && immortalTime > blinkStart) {
        if (blinkFadingOut) {
            blinkOpacity -= kBlinkStep;
            if (blinkOpacity < 1) {
                blinkOpacity = 0;
                blinkFadingOut = false;
            }
        } else {
            blinkOpacity += kBlinkStep;
            if (blinkOpacity > 99) {
                blinkOpacity = 100;
                blinkFadingOut = true;
            }
        }
        if (bodySprite) bodySprite->setOpacity(uint8_t(blinkOpacity));
    }
    // The clock of the immortality runs every frame, blinking or not, so that it ends.
    if (isImmortal) immortalTime += dt;

    // Taken before the brain and the walk run, so the difference below covers everything that
    // moved the actor in this frame, whichever of them did it.
    lastPosition = getPosition();
    if (ai) ai->update(dt, hero, layer);
    updateWalk(dt, hero);

    // Without a target the actor keeps its present picture and facing. takeNextTarget may have
    // cleared the target during this very frame.
    if (enemyKind == EnemyKind::FireMummy || !targetPoint) return;
    const eng::Vec2 d = getPosition() - *lastPosition;
    if (d.x == 0 && d.y == 0) return;
    const int k = directionOf(getAngle(d));
    if (isEnemy && coneView) coneView->angleIsChanged(float(k * 45));
    facingAngle = float(k * 45);

    // The skating set repeats the eight directions from 20 on, so direction 2 plays 22. The
    // comparison below keeps a running animation from starting over on every frame.
    const int id = k + (isSkating ? 20 : 0);
    if (id != currentAnimation && bodySprite) {
        bodySprite->stopAllActions();
        auto it = animations.find(id);
        if (it != animations.end()) {
            if (isSliding) {
                it->second->setDelayPerUnit(kSlidingFrameDelay);
            } else {
                it->second->setLoops(eng::Animation::kLoopForever);
                it->second->setDelayPerUnit(kFrameDelay);
            }
            bodySprite->runAction(eng::Animate::create(it->second));
        } else {
            eng::log("actor of kind %d has no animation %d", enemyKind, id);
        }
        currentAnimation = id;
    }
}

// The first chain chooses a speed by what the actor is doing, and the second replaces it when
// skates or a special tile apply: an alerted enemy on a slow tile moves at slowTileSpeed, not
// runSpeed. Sliding also changes slideTimer and slideSpeed, so a second call in the same frame
// would brake twice.
float Actor::stepLength(float dt) {
    Utils* utils = Utils::sharedUtils();
    const float f = isEnemy && utils->bonusSphere ? kSphereFactor : 1.f;
    float u;
    if (isJumping) {
        u = jumpSpeed * f * dt;
    } else if (isAlerted) {
        u = runSpeed * f * dt;
    } else if (!isSliding && isEnemy) {
        u = walkSpeed * f * dt;
    } else if (!isSliding && utils->bonusShoes) {
        u = bonusWalkSpeed * dt;
    } else if (!isSliding) {
        u = walkSpeed * dt;
    } else {
        // This step still uses the speed from before the drop. At 60 frames a second each frame
        // exceeds 0.01 seconds, so a slide starting at 200 runs at 200, 170, 140 and so on down to
        // 30, where it stays so that the actor still arrives.
        u = slideSpeed * dt;
        slideTimer += dt;
        if (slideTimer > kSlideDropEvery) {
            slideTimer = 0;
            slideSpeed -= kSlideDrop;
        }
        if (slideSpeed < kSlideFloor) slideSpeed = kSlideFloor;
    }
    if (onSlowTile && isSkating) {
        u = skateSlowSpeed * f * dt;
    } else if (isSkating) {
        u = runSpeed * f * dt;
    } else if (onFastTile) {
        u = fastTileSpeed * f * dt;
    } else if (onSlowTile) {
        u = slowTileSpeed * f * dt;
    }
    return u;
}

namespace {

// One axis of the step: u times the axis's share of the distance, toward the target, never past it.
// `landed` tells that the step ends exactly on the target's coordinate.
float axisStep(float from, float to, double distance, float u, bool& landed) {
    landed = false;
    const float delta = from - to;
    // Besides having nothing to do on this axis, this keeps a distance of 0 out of the division
    // below.
    if (delta == 0) return 0;
    // The axis's part of the distance in percent. From (0, 0) to (30, 40) the distance is 50, so x
    // gets 60 and y gets 80; a step of 5 becomes 3 and 4, which is again 5 along the line.
    const float share = float(std::fabs(delta) / distance * 100.0);
    float step = share * u / 100.f;
    if (step >= std::fabs(delta)) {
        // The caller then writes the target's own coordinate instead of adding a step, so the
        // exact comparison in stepToTarget can succeed despite float rounding.
        landed = true;
        return 0;
    }
    return delta > 0 ? -step : step;
}

}  // namespace

void Actor::updateWalk(float dt, Actor* hero) {
    if (isEnemy && (isStunned || isRebreathing || isLookingAround)) return;
    if (isEnemy && enemyKind == EnemyKind::Ghost && isWatched) {
        catchWhileWatched(hero);
        return;
    }
    if (isCaught || losesHero(hero)) return;
    const eng::Vec2 p = getPosition();
    // A pending leap keeps its target even when the actor already stands on it; otherwise the next
    // path cell could replace the tile it is about to jump to.
    if (targetPoint && isMoving && Ai::hasReachedPoint(p, *targetPoint) && !jumpPending && !takeNextTarget(p))
        return;
    if (isEnemy && jumpPending && targetPoint && !crouchForLeap(dt, p)) return;
    eng::Vec2 moved = p;
    if (targetPoint && !stepToTarget(dt, hero, p, moved)) return;
    if (!isEnemy && trailSegment) trailSegment->checkPos(moved);
}

void Actor::catchWhileWatched(Actor* hero) {
    // A watched ghost stands still, but still catches a hero who walks into it.
    if (hero && !hero->isImmortal && !hero->isHiding && !hero->isInTube && IsCollidedPlayer(hero, false))
        catchHero(hero, true);
}

bool Actor::losesHero(Actor* hero) {
    // A chaser that no longer sees the hero who made a noise, or whose hero hides or rides a tube, gives
    // up the chase and catches its breath.
    if (hero && isAlerted && hero->madeNoise && !leapTileSet) {
        hero->madeNoise = false;
        // An enemy without a view cone counts as not seeing the hero.
        seesHero = coneView && coneView->isInsideView(hero->getPosition(), currentMap);
        if (!seesHero) {
            if (ai) ai->Rebreath();
            return true;
        }
    }
    if (hero && (isAlerted || isJumping) && (hero->isHiding || hero->isInTube) && !leapTileSet) {
        if (ai) ai->Rebreath();
        return true;
    }
    return false;
}

bool Actor::takeNextTarget(const eng::Vec2& p) {
    // At the target: an enemy lands from its leap, takes the next cell of its path or the next waypoint;
    // the hero takes the next segment of his route or stops.
    if (isEnemy && enemyKind != EnemyKind::Ghost) {
        // The landing comes before the path and waypoint choices: the enemy goes into its stun,
        // and returning false ends the frame without another step.
        if (leapTileSet) {
            jumpY = 0;
            if (bodySprite) bodySprite->setPosition(eng::Vec2(0.f, 0.f));
            Utils::sharedUtils()->playSound("jump_start.mp3");
            lastPosition = p;
            stunTile = getPositionTile();
            if (ai) ai->hasBeenStunned(kLandingStun);
            if (shadowSprite) shadowSprite->setVisible(false);
            return false;
        }
        if ((isJumping || isAlerted) && astarPath.empty()) {
            if (ai) ai->Rebreath();
            return false;
        }
        if (!astarPath.empty() && astarPath.front()) {
            const float tile = currentMap ? float(currentMap->tileSize) : 0.f;
            // Path cells count in tiles, targets in layer units: cell (4, 7) with tiles of 32
            // becomes (128, 224). The cell is removed once taken, so an empty path later means
            // that the chase has run out.
            targetPoint = astarPath.front()->tilePosition * tile;
            astarPath.erase(astarPath.begin());
        } else if (currentWaypoint) {
            chooseNextWaypoint(p);
        }
    } else if (!isEnemy) {
        isSliding = false;
        // The segment just walked is cleaned before the next one replaces the pointer to it.
        if (currentSegment) currentSegment->clean();
        if (!routeQueue.empty()) {
            currentSegment = trailSegment = routeQueue.front();
            targetPoint = currentSegment->endPoint;
            routeQueue.erase(routeQueue.begin());
        } else {
            currentSegment = nullptr;
            isMoving = false;
            stopIdle();
        }
    }
    return true;
}

bool Actor::crouchForLeap(float dt, const eng::Vec2& p) {
    // An insect crouches for a moment before it leaps; false while it crouches.
    const bool insect = enemyKind == EnemyKind::Zombie;
    // A timer of exactly 0 marks the first frame of the crouch, so its animation starts once.
    // Other kinds wait the same 0.2 seconds without a change of look.
    if (jumpTimer == 0 && insect && bodySprite) {
        bodySprite->stopAllActions();
        bodySprite->runAction(
            eng::Spawn::create(animate(36, 1, kFrameDelay),
                               eng::ScaleTo::create(kCrouchSeconds, kSpriteScale, kSpriteScale / 2)));
        if (shadowSprite) shadowSprite->setVisible(true);
    }
    if (!(jumpTimer > kCrouchSeconds)) {
        jumpTimer += dt;
        return false;
    }
    jumpTimer = 0;
    jumpPending = false;
    if (insect && bodySprite) {
        bodySprite->stopAllActions();
        bodySprite->runAction(eng::Spawn::create(animate(37, 1, kFrameDelay),
                                                 eng::ScaleTo::create(kCrouchSeconds, kSpriteScale)));
    }
    // The leap is measured by the distance left, not by time: 120 units give steps of 10, and
    // updateLeapHeight finds the current step from them at whatever speed the enemy flies.
    jumpStep = float(getDistance(p, *targetPoint) / kLeapSteps);
    jumpStepIndex = 0;
    jumpY = 0;
    return true;
}

bool Actor::stepToTarget(float dt, Actor* hero, const eng::Vec2& p, eng::Vec2& moved) {
    // One straight step toward the target (the leap's height with it); false when there is nothing to do
    // or an enemy catches the hero on the way.
    isMoving = true;
    const bool insect = enemyKind == EnemyKind::Zombie;
    const float u = stepLength(dt);
    const eng::Vec2 target = *targetPoint;
    // Beyond this point the distance is above 0, as the division in axisStep needs.
    if (p.x == target.x && p.y == target.y) return false;
    const double d = getDistance(p, target);
    bool landedX = false;
    bool landedY = false;
    const float sx = axisStep(p.x, target.x, d, u, landedX);
    const float sy = axisStep(p.y, target.y, d, u, landedY);
    if (isJumping) updateLeapHeight(d);

    // Tested at the position before the step. An insect catches only near the ground: with a
    // jumpHeight of 60 its body must be at 10 or lower, which holds at the first two and last two
    // steps of the leap.
    if (hero && isEnemy && !isStunned && !isRebreathing && enemyKind != EnemyKind::FireMummy &&
        (!insect || jumpY <= jumpHeight / 6.f) && !hero->isImmortal && !hero->isHiding && !hero->isInTube &&
        IsCollidedPlayer(hero, insect)) {
        catchHero(hero, false);
        return false;
    }
    moved = eng::Vec2(landedX ? target.x : p.x + sx, landedY ? target.y : p.y + sy);
    if (rootNode) rootNode->setPosition(moved);
    return true;
}

void Actor::updateLeapHeight(double distanceLeft) {
    // The leap rises over its first six steps and falls over the last six, with the matching frames.
    const int previousIndex = jumpStepIndex;
    const float previousY = jumpY;
    // With steps of 10 and 90 units left the index is 3. A leap of no length has a step of 0 and
    // counts as finished, index 12, instead of dividing by it.
    jumpStepIndex = jumpStep > 0 ? int(kLeapSteps - distanceLeft / jumpStep) : kLeapSteps;
    const float rise = jumpHeight / 6.f;
    if (jumpStepIndex <= 5) {
        jumpY = float(jumpStepIndex) * rise;
        eng::log("SORVU jumpY %d %f %f ", jumpStepIndex, double(rise), double(jumpY));
    } else {
        if (jumpStepIndex == 6 && previousIndex != 6 && bodySprite)
            if (eng::FiniteTimeAction* a = animate(38, 1, kFrameDelay)) bodySprite->runAction(a);
        // With a rise of 10, index 6 gives 50, the same height as index 5, then 40 and so on to 0
        // at index 11. Index 12 would give -10 and is raised to 0 below.
        jumpY = float(11 - jumpStepIndex) * rise;
        eng::log("SORVU twelvestep %d %f %f ", jumpStepIndex, double(rise), double(jumpY));
        if (!(jumpY > 0)) jumpY = 0;
        // The height of the previous call limits the landing animation to the moment the ground is
        // reached.
        if (jumpY == 0 && previousY != 0 && bodySprite)
            if (eng::FiniteTimeAction* a = animate(39, 1, kFrameDelay)) bodySprite->runAction(a);
    }
    if (bodySprite) bodySprite->setPosition(eng::Vec2(0.f, jumpY));
}

void Actor::catchHero(Actor* hero, bool hideSelf) {
    Utils* utils = Utils::sharedUtils();
    if (utils->bonusBubble) {
        // The bubble is used up in place of the catch: neither side is marked as caught, and the
        // hero's short immortality keeps the next frames from repeating it.
        utils->bonusBubble = false;
        hero->bubbleRemove();
        return;
    }
    utils->playSound("punches.mp3");
    if (bodySprite) {
        bodySprite->stopAllActions();
        // The catch may happen during a leap, so the body is put back on the ground.
        bodySprite->setPosition(eng::Vec2(0.f, 0.f));
    }
    jumpY = 0;
    utils->deathCause = DeathCause::ofEnemy(enemyKind);
    hero->caught();
    isCaught = true;
    if (rootNode) {
        if (hideSelf) rootNode->setVisible(false);
        rootNode->runAction(eng::Sequence::create(eng::DelayTime::create(kCatchDelay),
                                                  eng::CallFunc::create([this] { mouseIsDeath(); })));
    }
}

void Actor::chooseNextWaypoint(const eng::Vec2& p) {
    targetPoint.reset();
    Waypoint* fallBack = previousWaypoint;
    Waypoint* behind = nullptr;
    std::vector<Waypoint*> candidates;
    for (Waypoint* w : currentWaypoint->links) {
        // The waypoint the enemy came from is kept out of the choice and serves only as the last
        // resort, so the enemy turns back at a dead end.
        if (previousWaypoint && previousWaypoint->id == w->id) continue;
        if (w->position.x == p.x && w->position.y == p.y) continue;
        float a = getAngle(p - w->position) - kWaypointSectorShift;
        if (a < 0) a += 360.f;
        // p - w points from the link back to the enemy: the link in the walking direction lies behind.
        if (directionOf(a) == currentAnimation) {
            behind = w;
        } else {
            candidates.push_back(w);
        }
    }
    Waypoint* choice = fallBack;
    if (!candidates.empty()) {
        choice = candidates[size_t(randomValueBetween(0, int(candidates.size())))];
    } else if (behind) {
        choice = behind;
    }
    previousWaypoint = currentWaypoint;
    currentWaypoint = choice;
    // With no usable link and no previous waypoint the target stays empty, and the enemy remains
    // where it is.
    if (choice) targetPoint = choice->position;
}
