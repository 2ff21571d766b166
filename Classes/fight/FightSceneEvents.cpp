// The fight's bars, its 4 s events (attacks, hits, the win and the loss) with their 0.1 s drain, and the
// two fighters' animations.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "fight/Bubble.h"
#include "fight/FightOpponent.h"
#include "fight/FightScene.h"
#include "fight/FightSceneShared.h"
#include "fight/FightTypes.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

using fightscene::kDrainKey;
using fightscene::kHintHiddenY;

namespace {

// Keeps the two fighters' bars and moves the fight from one event to the next. changeEvent is the
// hub: it stores fightEvent, clears the bubbles, sets how far each side's energy may fall and
// fills the striker's attack bar. Outside Play it then starts animEvent, which drains the struck
// side through incBar and setBar, and a timer of kEventSeconds that leads back to Play or on to
// closeFight. checkBar only computes, while setBar stores and draws. The fighters' pictures are
// separate: the tap and miss rules call changeAnim right after changeEvent, and a reaction goes
// back to breathing by itself.
constexpr float kEventSeconds = 4.0f;

// The picture of an event (frame of the event background) and its analytics event.
const char* eventPicture(int event) {
    // Play never gets here, because changeEvent returns before it picks a picture; the default
    // serves Lost.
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
// Both attacks are reported under one name; only their pictures tell them apart.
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

// Breathing forever: a small squash of the height and back, `t` seconds each way.
eng::Action* breathing(float t) {
    // The loop never finishes, so it cannot be a step of a sequence and has to be stopped from
    // outside, as changeAnim does before it starts anything new.
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(t, 1.0f, 0.97f), eng::ScaleTo::create(t, 1.0f, 1.0f)));
}

}  // namespace

// Answers what a bar would hold after a change, without storing or drawing it: 20 with a delta of
// -25 gives 0. The rules use this to choose between a hit and the end of the fight before the
// drain has begun.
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

// Clamps, stores and draws in one step, so the number and the picture cannot drift apart. The
// hero's shift (1 - f) * W and visible width f * W add up to W, which keeps the inner end still: a
// bar 200 wide at 75 moves by 50 and shows 150. For the opponent, the leftward shift cancels the
// region's own offset in the same way.
int FightScene::setBar(int bar, int value) {
    const int v = std::clamp(value, 0, 100);
    const float f = static_cast<float>(v) / 100.0f;
    const float mid = static_cast<float>(hudWidth / 2);
    const float energyW = static_cast<float>(energyBarWidth);
    const float attackW = static_cast<float>(attackBarWidth);
    char percent[8];
    // The clamped value gives at most "100%", five characters with the terminator, so the buffer
    // is large enough.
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
    // The caller gets the value it asked for, before clamping: 90 raised by 30 returns 120 while
    // 100 is stored. Tests against 100 come out the same either way.
    return value;
}

