#pragma once

#include <memory>

#include "world/Actor.h"

namespace eng {
class Node;
}
class SorvuSplinePath;
class TiledMap;

// The hero, Tavo: the one character the player steers. An Actor with the hero's speeds, body and animation
// table, an optional shield bubble, the route drawer that turns finger movement into route points, and the
// pool of drawn route segments he walks. The level scene creates one per level, owns it, updates it each
// frame like every other character and forwards to it the touches that start near him.
class MainActor : public Actor {
  public:
    // Frame names of the hero's look.
    static constexpr const char* kBodyFrame = "Tavo_Idle_04.png";  // idle facing down
    static constexpr const char* kShieldFrame = "Invulnerability_Bubble.png";

    // Builds the hero for the level map; the route dots go onto the level layer. The caller then gives him
    // the map (setCurrentMap), adds his root node to the layer and places him on the start cell.
    MainActor(TiledMap* map, eng::Node* layer);
    ~MainActor() override;

    void Pause() override;
    void Resume() override;
    void onDestroy() override;

    // A finger went down near the hero: the drawn route begins at the start point (the hero's position).
    void TouchedStart(const eng::Vec2& touch, const eng::Vec2& start);
    void TouchedMove(const eng::Vec2& point);
    void TouchedEnd(const eng::Vec2& point);

    // The route drawer; the level scene hands it the level objects once (setItems). Owned.
    std::unique_ptr<SorvuSplinePath> splinePath;

  private:
    void loadAnimations();
};
