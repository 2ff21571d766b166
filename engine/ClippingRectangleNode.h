// A node whose children are drawn only inside a rectangle of its own space (recorded; nothing is drawn
// headless, but the region is kept for layout and tests).
#pragma once

#include "engine/Node.h"

namespace eng {

class ClippingRectangleNode : public Node {
  public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { _region = region; }
    const Rect& getClippingRegion() const { return _region; }
    void setClippingEnabled(bool enabled) { _enabled = enabled; }
    bool isClippingEnabled() const { return _enabled; }
    std::string describe() const override;

  private:
    Rect _region;
    bool _enabled = true;
};

}  // namespace eng
