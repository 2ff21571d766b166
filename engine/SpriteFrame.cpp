/*
 * Builds autoreleased frames that hold one reference to their texture from construction to
 * destruction. Creation from a file loads through the texture cache and goes on to
 * createWithTexture, whose null check also covers a failed load.
 */
#include "engine/SpriteFrame.h"

namespace eng {

// The rect's size stands in only when neither original dimension is positive: 0 x 0 is replaced,
// 64 x 0 is kept.
SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize)
    : texture_(texture),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize.width > 0 || originalSize.height > 0 ? originalSize : rect.size) {
    texture_->retain();
}

SpriteFrame::~SpriteFrame() {
    texture_->release();
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (texture == nullptr) return nullptr;
    return finishCreate(new SpriteFrame(texture, rect, rotated, offset, originalSize), true);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createWithTexture(TextureCache::getInstance()->addImage(textureFile), rect, rotated, offset,
                             originalSize);
}

}  // namespace eng
