// Nodes: z-order, transforms, look, lifetime; sprites, labels, layers, the view and the tree dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "scene_probes.h"
#include "tests/support/EngineFixture.h"

using namespace scenetest;

namespace {

// Exercises the scene graph through its public calls: child order, change notes, transforms,
// opacity, lifetime, sprites, labels, the view and the tree dumps. The fixture puts a fresh
// running scene in place before each test, and a node hung below it is entered, so its actions and
// timers advance when a test calls step(). Other tests use loose nodes, since ordering and
// transforms work without a running scene. Nodes come from create() with no owner yet: a parent, a
// RefPtr or an explicit retain has to hold those that must outlive the frame or a drain of the
// pool.
class NodeTest : public EngineFixture {
  protected:
    // The engine has to be set up by the base fixture before a scene can be run, so the base call
    // comes first.
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }
    // Joins the names in the order getChildren() gives them, so with one-letter names a whole draw
    // order can be compared as one short string.
    static std::string names(const eng::Node* parent) {
        std::string s;
        for (const eng::Node* c : parent->getChildren())
            s += c->getName();
        return s;
    }
    // Rotations go through floating-point trigonometry, so points are compared with a tolerance of
    // a thousandth of a unit instead of exactly.
    static void expectNear(const eng::Vec2& a, const eng::Vec2& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    }
    // Registers a frame of the given size under a name, so that sprites can be made from the name
    // alone. The frames all start at the atlas's corner and may overlap, as the tests look only at
    // names and sizes.
    eng::SpriteFrame* addFrame(const std::string& name, float w, float h) {
        eng::Texture* texture = eng::Texture::create("atlas.png", 512, 512);
        eng::SpriteFrame* f = eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, w, h));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
        return f;
    }
    eng::Scene* scene = nullptr;
};

// Draw order is lowest z first, and among equal z the one that arrived first. Here z -1 holds b
// and e, z 0 holds a, c and f, and z 2 holds d, which gives "beacfd".
TEST_F(NodeTest, ChildrenDrawByZThenArrival) {
    eng::Node* p = eng::Node::create();
    struct Add {
        const char* name;
        int z;
    };
    for (const Add& a : {Add{"a", 0}, Add{"b", -1}, Add{"c", 0}, Add{"d", 2}, Add{"e", -1}, Add{"f", 0}}) {
        eng::Node* n = eng::Node::create();
        p->addChild(n, a.z, a.name);
    }
    EXPECT_EQ(names(p), "beacfd");
    std::string backwards;
    for (auto it = p->getChildren().rbegin(); it != p->getChildren().rend(); ++it)
        backwards += (*it)->getName();
    EXPECT_EQ(backwards, "dfcaeb");

    // A new z makes the node the latest among its new equals; the same z changes nothing.
    p->getChildByName("b")->setLocalZOrder(0);
    // b moves from z -1 to 0 and lands behind a, c and f, although it was added before c and f:
    // the change of z counts as a new arrival.
    EXPECT_EQ(names(p), "eacfbd");
    p->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(names(p), "eacfbd");
    // reorderChild always moves it behind its equals.
    p->reorderChild(p->getChildByName("a"), 0);
    EXPECT_EQ(names(p), "ecfbad");
    // None of these nodes was given a tag, so the search for kInvalidTag matches e, the first in
    // draw order, and not a, the first added.
    EXPECT_EQ(p->getChildByTag(eng::Node::kInvalidTag)->getName(), "e");
}

TEST_F(NodeTest, DepthSortOfManyChildrenMatchesAStableSort) {
    // Small drifts (the insertion path) and a full shuffle (the fallback) must both give the exact order.
    eng::Node* p = eng::Node::create();
    scene->addChild(p);
    // The fixed seed makes each run produce the same sequence, so a failing round can be
    // reproduced.
    std::mt19937 rng(7);
    std::vector<eng::Node*> nodes;
    // 3000 nodes share 50 z values, about 60 to each, so the order of arrival decides a large part
    // of the result.
    for (int i = 0; i < 3000; ++i) {
        eng::Node* n = eng::Node::create();
        p->addChild(n, static_cast<int>(rng() % 50));
        nodes.push_back(n);
    }
    for (int round = 0; round < 6; ++round) {
        for (eng::Node* n : nodes) {
            // Rounds 0 to 2 shift each z by -1, 0 or +1, and rounds 3 to 5 draw it anew from 0 to
            // 4999. The cast to int comes before the subtraction, because 0 - 1 in unsigned
            // arithmetic would wrap to a huge number.
            const int z = round < 3 ? n->getLocalZOrder() + static_cast<int>(rng() % 3) - 1
                                    : static_cast<int>(rng() % 5000);
            n->setLocalZOrder(z);
        }
        // The expectation is built after the changes, as setLocalZOrder with a new z also alters
        // the order of arrival that the comparison reads.
        std::vector<eng::Node*> expected = nodes;
        std::stable_sort(expected.begin(), expected.end(), [](const eng::Node* a, const eng::Node* b) {
            return a->getLocalZOrder() != b->getLocalZOrder()
                       ? a->getLocalZOrder() < b->getLocalZOrder()
                       : a->getOrderOfArrival() < b->getOrderOfArrival();
        });
        ASSERT_EQ(p->getChildren(), expected) << "round " << round;
    }
}

