#include "world/MainActor.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "services/Utils.h"
#include "world/SorvuSplinePath.h"

namespace {
// Hero speeds in points per second.
constexpr float kSlideStartSpeed = 250;
constexpr float kWalkSpeed = 110;
constexpr float kBonusWalkSpeed = 180;  // shoes bonus
constexpr float kSkateSlowSpeed = 200;  // skateboard on a slow tile
constexpr float kRunSpeed = 220;        // skateboard
constexpr float kSlowTileSpeed = 50;
constexpr float kFastTileSpeed = 190;
constexpr float kRadius = 10;

constexpr float kFrameDelay = 0.1f;
constexpr float kEyesFrameDelay = 0.3f;
constexpr int kForever = -1;

// One row of the animation table: frames prefix + number + ".png" for the numbers first to last.
struct AnimationRow {
    int id;
    const char* prefix;
    int first;
    int last;
    bool zeroPadding;
    float delay;
};

// Directions run clockwise from up: 0 up, 1 up-right, 2 right ... 7 up-left. Idle frames are numbered
// counter-clockwise, so idle id 8 + d shows frame (8 - d) mod 8.
constexpr AnimationRow kAnimations[] = {
    {0, "Walk_Retro_", 1, 8, true, kFrameDelay},
    {1, "Walk_RightRetro_", 1, 8, true, kFrameDelay},
    {2, "Walk_Right_", 1, 8, true, kFrameDelay},
    {3, "Walk_RightFront_", 1, 8, true, kFrameDelay},
    {4, "Walk_Front_", 1, 8, true, kFrameDelay},
    {5, "Walk_LeftFront_", 1, 8, true, kFrameDelay},
    {6, "Walk_Left_", 1, 8, true, kFrameDelay},
    {7, "Walk_LeftRetro_", 1, 8, true, kFrameDelay},
    {8, "Tavo_Idle_", 0, 0, true, kFrameDelay},
    {9, "Tavo_Idle_", 7, 7, true, kFrameDelay},
    {10, "Tavo_Idle_", 6, 6, true, kFrameDelay},
    {11, "Tavo_Idle_", 5, 5, true, kFrameDelay},
    {12, "Tavo_Idle_", 4, 4, true, kFrameDelay},
    {13, "Tavo_Idle_", 3, 3, true, kFrameDelay},
    {14, "Tavo_Idle_", 2, 2, true, kFrameDelay},
    {15, "Tavo_Idle_", 1, 1, true, kFrameDelay},
    {17, "S_Crush_", 0, 5, true, kFrameDelay},
    {18, "Death_Right", 1, 10, true, kFrameDelay},
    // Written with one digit: frame 1 comes four times, then frame 2.
    {19, "Eyes_Frame", 1, 2, false, kEyesFrameDelay},
    {20, "Skate_Retro", 1, 2, true, kFrameDelay},
    {21, "Skate_RightRetro", 1, 2, true, kFrameDelay},
    {22, "Skate_Right", 1, 2, true, kFrameDelay},
    {23, "Skate_RightFront", 1, 2, true, kFrameDelay},
    {24, "Skate_Front", 1, 2, true, kFrameDelay},
    {25, "Skate_FrontLeft", 1, 2, true, kFrameDelay},
    {26, "Skate_Left", 1, 2, true, kFrameDelay},
    {27, "Skate_LeftRetro", 1, 2, true, kFrameDelay},
};
}  // namespace

MainActor::MainActor(TiledMap* map, eng::Node* layer) {
    slideStartSpeed = kSlideStartSpeed;
    walkSpeed = kWalkSpeed;
    bonusWalkSpeed = kBonusWalkSpeed;
    skateSlowSpeed = kSkateSlowSpeed;
    runSpeed = kRunSpeed;
    slowTileSpeed = kSlowTileSpeed;
    fastTileSpeed = kFastTileSpeed;
    createActor(kBodyFrame, "", kRadius);
    loadAnimations();
    if (Utils::sharedUtils()->bonusBubble) {
        shieldSprite = eng::Sprite::createWithSpriteFrameName(kShieldFrame);
        if (shieldSprite) {
            shieldSprite->setScale(0.5f);
            shieldSprite->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            shieldSprite->setPosition(0, 15);
            rootNode->addChild(shieldSprite);
        }
    }
    currentAnimation = 0;
    splinePath = std::make_unique<SorvuSplinePath>(this, map, layer);
    createPathRoute(layer);
}

MainActor::~MainActor() = default;

void MainActor::loadAnimations() {
    // Loops forever, stays on its frame when stopped, no sound; the end number is excluded.
    for (const AnimationRow& row : kAnimations)
        LoadAnim(row.prefix, kForever, row.delay, false, row.first, row.last + 1, row.id, "",
                 row.zeroPadding);
}

void MainActor::Pause() {
    Actor::Pause();
}
void MainActor::Resume() {
    Actor::Resume();
}
void MainActor::onDestroy() {
    Actor::onDestroy();
}

void MainActor::TouchedStart(const eng::Vec2& touch, const eng::Vec2& start) {
    splinePath->start(touch, start);
}
void MainActor::TouchedMove(const eng::Vec2& point) {
    splinePath->onMove(point);
}
void MainActor::TouchedEnd(const eng::Vec2& point) {
    splinePath->onEnd(point);
}
