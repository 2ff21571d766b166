#pragma once

#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// One segment of the hero's drawn route: a line of small dots from its start to its end, the last one bigger.
// The hero keeps a pool of these (Actor::routePool) made once per level and re-laid as they are reused, so
// drawing never creates a sprite. The dots are children of the level layer; the segment holds a reference on
// each and takes them off the layer when it goes.
class PngPath {
  public:
    static constexpr int kDotCount = 30;
    static constexpr int kDotTag = -999;  // the depth sort keeps nodes with this tag on the floor
    static constexpr float kDotSpacing = 10.f;
    static constexpr float kSmallScale = 0.33f;
    static constexpr float kBigScale = 0.66f;
    // A dot closer than this to the hero counts as walked over.
    static constexpr float kPassedDistance = 3.f;

    PngPath() = default;
    ~PngPath();
    PngPath(const PngPath&) = delete;
    PngPath& operator=(const PngPath&) = delete;

    eng::Vec2 startPoint;
    eng::Vec2 endPoint;              // the hero's next target; the last dot's position unless lockEnd
    bool lockEnd = false;            // keep endPoint exactly and move the last dot onto it
    int lastIndex = 0;               // the dot in use last (the big one)
    std::vector<eng::Sprite*> dots;  // kDotCount "Waypoint.png" sprites on the layer, hidden when unused

    // Makes the dots and adds them, hidden, to the layer. A missing frame gives empty sprites (logged).
    void create(eng::Node* layer);
    // endPoint and startPoint, then the dot layout.
    void setPos(const eng::Vec2& start, const eng::Vec2& end);
    // Lays the dots out every 10 points from start toward end, at most 30 of them; see the .cpp.
    void Calculate(const eng::Vec2& start, const eng::Vec2& end);
    // Hides every dot up to the last visible one the hero at p stands on.
    void checkPos(const eng::Vec2& p);
    // The segment got a successor: its end dot shrinks back to a small one.
    void removeBigOne();
    // Unlocks the end and hides every dot.
    void clean();
    static double getDistance(const eng::Vec2& a, const eng::Vec2& b);

  private:
    void releaseDots();
};
