// The level scene's start spotlight: the screen dimmed but for a window around the hero, until the hero is
// touched or the spotlight's time is up (then the clock starts).
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/Gui.h"

void GameScene::CreateShadow(eng::Vec2 point) {
    spotlightLayer->removeAllChildren();
    eng::Sprite* window = eng::Sprite::createWithSpriteFrameName("shadesquareres.png");
    if (window == nullptr) window = eng::Sprite::create("shadesquareres.png");
    if (window == nullptr) window = eng::Sprite::create();
    eng::log("SORVU %f %f ", point.x, point.y);
    point = point + eng::Vec2{20, 25};
    window->setPosition(point);
    eng::log("SORVU %f %f ", point.x, point.y);
    const eng::Size size = window->getContentSize();
    point = point - eng::Vec2{size.width / 2, size.height / 2};
    eng::log("SORVU %f %f ", point.x, point.y);

    // Four dim rectangles around the window: below it (and to its right), left of it (and below), right of
    // it, and everything above it.
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    const float wx = point.x, wy = point.y, ww = size.width, wh = size.height;
    const eng::Color4B dim{0, 0, 0, 127};
    eng::LayerColor* below = eng::LayerColor::create(dim, screen.width - wx, wy);
    below->setPosition(wx, 0);
    eng::LayerColor* left = eng::LayerColor::create(dim, wx, wy + wh);
    left->setPosition(0, 0);
    eng::LayerColor* right = eng::LayerColor::create(dim, screen.width - wx, wh);
    right->setPosition(wx + ww, wy);
    eng::LayerColor* above = eng::LayerColor::create(dim, screen.width, screen.height - wy - wh);
    above->setPosition(0, wy + wh);
    spotlightLayer->addChild(window);
    spotlightLayer->addChild(below);
    spotlightLayer->addChild(left);
    spotlightLayer->addChild(right);
    spotlightLayer->addChild(above);
}

void GameScene::CloseShading() {
    if (!spotlightShown) return;
    spotlightPending = false;
    spotlightLayer->setVisible(false);
    spotlightShown = false;
    gui->StartTimer();
}
