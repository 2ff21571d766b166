/*
 * Makes the round bubbles of the fight, tests touches against them and plays their end animations.
 * createBubble turns the kind into a frame name, checks that the frame is loaded and adds the
 * overlays as children; getName serves kinds and overlays alike. The two overlay pointers and the
 * active flag hold the state. The burst methods clear their pointer at once while the animation
 * still runs, and fadeOut reuses the protective bubble's pointer for the tap mark.
 */
#include "fight/Bubble.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "fight/FightOpponent.h"
#include "fight/FightTypes.h"

Bubble* Bubble::createBubble(int kind, bool protective, bool hidden, int opponent) {
    auto* bubble = new Bubble();
    bubble->active = false;
    bubble->opponentIndex = opponent;
    // opponentIndex has to be set before this, since the face kind builds its name from it:
    // opponent 3 gives "icon_murrvex.png".
    const std::string frame = bubble->getName(kind);
    if (!bubble->init() || eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) == nullptr) {
        eng::log("Bubble: no frame \"%s\" for kind %d; bubble left out", frame.c_str(), kind);
        // The bubble is not autoreleased yet, so it is deleted by hand; after autorelease() a
        // delete would free it twice.
        delete bubble;
        return nullptr;
    }
    bubble->setSpriteFrame(frame);
    bubble->kind = kind;
    bubble->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bubble->setScale(1.0f);
    bubble->autorelease();
    // The overlays come after setSpriteFrame, because addOverlay centres them on the content size
    // the picture gives the bubble.
    bubble->overSprite = protective ? bubble->addOverlay(BubbleKind::Protective) : nullptr;
    bubble->hideSprite = hidden ? bubble->addOverlay(BubbleKind::Hidden) : nullptr;
    bubble->active = true;
    return bubble;
}

Bubble::~Bubble() = default;

std::string Bubble::getName(int code) const {
    switch (code) {
        case BubbleKind::OpponentFace:
            return std::string("icon_") + FightOpponent::word(opponentIndex) + ".png";
        case BubbleKind::Leaf:
            return "icon_leaf.png";
        case BubbleKind::Leaves:
            return "icon_leaves.png";
        case BubbleKind::RottenLeaves:
            return "icon_rotten_leaves.png";
        case BubbleKind::SwordGreen:
            return "icon_sword_green.png";
        case BubbleKind::SwordRed:
            return "icon_sword_red.png";
        case BubbleKind::SwordBlue:
            return "icon_sword_blue.png";
        case BubbleKind::Companion:
            return "icon_brum.png";
        case BubbleKind::Clock:
            return "icon_clock.png";
        case BubbleKind::Fire:
            return "icon_fire.png";
        case BubbleKind::Lightning:
            return "icon_lighting.png";
        case BubbleKind::Hidden:
            return "icon_hidden.png";
        case BubbleKind::HiddenOpening:
            return "icon_unhide.png";
        case BubbleKind::Protective:
            return "icon_bubble.png";
        case BubbleKind::ProtectiveBurst:
            return "icon_explosion.png";
        case BubbleKind::TapMark:
            return "icon_tap.png";
        default:
            return "";
    }
}

eng::Sprite* Bubble::addOverlay(int code) {
    eng::Sprite* overlay = eng::Sprite::createWithSpriteFrameName(getName(code));
    if (overlay == nullptr) return nullptr;  // the engine logged the missing frame
    overlay->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size size = getContentSize();
    overlay->setPosition(size.width / 2, size.height / 2);
    addChild(overlay);
    return overlay;
}

bool Bubble::isInside(const eng::Vec2& point) const {
    // Half the width is the radius, and the position is the centre because the anchor is in the
    // middle. Comparing squares avoids a root: with a width of 80, a point 24 across and 32 up
    // gives 576 + 1024 = 1600 = 40 * 40 and counts as inside.
    const float r = getBoundingBox().size.width / 2;
    const float dx = getPositionX() - point.x;
    const float dy = getPositionY() - point.y;
    return r * r >= dx * dx + dy * dy;
}

void Bubble::fadeOut() {
    if (!active) return;
    // The tap mark outlives the 0.3 s the bubble still has, so it holds the over place from now on: a chain
    // that reaches a popped bubble only bursts the mark.
    overSprite = addOverlay(BubbleKind::TapMark);
    if (overSprite != nullptr)
        overSprite->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
    // ScaleBy multiplies, so a bubble at scale 1 swells to 1.2 in 0.1 s and then shrinks to 0.12
    // while it fades in 0.2 s.
    runAction(eng::Sequence::create(
        eng::ScaleBy::create(0.1f, 1.2f),
        eng::Spawn::create(eng::ScaleBy::create(0.2f, 0.1f), eng::FadeOut::create(0.2f)),
        eng::RemoveSelf::create()));
    active = false;
}

bool Bubble::hasOver() const {
    return overSprite != nullptr && overSprite->isVisible();
}

void Bubble::removeOver() {
    if (!hasOver()) return;
    overSprite->setSpriteFrame(getName(BubbleKind::ProtectiveBurst));
    overSprite->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleBy::create(0.2f, 1.4f), eng::FadeOut::create(0.2f)),
        eng::RemoveSelf::create()));
    // Cleared while the burst still plays for 0.2 s, so the next tap already finds no overlay; the
    // sprite removes itself.
    overSprite = nullptr;
}

bool Bubble::hasHide() const {
    return hideSprite != nullptr && hideSprite->isVisible();
}

void Bubble::removeHide(eng::FiniteTimeAction* callback) {
    if (!hasHide()) return;
    hideSprite->setSpriteFrame(getName(BubbleKind::HiddenOpening));
    // The faded cover stays as an invisible child: nothing needs it gone.
    hideSprite->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleBy::create(0.2f, 1.4f), eng::FadeOut::create(0.2f)), callback));
    // From here hasHide() is false, so a second call during the 0.2 s burst returns early and its
    // callback does not run.
    hideSprite = nullptr;
}

std::string Bubble::describe() const {
    std::string text = "Bubble kind=" + std::to_string(kind) + (active ? " active" : " popped");
    if (hasOver()) text += " over";
    if (hasHide()) text += " hidden";
    return text;
}
