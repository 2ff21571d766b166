// The level scene's touches and camera: a touch near the hero draws his route, one farther away drags the
// camera; the camera follows its target, which chases the hero or moves where a scripted step sends it.
#include <cmath>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Touch.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "level/Gui.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

using levelscene::kCameraFollowTag;

void GameScene::chaseHeroWithCamera() {
    if (levelFitsScreen || hero == nullptr) return;
    followCameraTarget();
    moveCameraTarget(hero->getPosition());
}

double GameScene::getDistance(const eng::Vec2& a, const eng::Vec2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float sum = dx * dx + dy * dy;
    return std::sqrt(static_cast<double>(sum));
}

void GameScene::followCameraTarget() {
    if (cameraTarget == nullptr) return;
    const int h = tiledMap->tileSize / 2;
    levelLayer->stopActionByTag(kCameraFollowTag);
    eng::Action* follow = eng::Follow::create(
        cameraTarget, eng::Rect(static_cast<float>(-h), static_cast<float>(-h), levelWidth, levelHeight));
    follow->setTag(kCameraFollowTag);
    levelLayer->runAction(follow);
}

void GameScene::moveCameraTarget(const eng::Vec2& to) {
    if (cameraTarget == nullptr) return;
    // A scripted move must not be pulled back to the hero by a chase still running on the target.
    cameraTarget->stopAllActions();
    cameraTarget->runAction(eng::MoveTo::create(kCameraMoveSeconds, to));
}

void GameScene::FollowMouse() {
    if (cameraTarget == nullptr) return;
    cameraTarget->runAction(
        eng::Sequence::create(eng::MoveTo::create(kCameraMoveSeconds, hero->getPosition()),
                              eng::CallFunc::create([this] { FollowMouse(); })));
}

eng::Vec2 GameScene::touchOffset(const eng::Touch* touch) const {
    return hero->getMainActor()->convertTouchToNodeSpace(touch);
}

bool GameScene::touchesBlocked() const {
    // The open pause panel takes every touch, also while the start spotlight holds the frame loop (which
    // then has not followed the display's pause yet).
    return scenePaused || tutorialActive || hero->isDying || hero->isDead ||
           (gui != nullptr && gui->panelOpen());
}

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchesBlocked()) return true;
    touchInTube = hero->isInTube;
    levelLayer->stopAllActions();
    const eng::Vec2 p = touchOffset(touch);
    const double distance = getDistance(p, eng::Vec2{0, 0});
    if (hero->isInTube || distance > kRouteTouchRadius) {
        draggingCamera = true;
        if (!levelFitsScreen) {
            cameraTarget->stopAllActions();
            dragStart = touch->getLocation();
            followCameraTarget();
        }
        return true;
    }
    draggingCamera = false;
    if (distance < kRouteTouchRadius) {
        if (spotlightShown) CloseShading();
        if (!levelFitsScreen) cameraTarget->stopAllActions();
        drawingRoute = true;
        hero->TouchedStart(hero->getPosition() + p, hero->getPosition());
    }
    return true;
}

void GameScene::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchesBlocked()) return;
    const eng::Vec2 p = touchOffset(touch);
    if (draggingCamera) {
        if (!levelFitsScreen) {
            const eng::Vec2 location = touch->getLocation();
            cameraTarget->setPosition(cameraTarget->getPosition() + (dragStart - location));
            dragStart = location;
        }
    } else if (drawingRoute) {
        hero->TouchedMove(hero->getPosition() + p);
    }
}

void GameScene::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchesBlocked()) return;
    const eng::Vec2 p = touchOffset(touch);
    if (draggingCamera && touchInTube) {
        for (size_t i = 0; i < allItems.size(); ++i) {
            if (allItems[i]->TouchedEnd(hero->getPosition() + p, hero.get(), tiledMap.get()) == 0) continue;
            if (!levelFitsScreen) {
                levelLayer->stopAllActions();
                followCameraTarget();
                moveCameraTarget(hero->getPosition());
            }
        }
    } else if (drawingRoute) {
        hero->TouchedEnd(hero->getPosition() + p);
        if (!levelFitsScreen) {
            cameraTarget->stopAllActions();
            followCameraTarget();
            cameraTarget->runAction(
                eng::Sequence::create(eng::MoveTo::create(kCameraMoveSeconds, hero->getPosition()),
                                      eng::CallFunc::create([this] { FollowMouse(); })));
        }
    }
    drawingRoute = false;
}
