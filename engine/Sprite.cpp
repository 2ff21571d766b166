// Sprites of atlas frames or plain images.
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace eng {

Sprite* Sprite::create() {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& imageFile) {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithFile(imageFile));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: frame not found: \"%s\"", frameName.c_str());
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(frame);
    // Replaces the frame's own name, stored by setSpriteFrame, with the name asked for.
    if (sprite) sprite->_frameName = frameName;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame");
        return nullptr;
    }
    Sprite* sprite = new Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->setSpriteFrame(frame);
    sprite->autorelease();
    return sprite;
}

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

// Matches the retains made when the frame and texture were set; both pointers are still null in an
// empty sprite or after a failed load.
Sprite::~Sprite() {
    if (_frame) _frame->release();
    if (_texture) _texture->release();
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& imageFile) {
    if (!init()) return false;
    Texture* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) {
        log("Sprite: image not loaded: \"%s\"", imageFile.c_str());
        return false;
    }
    // The sprite takes its own reference only once the image is loaded; on the failure paths
    // above, finishCreate deletes the sprite with nothing to release.
    texture->retain();
    _texture = texture;
    _imageFile = imageFile;
    setContentSize(texture->getContentSize());
    return true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: frame not found: \"%s\"; frame unchanged", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
    // Must follow the call above, which writes the frame's own name.
    _frameName = frameName;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame; frame unchanged");
        return;
    }
    // Showing the same frame again leaves the reference counts alone but still refreshes the name,
    // image file and size below.
    if (frame != _frame) {
        frame->retain();
        // This may destroy the old frame and drop its hold on the texture. The sprite's separate
        // reference keeps `_texture` valid for the comparison that follows, and two frames of one
        // atlas texture leave that reference unchanged.
        if (_frame) _frame->release();
        _frame = frame;
        Texture* texture = frame->getTexture();
        if (texture != _texture) {
            if (texture) texture->retain();
            if (_texture) _texture->release();
            _texture = texture;
        }
    }
    _frameName = frame->getName();
    // The sprite no longer counts as a plain image; otherwise describe would report the old file
    // for an unnamed frame.
    _imageFile.clear();
    setContentSize(frame->getOriginalSize());
}

std::string Sprite::describe() const {
    if (!_frameName.empty()) return "Sprite frame=\"" + _frameName + "\"";
    if (!_imageFile.empty()) return "Sprite image=\"" + _imageFile + "\"";
    if (_frame) return "Sprite frame=(unnamed)";
    return "Sprite";
}

}  // namespace eng
