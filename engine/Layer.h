// Layers: full-screen containers (position = lower-left corner, scaling about the centre) and the
// colour layer, a filled rectangle of one colour and opacity.
#pragma once

#include "engine/Node.h"

namespace eng {

// Content size defaults to the visible size at creation.
class Layer : public Node {
  public:
    static Layer* create();
    Layer();
    bool init() override;
    std::string describe() const override;
};

class LayerColor : public Layer {
  public:
    // Transparent black over the visible size.
    static LayerColor* create();
    // The visible size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);  // the visible size

    void changeWidthAndHeight(float width, float height) { setContentSize(Size{width, height}); }
    void changeWidth(float width) { setContentSize(Size{width, getContentSize().height}); }
    void changeHeight(float height) { setContentSize(Size{getContentSize().width, height}); }
    std::string describe() const override;
};

}  // namespace eng