// Adds, removals (one by one and all at once), new z-orders and re-orders in a random mix, against a plain
// model of the children; the draw order is read at random moments, so sorts see tails and holes of every
// size. Nothing is lost, nothing doubled, the order is exact, and a child's tag lookup finds the first one
// in draw order.
TEST_F(NodeTest, ChildrenStayInDrawOrderThroughAnyMixOfChanges) {
    eng::Node* p = eng::Node::create();
    scene->addChild(p);
    std::mt19937 rng(11);
    std::vector<eng::Node*> model;  // the children, in no particular order
    // Sorts a copy, so the model keeps its own order. std::sort is not stable, which is why the
    // comparison has to separate equal z values by arrival.
    auto expected = [&model] {
        std::vector<eng::Node*> out = model;
        std::sort(out.begin(), out.end(), [](const eng::Node* a, const eng::Node* b) {
            return a->getLocalZOrder() != b->getLocalZOrder()
                       ? a->getLocalZOrder() < b->getLocalZOrder()
                       : a->getOrderOfArrival() < b->getOrderOfArrival();
        });
        return out;
    };
    for (int op = 0; op < 40000; ++op) {
        SCOPED_TRACE(testing::Message() << "operation " << op);
        const unsigned roll = rng() % 100;
        // An empty model forces an add, since the later branches take rng() % model.size(), which
        // would divide by zero. Adds (35 in 100) outnumber single removals (25 in 100), so the
        // list grows until a removeAllChildren empties it.
        if (roll < 35 || model.empty()) {
            eng::Node* n = eng::Node::create();
            // Mostly one z for many (route dots), some spread (movers).
            p->addChild(n, rng() % 3 == 0 ? -5 : static_cast<int>(rng() % 200), static_cast<int>(rng() % 7));
            model.push_back(n);
        } else if (roll < 60) {
            // The index is into the model, which is unordered; the parent is given the pointer.
            // The entry has to leave the model too, or a later operation would pick a node that
            // may already be destroyed.
            const size_t i = rng() % model.size();
            p->removeChild(model[i]);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (roll < 85) {
            eng::Node* n = model[rng() % model.size()];
            // The shift runs from -2 to +2. A shift of 0 is wanted as well: it must leave the node
            // where it was among its equals.
            n->setLocalZOrder(n->getLocalZOrder() + static_cast<int>(rng() % 5) - 2);
        } else if (roll < 95) {
            p->reorderChild(model[rng() % model.size()], static_cast<int>(rng() % 200));
        } else if (roll < 96 && model.size() > 500) {
            // Clears all at once, on a roll of 95 and only with more than 500 children, so that
            // the list has time to grow large between clears. With fewer children the same roll
            // falls through to the check below.
            p->removeAllChildren();
            model.clear();
        } else {
            ASSERT_EQ(p->getChildren(), expected());
            // Tags run from 0 to 6, so many children share one. The expected answer is the first
            // match in sorted order, or nullptr when no child carries the tag.
            const int tag = static_cast<int>(rng() % 7);
            eng::Node* first = nullptr;
            for (eng::Node* n : expected())
                if (!first && n->getTag() == tag) first = n;
            ASSERT_EQ(p->getChildByTag(tag), first);
        }
        ASSERT_EQ(p->getChildrenCount(), static_cast<int>(model.size()));
        // No step runs in this loop, so the pool is drained by hand to let removed nodes go. The
        // nodes in the model survive it because their parent holds them.
        if (op % 1000 == 0) eng::PoolManager::drain();
    }
    EXPECT_EQ(p->getChildren(), expected());
    for (eng::Node* n : model)
        EXPECT_EQ(n->getParent(), p);
}

TEST_F(NodeTest, AWatchingParentNotesEachChangedChildOnceInDrawOrder) {
    eng::Node* p = eng::Node::create();
    scene->addChild(p);
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    eng::Node* c = eng::Node::create();
    p->addChild(a, 3);
    p->addChild(b, 1);
    p->addChild(c, 2);
    // Taking the notes also clears them, so each call returns only what changed since the one
    // before.
    auto take = [p] {
        std::vector<eng::Node*> out;
        p->takeChangedChildren(out);
        return out;
    };
    EXPECT_TRUE(take().empty());  // nothing is noted before the watch starts
    p->setWatchesChildren(true);
    // Switching the watch on notes the children already there. They were added as a, b, c but have
    // z 3, 1 and 2, hence b, c, a.
    EXPECT_EQ(take(), (std::vector<eng::Node*>{b, c, a}));  // every child, in draw order
    EXPECT_TRUE(take().empty());

    a->setPosition(5.f, 0.f);
    a->setPosition(6.f, 1.f);
    c->setTag(9);
    // a moved twice but appears once, and c comes first because its z of 2 is below a's 3,
    // although it changed later.
    EXPECT_EQ(take(), (std::vector<eng::Node*>{c, a}));
    // The same position, tag or z is no change.
    a->setPosition(6.f, 1.f);
    c->setTag(9);
    b->setLocalZOrder(1);
    EXPECT_TRUE(take().empty());

    b->setLocalZOrder(7);
    eng::Node* d = eng::Node::create();
    p->addChild(d, 0);
    // Both a new z and an arrival count as changes. The order uses the z values at the time of
    // taking: d at 0, then b, now at 7.
    EXPECT_EQ(take(), (std::vector<eng::Node*>{d, b}));
    // A noted child that leaves is not handed out; one that moves after leaving is not noted.
    d->setPosition(1.f, 1.f);
    // The removal gives up the parent's reference, and d is still used on the lines after it, so
    // the test holds one of its own.
    eng::RefPtr<eng::Node> hold = d;
    p->removeChild(d);
    d->setPosition(2.f, 2.f);
    EXPECT_TRUE(take().empty());
    // Grandchildren are not the watcher's business.
    eng::Node* grandchild = eng::Node::create();
    a->addChild(grandchild);
    grandchild->setPosition(3.f, 3.f);
    EXPECT_TRUE(take().empty());

    p->setWatchesChildren(false);
    a->setPosition(0.f, 0.f);
    EXPECT_TRUE(take().empty());
}

TEST_F(NodeTest, BoundingBoxAndWorldConversionHonourAnchorScaleAndRotation) {
    eng::Node* n = eng::Node::create();
    n->setContentSize({100.f, 50.f});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition({200.f, 100.f});
    n->setScale(2.f);
    const eng::Rect box = n->getBoundingBox();
    // The scaled size is 200 by 100, and the middle anchor sits at (200, 100). The lower left
    // corner is therefore (200 - 100, 100 - 50) = (100, 50).
    EXPECT_EQ(box, (eng::Rect{100.f, 50.f, 200.f, 100.f}));

    // Rotation is clockwise: the right edge's middle turns to below the centre.
    n->setScale(1.f);
    n->setRotation(90.f);
    // (100, 25) lies 50 to the right of the anchor at (50, 25). A quarter turn clockwise makes
    // that 50 downwards, so the point lands at (200, 100 - 50).
    expectNear(n->convertToWorldSpace({100.f, 25.f}), {200.f, 50.f});
    const eng::Rect turned = n->getBoundingBox();
    // The box stays parallel to the axes, so a quarter turn swaps its width and height.
    EXPECT_NEAR(turned.size.width, 50.f, 1e-3f);
    EXPECT_NEAR(turned.size.height, 100.f, 1e-3f);

    // Nested: a scaled parent; the conversions are inverses.
    eng::Node* parent = eng::Node::create();
    parent->setPosition({100.f, 100.f});
    parent->setScaleX(2.f);
    parent->setScaleY(3.f);
    eng::Node* child = eng::Node::create();
    child->setPosition({10.f, 10.f});
    parent->addChild(child);
    scene->addChild(parent);
    // The parent's scale applies to the child's position before the parent's own position is
    // added: 100 + 10 * 2 = 120 and 100 + 10 * 3 = 130.
    expectNear(child->convertToWorldSpace({0.f, 0.f}), {120.f, 130.f});
    expectNear(child->convertToNodeSpace({120.f, 130.f}), {0.f, 0.f});
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace({3.f, -7.f})), {3.f, -7.f});
    child->setContentSize({10.f, 10.f});
    child->setAnchorPoint({0.5f, 0.5f});
    // The AR conversions measure from the anchor, not from the lower left corner. The anchor point
    // sits at the node's position, so the answer is still (120, 130) although the node now has a
    // size and a middle anchor.
    expectNear(child->convertToWorldSpaceAR({0.f, 0.f}), {120.f, 130.f});
    expectNear(child->convertToNodeSpaceAR({120.f, 130.f}), {0.f, 0.f});
}

