// The fight's touches and tap rules: the bubble under the finger, what each kind does when tapped (chain
// reactions included), and what a missed bubble costs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "fight/Bubble.h"
#include "fight/FightScene.h"
#include "fight/FightSceneShared.h"
#include "fight/FightTypes.h"
#include "services/Utils.h"

using fightscene::kHintHiddenY;

// Turns touches into taps on bubbles and taps into changes of the fight. A touch first has to get
// past a hint that holds the game; on release onTouchEnded picks one bubble and bubbleTouched
// strips its cover or applies its kind's effect. Fire and lightning send their neighbours back
// into bubbleTouched through chainTouch, while a bubble that falls out untapped goes to bubbleOut.
// Both paths fill an attack bar, and a full one makes them call changeEvent and then changeAnim
// for each fighter. Both work only while fightEvent is Play.
bool FightScene::onTouchBegan(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    if (hintPause == 1) {
        // The hint has held the game long enough: this touch sends it away and lets the bubbles fall again.
        hintBalloon->runAction(
            eng::MoveTo::create(0.1f, eng::Vec2(hintBalloon->getPositionX(), kHintHiddenY)));
        hintPause = 0;
        for (Bubble* bubble : activeBubbles(true))
            bubble->resume();
    }
    // The touch that dismisses a hint also returns true, since the hold has just been set to 0, so
    // its release can already tap a bubble. While the hold is still above 1, touches are refused.
    return hintPause < 1;
}

void FightScene::onTouchMoved(eng::Touch* /*touch*/, eng::Event* /*event*/) {}

// The choice is made where the finger lifts, not where it landed.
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

// Reached from a finger, from a chain reaction and from its own callback after an uncovering. The
// parent test turns away late calls for bubbles that have left the scene. Layers come off in
// order: a hiding cover leads on to the effect, while a protecting one uses up the touch, so such
// a bubble needs a second one. That holds for chain reactions too.
void FightScene::bubbleTouched(Bubble* bubble) {
    if (fightEvent != FightEvent::Play || bubble == nullptr || bubble->getParent() != this) return;
    Utils* utils = Utils::sharedUtils();
    if (bubble->hasHide()) {
        // The cover bursts, and then the bubble counts as tapped, whatever it turns out to be.
        eng::RefPtr<Bubble> kept(bubble);
        // The callback holds a reference because an event may clear the bubble before the cover
        // has burst; the second call then ends at the parent test.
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

    // Kind and position are copied now because changeEvent, further down, takes the bubbles off
    // the scene, and the sword case still needs the kind afterwards.
    const int kind = bubble->kind;
    const eng::Vec2 at = bubble->getPosition();
    switch (kind) {
        case BubbleKind::OpponentFace:
            utils->playSound("boom_sword.mp3");
            heartPulse();
            // Only asks; the energy itself drains later in animEvent. With 26 left the result is 1
            // and the fight goes on, with 25 it is 0 and the fight is lost.
            if (checkBar(FightBar::HeroEnergy, -25) > 0) {
                changeEvent(FightEvent::Hit);
                changeAnim(0, FightAnim::LongHit);
                // The random step needs the two long attack codes to be neighbours, the first one
                // lower; the short attacks and the attack events are drawn the same way.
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
            // Wipes out what earlier misses have added to the opponent's bar.
            setBar(FightBar::OpponentAttack, 0);
            break;
        case BubbleKind::Fire: {
            utils->playSound("fire.mp3");
            // A second fire can interrupt the first at any step, so position, opacity, visibility
            // and scale are all set anew. The toggle at the end hides the sprite only if it starts
            // out visible.
            fireExplosion->stopAllActions();
            fireExplosion->setPosition(at);
            fireExplosion->setOpacity(255);
            fireExplosion->setVisible(true);
            fireExplosion->setScale(0.1f);
            fireExplosion->runAction(eng::Sequence::create(
                eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.5f), eng::RotateBy::create(0.5f, 300.0f)),
                eng::FadeOut::create(0.2f), eng::ToggleVisibility::create(), eng::FadeIn::create(0.01f)));
            for (Bubble* other : activeBubbles(true)) {
                // Fires and lightnings are left out, so one chain reaction cannot set off another.
                if (other->kind == BubbleKind::Fire || other->kind == BubbleKind::Lightning) continue;
                const eng::Vec2 d = other->getPosition() - at;
                // Compares squares to avoid a root: 102400 is 320 squared. An offset of 200 by 240
                // gives 97600 and is caught, 250 by 200 gives 102500 and is not.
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
            // Only swords and events change the remembered colour, so tapping a leaf or missing a
            // bubble between two swords does not break the combo.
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
            // Each sword of a run adds 5 more than the one before. From an empty bar a run
            // starting at 1 goes 5, 15, 30, 50, 75 and passes 100 with the sixth sword; another
            // colour starts again at 5.
            if (incBar(FightBar::HeroAttack, 5 * comboCount) < 100) {
                changeAnim(0, FightAnim::Attack1 + randomInt(2));
                changeAnim(1, FightAnim::Hit);
            } else {
                setBar(FightBar::HeroAttack, 0);
                // The win needs the opponent at 25 or less when the bar fills; above that it is an
                // ordinary attack.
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

// Called at the end of a fall, when the bubble has already left the scene, so unlike bubbleTouched
// it must not test the parent.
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
    // Each costly miss adds 10, so from an empty bar nine leave it at 90 and the tenth triggers
    // the strike.
    if (incBar(FightBar::OpponentAttack, 10) < 100) {
        Utils::sharedUtils()->playSound(randomInt(3) == 1 ? "tavo_ouch4.mp3" : "tavo_uha.mp3");
        changeAnim(0, FightAnim::Hit);
        changeAnim(1, FightAnim::Attack1 + randomInt(2));
        return;
    }
    setBar(FightBar::OpponentAttack, 0);
    // Uses the same threshold as a tapped opponent face: the hero loses at 25 or less.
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

// Returns a fresh list, so callers may touch or remove bubbles while walking it. The pointers
// carry no ownership; whoever keeps one beyond the call has to hold a reference, as chainTouch
// does.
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
    // The delay runs on the scene and not on the bubble, so it goes on when the bubble is removed;
    // the parent test then drops the pop.
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this, kept] {
                                        if (kept->getParent() == this) bubbleTouched(kept.get());
                                    })));
}
