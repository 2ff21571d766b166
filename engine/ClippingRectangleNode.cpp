// Clipping rectangle nodes.
#include "engine/ClippingRectangleNode.h"

#include <cstdio>

namespace eng {

ClippingRectangleNode* ClippingRectangleNode::create() {
    // Clipping starts enabled, so the region stays zero-sized until setClippingRegion is called.
    return create(Rect::ZERO);
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    auto* node = new ClippingRectangleNode();
    node->_region = clippingRegion;
    return finishCreate(node, node->init());
}

std::string ClippingRectangleNode::describe() const {
    char buf[128];
    // Gives for example "clip=(0,0 100x50)", with " off" added when clipping is disabled; snprintf
    // cuts longer text to fit the buffer.
    std::snprintf(buf, sizeof buf, "ClippingRectangleNode clip=(%g,%g %gx%g)%s",
                  static_cast<double>(_region.origin.x), static_cast<double>(_region.origin.y),
                  static_cast<double>(_region.size.width), static_cast<double>(_region.size.height),
                  _enabled ? "" : " off");
    return buf;
}

}  // namespace eng
