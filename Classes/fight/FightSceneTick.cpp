// The fight's 1 s tick: the clock, and the bubbles dropped by the mix of the fight level (the tutorial
// brings the kinds in stage by stage, each with its hint).
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "fight/Bubble.h"
#include "fight/FightScene.h"
#include "fight/FightSceneShared.h"
#include "fight/FightTypes.h"
#include "services/LocalizedString.h"

using fightscene::kHintShownY;

namespace {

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

}  // namespace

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
