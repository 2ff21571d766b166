// The headless view: frame size and design resolution.
#include "engine/View.h"

namespace eng {

// The new view has been through autorelease() before it is returned, so a caller that needs it for
// longer must hold its own reference.
View* View::create(const std::string& title) {
    View* view = new View(title);
    view->autorelease();
    return view;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) return;
    _designSize = Size{width, height};
    _policy = policy;
    _hasDesign = true;
}

Size View::getVisibleSize() const {
    if (!_hasDesign) return _frameSize;
    // setFrameSize accepts any numbers, so this check keeps the divisions below from dividing by
    // zero.
    if (_frameSize.width <= 0.f || _frameSize.height <= 0.f) return _designSize;
    switch (_policy) {
        case ResolutionPolicy::FIXED_HEIGHT:
            return Size{_frameSize.width * _designSize.height / _frameSize.height, _designSize.height};
        case ResolutionPolicy::FIXED_WIDTH:
            // A 1024 x 768 frame with a 960 x 640 design gives 960 x 720.
            return Size{_designSize.width, _frameSize.height * _designSize.width / _frameSize.width};
        default:
            return _designSize;
    }
}

}  // namespace eng