void FightScene::changeEvent(int event) {
    // Once the fight is won or lost nothing else is entered: not the clock's loss, not a pending return.
    if (FightEvent::isEnd(fightEvent)) return;
    // The range test relies on Play being the lowest event code and Lost the highest; a new event
    // has to lie between them.
    if (event < FightEvent::Play || event > FightEvent::Lost) {
        eng::log("FightScene: unknown event %d ignored", event);
        return;
    }
    Utils* utils = Utils::sharedUtils();
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    // Taps and misses both test this field, so from here until the return to Play neither has an
    // effect.
    fightEvent = event;

    // The bubbles go at once: their falls, pops and uncoverings stop, and none of them counts as missed.
    for (eng::Node* child : std::vector<eng::Node*>(getChildren())) {
        // Removing a child alters the scene's own list, which is why the loop walks a copy. A
        // pending chain pop or uncovering may still hold a reference to its bubble, but it finds
        // the parent gone and does nothing.
        if (dynamic_cast<Bubble*>(child) != nullptr) removeChild(child, true);
    }

    switch (event) {
        case FightEvent::Play:
            // Blinking can leave a bar hidden: a full drain of 25 points toggles it 25 times, an
            // odd number, so it ends invisible. setBar does not touch visibility, hence the
            // explicit reset.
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
            // The striker's target is its present energy. One point less is already below that, so
            // animEvent leaves this side alone.
            heroEnergyTarget = heroEnergy;
            opponentEnergyTarget = checkBar(FightBar::OpponentEnergy, -25);
            setBar(FightBar::HeroAttack, 100);
            break;
        default:  // Hit, Lost: the opponent strikes
            if (event == FightEvent::Lost) utils->stopMusic();
            utils->playSound(FightOpponent::sound(fightOpponent));
            // Running out of time also comes through here as Lost, so the hero's bar drops by up
            // to 25 from wherever it stands, say from 80 to 55, and need not reach 0.
            heroEnergyTarget = checkBar(FightBar::HeroEnergy, -25);
            opponentEnergyTarget = opponentEnergy;
            setBar(FightBar::OpponentAttack, 100);
            break;
    }

    hintBalloon->stopAllActions();
    hintBalloon->runAction(eng::MoveTo::create(0.1f, eng::Vec2(hintBalloon->getPositionX(), kHintHiddenY)));
    for (eng::Sprite* effect : {comboSprite, boltHorizontal, boltVertical, fireExplosion}) {
        // Stopping the actions also drops the step that would have hidden the sprite, so it must
        // be hidden by hand.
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
    // The energies reported are those before the drain, while the striker's attack bar already
    // reads 100.
    params["energy1"] = std::to_string(heroEnergy);
    params["energy2"] = std::to_string(opponentEnergy);
    params["attack1"] = std::to_string(heroAttack);
    params["attack2"] = std::to_string(opponentAttack);
    params["time"] = std::to_string(clockSeconds);
    WrapperX::sharedWrapperX()->sendFlurry(eventAnalytics(event), params);
    eventLayer->setVisible(true);
    // Scheduling the drain again while it runs only keeps it running.
    schedule([this](float elapsed) { animEvent(elapsed); }, 0.1f, kDrainKey);
    // If the clock runs out during a hit or an attack, the earlier timer is still pending. Its
    // return to Play is refused by the guard at the top of changeEvent, and the loss runs its own
    // full time.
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

// Runs every 0.1 s. A drop of 25 points takes 2.5 s and so fits into the event: from 60 with a
// target of 35, the last step goes from 36 to 35, and then 34 fails the test.
void FightScene::animEvent(float /*elapsed*/) {
    // The struck side drains a point per tick down to its target while the striker's full bar blinks; a
    // target of 0 keeps the blinking going until the fight closes.
    if (checkBar(FightBar::HeroEnergy, -1) >= heroEnergyTarget) {
        incBar(FightBar::HeroEnergy, -1);
        opponentAttackClip->setVisible(!opponentAttackClip->isVisible());
    }
    // checkBar stops at 0, so with a target of 0 this test stays true even on an empty bar.
    if (checkBar(FightBar::OpponentEnergy, -1) >= opponentEnergyTarget) {
        incBar(FightBar::OpponentEnergy, -1);
        heroAttackClip->setVisible(!heroAttackClip->isVisible());
    }
}

// Takes 0 for the hero and anything else for the opponent. Whatever the sprite was doing is
// dropped, including the callback of an unfinished reaction, so an old reaction cannot cut a new
// one short.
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
            // Idle arrives here too, without the log line. The two periods differ, so the fighters
            // do not breathe in step.
            sprite->runAction(breathing(who == 0 ? 0.5f : 0.7f));
            return;
    }
    // Names are built from fighter and pose, for example "tavo" and "_hit.png" give
    // "tavo_hit.png"; each fighter needs the full set under this scheme.
    const std::string prefix =
        who == 0 ? std::string("tavo") : std::string(FightOpponent::word(fightOpponent));
    eng::Animation* animation = eng::Animation::create();
    animation->addSpriteFrameWithName(prefix + suffix);
    animation->addSpriteFrameWithName(prefix + "_idle.png");
    // The delay applies to each of the two pictures, so a reaction lasts twice as long: a short
    // one shows the pose for 0.5 s and the idle picture for 0.5 s. A long one holds the pose for 4
    // s, the length of an event, and then the idle picture for 4 s more.
    animation->setDelayPerUnit(seconds);
    // Without its pictures the reaction still takes its time before the breathing comes back.
    eng::FiniteTimeAction* reaction =
        animation->getFrames().size() == 2
            ? static_cast<eng::FiniteTimeAction*>(eng::Animate::create(animation))
            : eng::DelayTime::create(2 * seconds);
    sprite->runAction(eng::Sequence::create(
        reaction, eng::CallFunc::create([this, who] { changeAnim(who, FightAnim::Idle); })));
}

// Swells the width, then the height, and settles within 0.3 s. The last step sets an absolute
// scale of 1, so repeated pulses do not add up.
void FightScene::heartPulse() {
    hexagonLayer->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.1f, 1.0f),
                                                  eng::ScaleTo::create(0.1f, 1.0f, 1.1f),
                                                  eng::ScaleTo::create(0.1f, 1.0f, 1.0f)));
}
