// Hand-made sprite frames standing in for the game's atlases: a frame registered under its name with the
// size a test chooses, and tables of such frames, for every suite that builds the game's nodes.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace testframes {

struct FrameSize {
    const char* name;
    float width;
    float height;
};

// Registers a frame of the given size under `name`, as an atlas would (replacing one of that name).
inline void addFrame(const std::string& name, float width, float height) {
    eng::Texture* texture = eng::Texture::create(name, static_cast<int>(width), static_cast<int>(height));
    eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, width, height));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

// Every frame of a table (any range of FrameSize).
template <typename Table>
void addFrames(const Table& frames) {
    for (const FrameSize& f : frames)
        addFrame(f.name, f.width, f.height);
}

}  // namespace testframes
