/*
 * Builds reference-counted frame lists with timing settings and keeps named ones in a lazily
 * created, process-wide cache. The factories return autoreleased objects, so a caller that keeps
 * one must retain it. Sprite frames are wrapped in timed entries that pass through addFrame, where
 * the list takes its own reference; destructors give those references back. The cache holds one
 * further reference per name, so an animation outlives its removal from the cache while others
 * still retain it.
 */
#include "engine/Animation.h"

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace eng {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) return nullptr;
    auto* f = new AnimationFrame(frame, delayUnits);
    f->autorelease();
    return f;
}

AnimationFrame::AnimationFrame(SpriteFrame* frame, float delayUnits)
    : _frame(frame), _delayUnits(delayUnits < 0 ? 0 : delayUnits) {
    _frame->retain();
}

AnimationFrame::~AnimationFrame() {
    _frame->release();
}

// Null leaves the current frame in place, so _frame is never null and the destructor can release
// it unchecked. Retaining before releasing keeps the object alive when the same frame is set
// again.
void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    _frame->release();
    _frame = frame;
}

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

// The given entries are shared, not copied: changing the delay of one later affects every
// animation that holds it.
Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (AnimationFrame* f : frames)
        a->addFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation::~Animation() {
    for (AnimationFrame* f : _frames)
        f->release();
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Animation: frame not found: %s", name.c_str());
        return;
    }
    addSpriteFrame(frame);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (AnimationFrame* f = AnimationFrame::create(frame, 1.0f)) addFrame(f);
}

void Animation::addFrame(AnimationFrame* frame) {
    if (!frame) return;
    frame->retain();
    _frames.push_back(frame);
}

// Entries of 1, 1 and 2 units give 4; at 0.1 seconds per unit, getDuration() is then 0.4 seconds
// for one loop. An empty list gives 0.
float Animation::getTotalDelayUnits() const {
    float units = 0;
    for (AnimationFrame* f : _frames)
        units += f->getDelayUnits();
    return units;
}

Animation* Animation::clone() const {
    Animation* a = create();
    // Each entry is made anew, so changing a delay in the clone leaves the source alone; only the
    // sprite frames themselves are shared.
    for (AnimationFrame* f : _frames)
        a->addFrame(AnimationFrame::create(f->getSpriteFrame(), f->getDelayUnits()));
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

namespace {
AnimationCache* s_cache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!s_cache) s_cache = new AnimationCache();
    return s_cache;
}

void AnimationCache::destroyInstance() {
    delete s_cache;
    s_cache = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& entry : _animations)
        entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache::addAnimation: no animation for '%s'", name.c_str());
        return;
    }
    // Taken before the old entry is released, because the same animation may be stored again under
    // its own name.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations.emplace(name, animation);
    }
}

// The pointer is borrowed from the cache: retain it if it must survive a replacement or removal of
// that name.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    it->second->release();
    _animations.erase(it);
}

}  // namespace eng