TEST_F(NodeTest, LayersIgnoreTheAnchorForPositionAndScaleAboutTheirCentre) {
    eng::Layer* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), (eng::Size{960.f, 640.f}));
    layer->setPosition({100.f, 50.f});
    scene->addChild(layer);
    expectNear(layer->convertToWorldSpace({0.f, 0.f}), {100.f, 50.f});
    layer->setScale(0.5f);
    // Position places the unscaled layer's corner, and scaling then shrinks it towards its centre:
    // 100 + 480 - 240 = 340 and 50 + 320 - 160 = 210.
    expectNear(layer->convertToWorldSpace({0.f, 0.f}), {340.f, 210.f});
    // The centre is the fixed point of the scaling: 100 + 480 = 580 and 50 + 320 = 370, the same
    // as at full scale.
    expectNear(layer->convertToWorldSpace({480.f, 320.f}), {580.f, 370.f});
}

TEST_F(NodeTest, OpacityCascadesOnlyWhereSwitchedOn) {
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    eng::Node* c = eng::Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 255) << "off by default";
    EXPECT_EQ(b->getDisplayedOpacity(), 128);
    a->setCascadeOpacityEnabled(true);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
    EXPECT_EQ(b->getDisplayedOpacity(), 64);
    // The switch sits on the parent that hands its opacity down. a now cascades to b, but b does
    // not yet cascade to c, so c stays at 255.
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    b->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    // Cascading changes only the displayed value; the node's own opacity stays as it was set.
    EXPECT_EQ(c->getOpacity(), 255);
}

