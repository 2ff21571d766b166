// Lifetime and bookkeeping edges: touch claims that outlive the touch while their listener is paused,
// and nodes that leave their parent again from inside their own exit.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "scene_probes.h"
#include "tests/support/EngineFixture.h"

using namespace scenetest;

namespace {

// A full-screen layer whose claim answer can be changed between touches.
class SwitchableTouchLayer : public eng::Layer {
  public:
    static SwitchableTouchLayer* create(Trace* trace) {
        auto* l = new SwitchableTouchLayer(trace);
        if (!eng::finishCreate(l, l->init())) return nullptr;
        l->listener = eng::EventListenerTouchOneByOne::create();
        l->listener->onTouchBegan = [l](eng::Touch*, eng::Event*) {
            l->_trace->push_back(l->claim ? "began:claimed" : "began:declined");
            return l->claim;
        };
        l->listener->onTouchMoved = [l](eng::Touch*, eng::Event*) { l->_trace->push_back("moved"); };
        l->listener->onTouchEnded = [l](eng::Touch*, eng::Event*) { l->_trace->push_back("ended"); };
        l->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l->listener, l);
        return l;
    }
    bool claim = true;
    eng::EventListenerTouchOneByOne* listener = nullptr;  // held by the dispatcher

  private:
    explicit SwitchableTouchLayer(Trace* trace) : _trace(trace) {}
    Trace* _trace;
};

class TouchClaimLifetimeTest : public EngineFixture {
  protected:
    Trace trace;
};

// The finger lifts while the claiming listener is paused (its scene covered): the claim must end with
// the touch, or a later touch the listener declines still reaches its moved / ended.
TEST_F(TouchClaimLifetimeTest, ClaimEndsWithTheTouchWhileTheSceneIsCovered) {
    eng::Scene* game = runScene();
    auto* layer = SwitchableTouchLayer::create(&trace);
    game->addChild(layer);
    step();

    touchBegin({100.f, 100.f});
    eng::Director::getInstance()->pushScene(eng::Scene::create());
    step();
    touchEnd({100.f, 100.f});
    EXPECT_FALSE(layer->listener->hasClaimed(0));
    eng::Director::getInstance()->popScene();
    step();

    layer->claim = false;
    trace.clear();
    touchBegin({200.f, 200.f});
    touchMove({210.f, 200.f});
    touchEnd({220.f, 200.f});
    EXPECT_EQ(trace, (Trace{"began:declined"}));
}

// The same with the listener's node taken out of the tree mid-touch and put back later.
TEST_F(TouchClaimLifetimeTest, ClaimEndsWithTheTouchWhileTheNodeIsDetached) {
    eng::Scene* game = runScene();
    eng::RefPtr<SwitchableTouchLayer> layer(SwitchableTouchLayer::create(&trace));
    game->addChild(layer.get());

    touchBegin({100.f, 100.f});
    layer->removeFromParentAndCleanup(false);
    touchEnd({100.f, 100.f});
    EXPECT_FALSE(layer->listener->hasClaimed(0));
    game->addChild(layer.get());

    layer->claim = false;
    trace.clear();
    touchBegin({200.f, 200.f});
    touchMove({210.f, 200.f});
    touchEnd({220.f, 200.f});
    EXPECT_EQ(trace, (Trace{"began:declined"}));
}

// A node that takes itself out of its parent when it leaves the screen (or is cleaned up).
class SelfRemovingNode : public eng::Node {
  public:
    enum class When { ON_EXIT, ON_CLEANUP };
    static SelfRemovingNode* create(When when, int* destroyed) {
        auto* n = new SelfRemovingNode(when, destroyed);
        return eng::finishCreate(n, n->init());
    }
    ~SelfRemovingNode() override { ++*_destroyed; }
    void onExit() override {
        eng::Node::onExit();
        if (_when == When::ON_EXIT) removeFromParent();
    }
    void cleanup() override {
        eng::Node::cleanup();
        // Without cleanup: cleaning up again would come back here.
        if (_when == When::ON_CLEANUP) removeFromParentAndCleanup(false);
    }

  private:
    SelfRemovingNode(When when, int* destroyed) : _when(when), _destroyed(destroyed) {}
    When _when;
    int* _destroyed;
};
void PrintTo(SelfRemovingNode::When when, std::ostream* out) {
    *out << (when == SelfRemovingNode::When::ON_EXIT ? "on exit" : "on cleanup");
}

class ReentrantRemovalTest : public EngineFixture,
                             public ::testing::WithParamInterface<std::tuple<SelfRemovingNode::When, bool>> {
};

// The nested removal already detached and released the child: the outer one must not do it again.
TEST_P(ReentrantRemovalTest, ANodeRemovingItselfWhileBeingRemovedIsReleasedOnce) {
    const auto [when, removeAll] = GetParam();
    eng::Scene* scene = runScene();
    int destroyed = 0;
    auto* sibling = eng::Node::create();
    auto* node = SelfRemovingNode::create(when, &destroyed);
    scene->addChild(sibling);
    scene->addChild(node);
    step();

    if (removeAll) {
        scene->removeAllChildren();
    } else {
        scene->removeChild(node);
    }
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), removeAll ? 0 : 1);
    step();
    EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Edges, ReentrantRemovalTest,
                         ::testing::Combine(::testing::Values(SelfRemovingNode::When::ON_EXIT,
                                                              SelfRemovingNode::When::ON_CLEANUP),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             const bool onExit = std::get<0>(info.param) == SelfRemovingNode::When::ON_EXIT;
                             const bool removeAll = std::get<1>(info.param);
                             return std::string(onExit ? "OnExit" : "OnCleanup") +
                                    (removeAll ? "RemovingAll" : "RemovingOne");
                         });

}  // namespace
