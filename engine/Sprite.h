// A sprite: shows one sprite frame of an atlas or one plain image file; its content size is the
// frame's original size (or the image's pixel size).
#pragma once

#include <string>

#include "engine/Node.h"

namespace eng {

class SpriteFrame;
class Texture;

class Sprite : public Node {
  public:
    // An empty sprite (no frame, zero size).
    static Sprite* create();
    // A plain image; nullptr with a log line when the file is missing or unreadable.
    static Sprite* create(const std::string& imageFile);
    // nullptr with a log line ("frame not found") when the cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    Sprite();
    ~Sprite() override;
    bool init() override;

    // An unknown name leaves the sprite unchanged and logs.
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return _frame; }
    // Name of the frame shown ("" for plain images and empty sprites).
    const std::string& getSpriteFrameName() const { return _frameName; }
    // True when `frame` is the frame shown.
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame != nullptr && frame == _frame; }
    // Image file of a plain-image sprite ("" otherwise).
    const std::string& getImageFile() const { return _imageFile; }
    Texture* getTexture() const { return _texture; }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    std::string describe() const override;

  private:
    bool initWithFile(const std::string& imageFile);

    SpriteFrame* _frame = nullptr;  // retained
    Texture* _texture = nullptr;    // retained
    std::string _frameName;
    std::string _imageFile;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace eng