TEST_F(NodeTest, ANodeRemovedInsideItsOwnCallbackLivesUntilTheEndOfTheFrame) {
    int destroyed = 0;
    Counted* n = Counted::create(&destroyed);
    scene->addChild(n);
    int seen = 0;
    // The nullptr ends the variadic list of actions and must stay last. The lambda reads n after
    // removing it, which works only while something other than the parent still keeps the node
    // alive.
    n->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([n, &seen] {
                                           n->removeFromParent();
                                           seen = n->value;  // still valid here
                                       }),
                                       nullptr));
    Counted* m = Counted::create(&destroyed);
    scene->addChild(m);
    m->scheduleOnce(
        [m, &seen](float) {
            m->removeFromParent();
            seen += m->value;
        },
        0.1f, "bye");
    // Five steps fall short of the 0.1 s delay and the sixth reaches it, so both callbacks fire in
    // that one step and both nodes are gone when it ends.
    step(5);
    EXPECT_EQ(destroyed, 0);
    step();
    // The action assigns seen and the timer adds to it, so the sum of both values also shows that
    // actions run before timers within a step. The other way round, the assignment would wipe out
    // the timer's share.
    EXPECT_EQ(seen, 84);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(NodeTest, AParentOwnsItsChildren) {
    int destroyed = 0;
    eng::Node* p = eng::Node::create();
    // Without this reference the drain below would destroy p together with its children.
    p->retain();
    for (int i = 0; i < 3; ++i)
        p->addChild(Counted::create(&destroyed));
    eng::PoolManager::drain();
    EXPECT_EQ(destroyed, 0);
    // The drain dropped the reference left over from create(), so the parent's is the only one
    // remaining.
    EXPECT_EQ(p->getChildren().front()->getReferenceCount(), 1);
    p->release();
    EXPECT_EQ(destroyed, 3);

    // Removal without cleanup keeps a node's actions; re-adding runs them on.
    eng::RefPtr<eng::Node> keep = eng::Node::create();
    scene->addChild(keep.get());
    keep->runAction(eng::MoveBy::create(1.f, {60.f, 0.f}));
    step(10);
    // The RefPtr keeps the node alive while it has no parent. Its action is paused, not dropped,
    // so x stands still for the next ten steps.
    keep->removeFromParentAndCleanup(false);
    const float x = keep->getPositionX();
    step(10);
    EXPECT_FLOAT_EQ(keep->getPositionX(), x);
    scene->addChild(keep.get());
    step(10);
    EXPECT_GT(keep->getPositionX(), x);
    keep->removeFromParent();
    // removeFromParent() does clean up, unlike the call above, so the unfinished move is dropped.
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0);
}

