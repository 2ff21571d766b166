// Layers and colour layers.
#include "engine/Layer.h"

#include <cstdio>

#include "engine/Director.h"

namespace eng {

// Builds layers the size of the director's visible area, and colour layers that take the caller's
// size or default to that area. The LayerColor factories end in the create that takes a width and
// height, which hands over to initWithColor. That runs Layer::init first and then puts its own
// colour, opacity and size over the defaults.
Layer* Layer::create() {
    Layer* layer = new Layer();
    return finishCreate(layer, layer->init());
}

Layer::Layer() {
    // With the centre as anchor, a 480x320 layer at (0, 0) scaled by 2 has its corner at (-240,
    // -160).
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

std::string Layer::describe() const {
    return "Layer";
}

LayerColor* LayerColor::create() {
    return create(Color4B{0, 0, 0, 0});
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    return finishCreate(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init, which sets the visible size and would otherwise overwrite this one.
    setContentSize(Size{width, height});
    return true;
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

std::string LayerColor::describe() const {
    char buf[96];
    const Color3B c = getColor();
    std::snprintf(buf, sizeof buf, "LayerColor color=(%d,%d,%d) size=%gx%g", c.r, c.g, c.b,
                  static_cast<double>(getContentSize().width), static_cast<double>(getContentSize().height));
    return buf;
}

}  // namespace eng
