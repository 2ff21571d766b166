// The window stand-in: a frame size in pixels and a design resolution with a fit policy, from which
// the visible size and origin in design points follow.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

class View : public Ref {
  public:
    static View* create(const std::string& title);
    explicit View(const std::string& title) : _title(title) {}

    void setFrameSize(float width, float height) { _frameSize = Size{width, height}; }
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The frame size until a design resolution is set.
    const Size& getDesignResolutionSize() const { return _hasDesign ? _designSize : _frameSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // FIXED_HEIGHT: the design height, with the width the frame's aspect gives (1136 x 640 frame and
    // 960 x 640 design -> 1136 x 640). FIXED_WIDTH likewise; other policies: the design size.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    const std::string& getTitle() const { return _title; }

  private:
    std::string _title;
    Size _frameSize{960.f, 640.f};
    Size _designSize{960.f, 640.f};
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    bool _hasDesign = false;
};

}  // namespace eng
