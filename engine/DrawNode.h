// A node of drawn primitives (polygons, dots, lines). Headless, it records what it was asked to draw so
// tests can look at it.
#pragma once

#include <vector>

#include "engine/Node.h"

namespace eng {

class DrawNode : public Node {
  public:
    enum class Kind { POLYGON, DOT, SEGMENT };
    struct Primitive {
        Kind kind;
        std::vector<Vec2> points;  // polygon corners; the dot centre; the segment ends
        Color4F fillColor;
        float borderWidth;  // polygon border; dot radius; segment half width
        Color4F borderColor;
    };

    static DrawNode* create();

    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* points, int count, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void clear() { _primitives.clear(); }

    const std::vector<Primitive>& getPrimitives() const { return _primitives; }
    std::vector<Primitive> getPolygons() const;
    std::string describe() const override;

  private:
    std::vector<Primitive> _primitives;
};

}  // namespace eng
