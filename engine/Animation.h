// Frame animations: an ordered list of sprite frames, each lasting some delay units, played by Animate.
// An Animation is shared (reference counted); AnimationCache keeps named ones for the whole game.
#pragma once

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class SpriteFrame;

class AnimationFrame : public Ref {
  public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits = 1.0f);  // null frame -> nullptr
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return _frame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units < 0 ? 0 : units; }

  private:
    AnimationFrame(SpriteFrame* frame, float delayUnits);
    SpriteFrame* _frame;  // retained
    float _delayUnits;
};

class Animation : public Ref {
  public:
    // Loop count meaning "endless" (what a loop count of -1 turns into).
    static constexpr unsigned kLoopForever = UINT_MAX;

    static Animation* create();
    // Null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.0f, unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    ~Animation() override;

    // A frame from the SpriteFrameCache; a missing name is logged and skipped.
    void addSpriteFrameWithName(const std::string& name);
    void addSpriteFrame(SpriteFrame* frame);  // one delay unit
    void addFrame(AnimationFrame* frame);

    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
    float getTotalDelayUnits() const;
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds < 0 ? 0 : seconds; }
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }
    unsigned getLoops() const { return _loops; }
    // 0 plays once, like 1; kLoopForever (what -1 becomes) never ends.
    void setLoops(unsigned loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    Animation* clone() const;

  private:
    Animation() = default;
    std::vector<AnimationFrame*> _frames;  // retained
    float _delayPerUnit = 0.0f;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

class AnimationCache {
  public:
    static AnimationCache* getInstance();
    static void destroyInstance();  // tests: forget every animation

    void addAnimation(Animation* animation, const std::string& name);  // retained; replaces a namesake
    Animation* getAnimation(const std::string& name) const;            // nullptr when unknown
    void removeAnimation(const std::string& name);

  private:
    AnimationCache() = default;
    ~AnimationCache();
    std::map<std::string, Animation*> _animations;
};

}  // namespace eng
