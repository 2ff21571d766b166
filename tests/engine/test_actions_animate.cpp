// Frame animations: frames by name with repeats, delay per unit, loops, restore, the shared Animation
// object, and the animation cache.
#include <gtest/gtest.h>

#include <map>

#include "actions_fixture.h"

using namespace eng;
using actiontest::ActionsTest;

namespace {

class AnimateTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        for (const char* name : {"orig.png", "f1.png", "f2.png", "f3.png"})
            names[makeFrame(name)] = name;
        sprite = Sprite::createWithSpriteFrameName("orig.png");
        scene->addChild(sprite);
    }
    // Frames f1, f2, f2, f3 (f2 twice: two delays), 0.1 s per unit: 0.4 s per loop.
    Animation* walk(unsigned loops, bool restore) {
        Animation* a = Animation::create();
        for (const char* name : {"f1.png", "f2.png", "f2.png", "f3.png"})
            a->addSpriteFrameWithName(name);
        a->setDelayPerUnit(0.1f);
        a->setLoops(loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    std::string shown() const { return names.at(sprite->getSpriteFrame()); }
    // Frame names after each of the next n frames, one letter each (o = orig).
    std::string film(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            step();
            s += shown() == "orig.png" ? 'o' : shown()[1];
        }
        return s;
    }

    std::map<SpriteFrame*, std::string> names;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, PlaysFramesWithRepeatsForEachLoopThenRestores) {
    sprite->runAction(Animate::create(walk(2, true)));
    // 0.1 s = frames 1-5 (frame 6 is at 0.100002 s); the doubled f2 shows for two delays.
    EXPECT_EQ(film(24),
              "11111"
              "222222"
              "222222"
              "333333"
              "1");
    EXPECT_EQ(film(23),
              "11111"
              "222222222222"
              "333333");
    EXPECT_EQ(film(1), "o");  // 0.8 s reached on frame 48: the animation ends and gives the frame back
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST_F(AnimateTest, WithoutRestoreItStaysOnTheLastFrame) {
    sprite->runAction(Animate::create(walk(1, false)));
    step(30);
    EXPECT_EQ(shown(), "f3.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST_F(AnimateTest, StoppedItRestoresOnlyWhenAsked) {
    Action* keep = sprite->runAction(Animate::create(walk(Animation::kLoopForever, false)));
    step(8);
    sprite->stopAction(keep);
    EXPECT_EQ(shown(), "f2.png");

    sprite->setSpriteFrame("orig.png");
    sprite->runAction(Animate::create(walk(Animation::kLoopForever, true)));
    step(8);
    EXPECT_EQ(shown(), "f2.png");
    sprite->stopAllActions();
    EXPECT_EQ(shown(), "orig.png");
}

TEST_F(AnimateTest, EndlessLoopsNeverEnd) {
    // A loop count of -1 from game data means endless.
    sprite->runAction(Animate::create(walk(static_cast<unsigned>(-1), false)));
    EXPECT_EQ(film(24),
              "11111"
              "222222222222"
              "333333"
              "1");
    step(1200 - 24);  // 20.0004 s: 50 loops and 400 us
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
    EXPECT_EQ(shown(), "f1.png");
    step(5);
    EXPECT_EQ(shown(), "f1.png");
    step(1);
    EXPECT_EQ(shown(), "f2.png");
}

TEST_F(AnimateTest, ChangesToTheSharedAnimationAffectLaterAnimatesOnly) {
    Animation* anim = walk(2, false);
    Animate* before = Animate::create(anim);
    anim->setDelayPerUnit(0.05f);
    anim->setLoops(3);
    Animate* after = Animate::create(anim);
    EXPECT_EQ(before->getDurationMicros(), 800000);
    EXPECT_EQ(after->getDurationMicros(), 600000);

    Sprite* other = Sprite::createWithSpriteFrameName("orig.png");
    scene->addChild(other);
    int beforeDone = -1, afterDone = -1;
    sprite->runAction(Sequence::create(before, markFrame(&beforeDone), nullptr));
    other->runAction(Sequence::create(after, markFrame(&afterDone), nullptr));
    step(60);
    EXPECT_EQ(afterDone, 36);
    EXPECT_EQ(beforeDone, 48);
}

TEST_F(AnimateTest, PlayedOnceThenAWaitThenACallback) {
    // The look-around pattern: the walking animation once, a 2 s wait, then the next step.
    Animation* anim = walk(Animation::kLoopForever, false);
    anim->setLoops(1);
    int nextAt = -1;
    sprite->runAction(
        Sequence::create(Animate::create(anim), DelayTime::create(2.0f), markFrame(&nextAt), nullptr));
    step(150);
    EXPECT_EQ(nextAt, 144);  // 2.4 s
    EXPECT_EQ(shown(), "f3.png");
}

TEST_F(AnimateTest, RepeatForeverOfASingleLoopStartsOverWithTheFirstFrame) {
    sprite->runAction(RepeatForever::create(Animate::create(walk(1, false))));
    step(23);
    EXPECT_EQ(shown(), "f3.png");
    EXPECT_EQ(film(2), "11");
}

TEST_F(AnimateTest, FrameDelayUnitsAndOneFrameAnimations) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    Animation* a = Animation::create({AnimationFrame::create(frames->getSpriteFrameByName("f1.png"), 1.0f),
                                      AnimationFrame::create(frames->getSpriteFrameByName("f3.png"), 3.0f)},
                                     0.1f, 1);
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
    Animation* single = Animation::createWithSpriteFrames({frames->getSpriteFrameByName("f1.png")}, 10.0f);
    sprite->runAction(RepeatForever::create(Animate::create(single)));
    step(5);
    EXPECT_EQ(shown(), "f1.png");
}

TEST_F(AnimateTest, BadInputIsLoggedAndHarmless) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Animation* a = Animation::create();
    a->addSpriteFrameWithName("missing.png");
    EXPECT_TRUE(a->getFrames().empty());
    // An animation without frames ends at once and leaves the sprite alone.
    sprite->runAction(Animate::create(a));
    step();
    EXPECT_EQ(shown(), "orig.png");
    // On a node that is not a sprite it only keeps time.
    Node* plain = addNode();
    int doneAt = -1;
    plain->runAction(Sequence::create(Animate::create(walk(1, true)), markFrame(&doneAt), nullptr));
    step(30);
    EXPECT_EQ(doneAt, 25);
    EXPECT_GE(logLines().size(), 3u);
}

TEST_F(AnimateTest, AnimationRetainsItsFrames) {
    Animation* anim = walk(1, false);
    anim->retain();
    SpriteFrameCache::resetInstance();
    PoolManager::drain();
    ASSERT_EQ(anim->getFrames().size(), 4u);
    EXPECT_EQ(anim->getFrames()[1]->getSpriteFrame(), anim->getFrames()[2]->getSpriteFrame());
    anim->release();
}

TEST_F(AnimateTest, CacheKeepsNamedAnimations) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* a = walk(1, false);
    cache->addAnimation(a, "walk");
    PoolManager::drain();
    EXPECT_EQ(cache->getAnimation("walk"), a);
    EXPECT_EQ(a->getReferenceCount(), 1);
    Animation* b = walk(2, false);
    cache->addAnimation(b, "walk");  // replaces (and releases) the first
    EXPECT_EQ(cache->getAnimation("walk"), b);
    EXPECT_EQ(cache->getAnimation("run"), nullptr);
    cache->removeAnimation("walk");
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
}

}  // namespace
