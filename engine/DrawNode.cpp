// Draw nodes: recorded primitives.
#include "engine/DrawNode.h"

#include <cstdio>

namespace eng {

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    return finishCreate(node, node->init());
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count <= 0) return;
    // The points are copied, so the caller's array need not outlive the call.
    _primitives.push_back(
        {Kind::POLYGON, std::vector<Vec2>(points, points + count), fillColor, borderWidth, borderColor});
}

void DrawNode::drawSolidPoly(const Vec2* points, int count, const Color4F& color) {
    // Zero width and a fully transparent colour stand for no border.
    drawPolygon(points, count, color, 0.f, Color4F{0.f, 0.f, 0.f, 0.f});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // Destination is the opposite corner, not a size. The corners go round the edge so the sides
    // do not cross: (0,0) and (10,5) give (0,0), (10,0), (10,5), (0,5).
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(corners, 4, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    // The radius goes into the borderWidth field, and the one colour fills both colour fields.
    _primitives.push_back({Kind::DOT, {position}, color, radius, color});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    // The radius is half the width, so 0.5 makes a line one unit wide.
    drawSegment(from, to, 0.5f, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    _primitives.push_back({Kind::SEGMENT, {from, to}, color, radius, color});
}

std::vector<DrawNode::Primitive> DrawNode::getPolygons() const {
    // Returns copies in drawing order, which a later clear() does not affect.
    std::vector<Primitive> out;
    for (const Primitive& p : _primitives) {
        if (p.kind == Kind::POLYGON) out.push_back(p);
    }
    return out;
}

std::string DrawNode::describe() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "DrawNode primitives=%zu", _primitives.size());
    return buf;
}

}  // namespace eng
