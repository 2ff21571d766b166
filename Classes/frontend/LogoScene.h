// The splash screen, the first scene the application runs.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace eng {
class Scene;
}

class LogoScene : public eng::Layer {
  public:
    // A new scene holding one new LogoScene layer, autoreleased for the director to run.
    static eng::Scene* scene();
    static LogoScene* create();
    bool init() override;
    std::string describe() const override;
};
