// What the player looks at on screen: which screen is up, where a button is and whether it can be
// pressed, where a point of the scrolling level layer shows on the screen.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/Director.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {
class Menu;
class MenuItem;
}  // namespace eng

namespace player {

// The running scene's layer of type T: nullptr while a transition runs, while a scene change waits for
// the next frame, or when the running screen is another one.
template <typename T>
T* runningLayer() {
    eng::Director* director = eng::Director::getInstance();
    if (director->isInTransition() || director->hasPendingSceneChange()) return nullptr;
    eng::Scene* scene = director->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// The n-th item of a menu, in the order it was built with; nullptr when there is none.
eng::MenuItem* menuItem(const eng::Menu* menu, size_t n);

// Where to put the finger to press the item now: the middle of its content on screen. Nothing while it
// cannot be pressed: hidden, disabled, in a disabled menu, or off the screen.
std::optional<eng::Vec2> pressPoint(const eng::MenuItem* item);

// A touch beginning at the screen point would be taken by a button (an enabled item of an enabled menu,
// both shown), not by the screen below it.
bool overButton(const eng::Vec2& point);

// A point of `node`'s space on the screen, in design points.
eng::Vec2 toScreen(const eng::Node* node, const eng::Vec2& point);
// Inside the visible screen, at least `margin` points from its edges.
bool onScreen(const eng::Vec2& point, float margin = 0);

}  // namespace player
