// A sprite frame: a named rectangle of a texture (possibly stored rotated in the atlas), with the trim
// offset and the untrimmed size that a sprite showing it takes as its content size.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
  public:
    // Autoreleased. `rect` is in texture pixels (one point per pixel) and names the frame unrotated; a
    // zero originalSize means the rect's size. The frame retains its texture. A null texture gives nullptr.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false,
                                          const Vec2& offset = Vec2::ZERO,
                                          const Size& originalSize = Size::ZERO);
    // Loads the texture through the TextureCache; nullptr (logged there) when it cannot be loaded.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2::ZERO, const Size& originalSize = Size::ZERO);
    ~SpriteFrame() override;

    const std::string& getName() const { return name_; }  // the name it has in the cache, "" if none
    void setName(const std::string& name) { name_ = name; }
    Texture* getTexture() const { return texture_; }
    const std::string& getTextureFilename() const { return texture_->getFile(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The size a sprite of this frame has.
    Size getSize() const { return originalSize_; }

  private:
    friend class SpriteFrameCache;
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                const Size& originalSize);

    std::string name_;
    Texture* texture_;  // retained
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
