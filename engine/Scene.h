// A scene: the root of one screen's node tree, the unit the director's scene stack holds.
#pragma once

#include "engine/Node.h"

namespace eng {

// Its content size is the visible size at creation; its position names its lower-left corner.
class Scene : public Node {
  public:
    static Scene* create();
    Scene();
    bool init() override;
    std::string describe() const override;
};

}  // namespace eng