TEST_F(NodeTest, EnterAndExitFollowTheTree) {
    eng::Node* p = eng::Node::create();
    eng::Node* c = eng::Node::create();
    p->addChild(c);
    // Having a parent is not enough: c runs only once its topmost ancestor is in the running
    // scene.
    EXPECT_FALSE(c->isRunning());
    scene->addChild(p);
    EXPECT_TRUE(c->isRunning());
    eng::Node* late = eng::Node::create();
    c->addChild(late);
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(late->getScene(), scene);
    // Keeps p alive after it leaves the scene, so that c still has a parent for the refused add
    // below.
    eng::RefPtr<eng::Node> hold = p;
    p->removeFromParent();
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(late->getScene(), nullptr);

    // A node with a parent cannot be added twice.
    scene->addChild(c);
    // The refused add leaves c under its old parent, even though that parent is itself out of the
    // scene.
    EXPECT_EQ(c->getParent(), p);
    EXPECT_TRUE(logContains("already has a parent"));
}

TEST_F(NodeTest, SpritesFromFramesAndFiles) {
    addFrame("Hero.png", 32.f, 48.f);
    addFrame("Hero2.png", 40.f, 40.f);
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("Hero.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (eng::Size{32.f, 48.f}));
    EXPECT_EQ(s->getAnchorPoint(), eng::Vec2::ANCHOR_MIDDLE);
    s->setSpriteFrame("Hero2.png");
    EXPECT_EQ(s->getSpriteFrameName(), "Hero2.png");
    // Changing the frame also takes over the new frame's size.
    EXPECT_EQ(s->getContentSize(), (eng::Size{40.f, 40.f}));

    // Starts from an empty log, so that the next check can only match a line from the call that
    // follows.
    clearLog();
    s->setSpriteFrame("Nope.png");
    EXPECT_EQ(s->getSpriteFrameName(), "Hero2.png") << "an unknown frame leaves the sprite as it was";
    EXPECT_TRUE(logContains("Nope.png"));
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("Missing.png"), nullptr);
    EXPECT_TRUE(logContains("frame not found"));
    EXPECT_EQ(eng::Sprite::create("missing-image.png"), nullptr);
    EXPECT_TRUE(logContains("missing-image.png"));

    // The sprite keeps its frame alive after the cache lets go of it.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("Hero2.png");
    EXPECT_EQ(s->getSpriteFrame()->getOriginalSize(), (eng::Size{40.f, 40.f}));
}

// A box dimension of 0 means that side is estimated from the text; any other value is used as the
// size.
struct LabelCase {
    const char* text;
    float fontSize;
    eng::Size box;
    eng::Size expected;
};

