#include "player/FightPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "fight/Bubble.h"
#include "fight/FightScene.h"
#include "fight/FightTypes.h"
#include "player/Finger.h"

namespace player {

namespace {

// Seconds between two taps: quick, but a finger's pace.
constexpr double kTapGap = 0.12;
// A bubble below this height (its centre, in points) falls out within about half a second.
constexpr float kLowLine = 90.f;
// The reach of the chain reactions.
constexpr float kFireReach = 320.f;
constexpr float kBeamWidth = 100.f;
// A miss adds this much to the opponent's attack bar, which strikes at 100.
constexpr int kMissCost = 10;
// Hidden bubbles are uncovered only where the opponent's face is rare among them (the first mixes).
constexpr int kHiddenLevels = 2;

bool isSword(int kind) {
    return kind == BubbleKind::SwordGreen || kind == BubbleKind::SwordRed || kind == BubbleKind::SwordBlue;
}

}  // namespace

void FightPlayer::frame(FightScene* fight, double now) {
    if (now - lastTap_ < kTapGap) return;
    // A hint holds the game until a tap once it has stood for two ticks; earlier taps are refused.
    if (fight->hintPause > 1) return;
    std::vector<Bubble*> bubbles;
    for (eng::Node* child : fight->getChildren()) {
        auto* bubble = dynamic_cast<Bubble*>(child);
        if (bubble != nullptr && bubble->active && bubble->isVisible()) bubbles.push_back(bubble);
    }
    const bool dismissing = fight->hintPause == 1;
    if (!dismissing && fight->fightEvent != FightEvent::Play) return;
    Bubble* target = choose(fight, bubbles);
    if (target != nullptr) {
        finger_.tapNow(fight->convertToWorldSpace(target->getPosition()));
        lastTap_ = now;
        return;
    }
    if (!dismissing) return;
    // Nothing worth popping: the hint goes with a tap where no bubble is.
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    for (float x = size.width / 2; x < size.width; x += 60.f) {
        const eng::Vec2 p(x, size.height / 2);
        if (std::none_of(bubbles.begin(), bubbles.end(), [&](const Bubble* b) { return b->isInside(p); })) {
            finger_.tapNow(fight->convertToWorldSpace(p));
            lastTap_ = now;
            return;
        }
    }
}

Bubble* FightPlayer::choose(const FightScene* fight, const std::vector<Bubble*>& bubbles) const {
    const int combo = fight->lastSwordKind;
    const bool nearStrike = fight->opponentAttack + kMissCost >= 100;
    Bubble* best = nullptr;
    int bestScore = 0;
    for (Bubble* bubble : bubbles) {
        const eng::Vec2 at = bubble->getPosition();
        if (overPause(fight, at)) continue;
        const bool low = at.y < kLowLine;
        // Under the cover anything may wait, the opponent's face too.
        const bool hidden = bubble->hasHide();
        const int kind = bubble->kind;
        int score = 0;
        if (hidden) {
            if (fight->fightLevel <= kHiddenLevels && low) score = 20;
        } else if (kind == BubbleKind::OpponentFace) {
            score = 0;
        } else if (kind == BubbleKind::Companion) {
            if (fight->opponentAttack >= 20) score = 90;
        } else if (kind == BubbleKind::Leaf || kind == BubbleKind::Leaves) {
            if (fight->heroEnergy < 100) score = 60;
        } else if (kind == BubbleKind::Clock) {
            score = 70;
        } else if (kind == BubbleKind::RottenLeaves) {
            if (low && nearStrike) score = 30;  // feeding the opponent beats being struck
        } else if (kind == BubbleKind::Fire || kind == BubbleKind::Lightning) {
            if (chainIsSafe(bubble, bubbles)) {
                score = 50;
            } else if (low && nearStrike) {
                score = 25;
            }
        } else if (isSword(kind)) {
            if (kind == combo) {
                score = 80;
            } else if (low) {
                // Another colour starts the combo afresh; let it go while the bar can take the miss and a
                // combo of the colour held is building.
                const bool holdCombo = fight->comboCount >= 2 && !nearStrike &&
                                       std::any_of(bubbles.begin(), bubbles.end(), [&](const Bubble* b) {
                                           return b->kind == combo && !b->hasHide();
                                       });
                score = holdCombo ? 0 : 40;
            } else if (combo == 0) {
                score = 35;
            }
        }
        if (score == 0) continue;
        // The lowest of equals first: it leaves soonest.
        score = score * 1000 - static_cast<int>(std::max(at.y, 0.f));
        if (best == nullptr || score > bestScore) {
            best = bubble;
            bestScore = score;
        }
    }
    return best;
}

bool FightPlayer::chainIsSafe(const Bubble* bomb, const std::vector<Bubble*>& bubbles) const {
    const eng::Vec2 at = bomb->getPosition();
    for (const Bubble* other : bubbles) {
        if (other == bomb || other->kind == BubbleKind::Fire || other->kind == BubbleKind::Lightning)
            continue;
        if (other->kind != BubbleKind::OpponentFace && !other->hasHide()) continue;
        const eng::Vec2 d = other->getPosition() - at;
        const bool reached = bomb->kind == BubbleKind::Fire
                                 ? d.x * d.x + d.y * d.y < kFireReach * kFireReach
                                 : std::fabs(d.x) < kBeamWidth || std::fabs(d.y) < kBeamWidth;
        if (reached) return false;
    }
    return true;
}

bool FightPlayer::overPause(const FightScene* fight, const eng::Vec2& point) const {
    if (fight->pauseItem == nullptr) return false;
    const eng::Rect box = fight->pauseItem->getBoundingBox();
    const float margin = 8.f;
    return point.x >= box.getMinX() - margin && point.x <= box.getMaxX() + margin &&
           point.y >= box.getMinY() - margin && point.y <= box.getMaxY() + margin;
}

}  // namespace player