TEST_F(NodeTest, LabelSizeEstimate) {
    // The estimate takes half the font size per code point and one font size per line. "Hello" at
    // 40 is 5 * 20 = 100 wide, "a\nbcd" at 10 is as wide as its longest line, 3 * 5 = 15, and
    // empty text still counts as one line. Thirty digits at 10 need 150, so in a box 100 wide they
    // take two lines.
    const LabelCase cases[] = {
        {"Hello", 40.f, {0.f, 0.f}, {100.f, 40.f}},
        {"h\xc3\xa9llo", 20.f, {0.f, 0.f}, {50.f, 20.f}},  // one code point per UTF-8 sequence
        {"a\nbcd", 10.f, {0.f, 0.f}, {15.f, 20.f}},
        {"", 30.f, {0.f, 0.f}, {0.f, 30.f}},
        {"123456789012345678901234567890", 10.f, {100.f, 0.f}, {100.f, 20.f}},  // wraps to two lines
        {"short", 10.f, {640.f, 700.f}, {640.f, 700.f}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Label* l = eng::Label::createWithTTF(c.text, "Font.ttf", c.fontSize, c.box,
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getContentSize(), c.expected);
    }
    eng::Label* l = eng::Label::createWithTTF("ab", "Font.ttf", 20.f);
    l->setString("abcd");
    // A new string is measured again at once: four characters at half of 20 make 40.
    EXPECT_EQ(l->getContentSize(), (eng::Size{40.f, 20.f}));
    l->enableOutline(eng::Color4B::BLACK, 2);
    EXPECT_EQ(l->getOutlineWidth(), 2);
}

TEST_F(NodeTest, ViewFitsByHeight) {
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), (eng::Size{960.f, 640.f}));
    setFrameSize(1136.f, 640.f);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), (eng::Size{1136.f, 640.f}));
    setFrameSize(2272.f, 1280.f);
    // The visible height stays 640 and the width follows the frame's shape: 2272 * 640 / 1280 =
    // 1136. Doubling both sides of the frame therefore changes nothing.
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), (eng::Size{1136.f, 640.f}));
    EXPECT_EQ(eng::Director::getInstance()->getVisibleOrigin(), eng::Vec2::ZERO);
    EXPECT_EQ(eng::Scene::create()->getContentSize(), (eng::Size{1136.f, 640.f}));
    eng::LayerColor* veil = eng::LayerColor::create(eng::Color4B{110, 43, 136, 154});
    EXPECT_EQ(veil->getContentSize(), (eng::Size{1136.f, 640.f}));
    // The fourth component of the colour becomes the layer's opacity, while getColor() returns the
    // other three.
    EXPECT_EQ(veil->getOpacity(), 154);
    EXPECT_EQ(veil->getColor(), (eng::Color3B{110, 43, 136}));
}

TEST_F(NodeTest, DrawNodeRecordsAndClears) {
    eng::DrawNode* d = eng::DrawNode::create();
    const eng::Vec2 quad[4] = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};
    d->drawPolygon(quad, 4, eng::Color4F::WHITE, 1.f, eng::Color4F::BLACK);
    d->drawDot({1, 1}, 3.f, eng::Color4F::RED);
    ASSERT_EQ(d->getPolygons().size(), 1u);
    EXPECT_EQ(d->getPolygons()[0].points.size(), 4u);
    // The dot counts as a primitive but not as a polygon, so the two lists differ in length.
    EXPECT_EQ(d->getPrimitives().size(), 2u);
    d->clear();
    EXPECT_TRUE(d->getPrimitives().empty());
}

TEST_F(NodeTest, TreeDumpShowsDrawOrderAndKeyFacts) {
    addFrame("Key.png", 10.f, 10.f);
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, 3);
    eng::Sprite* key = eng::Sprite::createWithSpriteFrameName("Key.png");
    key->setPosition({12.5f, 40.f});
    key->setVisible(false);
    layer->addChild(key, 2);
    eng::Label* label = eng::Label::createWithTTF("Hi", "Font.ttf", 20.f);
    layer->addChild(label, -1);
    eng::ClippingRectangleNode* clip = eng::ClippingRectangleNode::create({0, 0, 50, 8});
    clip->setOpacity(100);
    layer->addChild(clip);
    // Siblings appear in draw order: the label at -1, the clip at the default 0, the sprite at 2.
    // Values left at their defaults, such as z 0, full opacity or no tag, are not printed, and
    // whole coordinates are printed without decimals.
    EXPECT_EQ(dumpTree(),
              "Scene pos=(0,0)\n"
              "  Layer pos=(0,0) tag=3\n"
              "    Label \"Hi\" size=20 pos=(0,0) z=-1\n"
              "    ClippingRectangleNode clip=(0,0 50x8) pos=(0,0) opacity=100\n"
              "    Sprite frame=\"Key.png\" pos=(12.50,40) z=2 hidden\n");

    // The visible dump leaves out the hidden sprite and everything below it, and counts them.
    key->addChild(eng::Sprite::create());
    // Starting from -1 shows that the dump really writes the count. The 2 stands for the hidden
    // sprite and the child just added below it.
    int leftOut = -1;
    EXPECT_EQ(eng::dumpVisibleTree(scene, leftOut),
              "Scene pos=(0,0)\n"
              "  Layer pos=(0,0) tag=3\n"
              "    Label \"Hi\" size=20 pos=(0,0) z=-1\n"
              "    ClippingRectangleNode clip=(0,0 50x8) pos=(0,0) opacity=100\n");
    EXPECT_EQ(leftOut, 2);
}

}  // namespace
