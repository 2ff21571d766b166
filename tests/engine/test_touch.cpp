// Touch delivery: scene-graph priority, claiming and swallowing, who gets no touches, and menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "scene_probes.h"
#include "tests/support/EngineFixture.h"

using namespace scenetest;

namespace {

// Layers and menu items made by the helpers below append to one shared trace in the order they are
// called, so a test checks who was asked, in what order and who was left out by comparing whole
// lists. An entry is the node's name plus what it heard, such as "a:began" or "play:fired".
class TouchTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }
    // A layer with claim set to false still records its "began" but gets no "moved" or "ended",
    // which makes it a plain probe of who is asked. The layer is handed the address of trace and
    // writes there directly.
    TouchLayer* layer(const std::string& name, bool claim = true, bool swallow = false) {
        return TouchLayer::create(name, &trace, claim, swallow);
    }
    // Swapping with an empty list clears the member, so each expectation covers just the events
    // since the previous call. A second call straight afterwards returns an empty list.
    Trace take() {
        Trace t;
        t.swap(trace);
        return t;
    }
    // A 100 x 60 item (a plain node as its image) centred on `centre` in a menu at (0, 0).
    eng::MenuItemSprite* item(const std::string& name, const eng::Vec2& centre) {
        eng::Node* image = eng::Node::create();
        image->setContentSize({100.f, 60.f});
        // The callback holds its own copy of the name, since it runs long after this function has
        // returned.
        auto* it = eng::MenuItemSprite::create(image, nullptr, nullptr,
                                               [this, name](eng::Ref*) { trace.push_back(name + ":fired"); });
        it->setPosition(centre);
        return it;
    }
    // Moving the menu off its default centre position to zero makes item positions equal world
    // positions when the menu hangs directly in the scene. The tests rely on this when they tap at
    // literal coordinates.
    eng::Menu* menuAtOrigin(std::vector<eng::MenuItem*> items) {
        eng::Menu* m = eng::Menu::createWithArray(items);
        m->setPosition(eng::Vec2::ZERO);
        return m;
    }

    // A plain pointer filled in by SetUp. It does not keep the scene alive, so after a scene
    // change it is good for comparing addresses at most.
    eng::Scene* scene = nullptr;
    Trace trace;
};

TEST_F(TouchTest, WhatIsDrawnOnTopIsAskedFirst) {
    TouchLayer* low = layer("low");
    TouchLayer* a = layer("a");
    TouchLayer* b = layer("b");
    scene->addChild(a);                 // z 0, first
    scene->addChild(b);                 // z 0, later: drawn over a
    scene->addChild(low, -1);           // drawn under both
    a->addChild(layer("a.top"), 1);     // over a
    a->addChild(layer("a.under"), -1);  // under a itself (negative z draws below the parent)
    // None of the five layers swallows, so the single tap reaches them all: five "began" entries
    // from the top down, then the "ended" entries in the same order.
    tap({10.f, 10.f});
    EXPECT_EQ(take(), (Trace{"b:began", "a.top:began", "a:began", "a.under:began", "low:began", "b:ended",
                             "a.top:ended", "a:ended", "a.under:ended", "low:ended"}));

    // Reordering changes it at once.
    scene->reorderChild(a, 5);
    // With z 5, a now stands above b (z 0) and takes its children along, so a.top, still above its
    // parent, is asked first.
    tap({10.f, 10.f});
    Trace t = take();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "a.top:began");
}

// Random trees of listening layers with every kind of z (negative ones draw under their parent), some of
// them hidden: the layers are asked in exactly the reverse of the draw order, hidden ones not at all.
TEST_F(TouchTest, ListenersAreAskedInReverseDrawOrderInAnyTree) {
    // A fixed seed repeats the same number sequence on every run, so a failing round can be
    // reproduced with the same standard library; std::shuffle may order differently in another
    // one.
    std::mt19937 rng(5);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<eng::Node*> nodes{scene};
        std::vector<TouchLayer*> layers;
        std::map<const eng::Node*, std::string> names;
        for (int i = 0; i < 40; ++i) {
            // No layer claims, so a touch leaves one "began" per layer asked and the trace can be
            // compared directly with the draw order.
            TouchLayer* l = layer("n" + std::to_string(i), false);
            names[l] = "n" + std::to_string(i);
            if (rng() % 10 == 0) l->setVisible(false);
            layers.push_back(l);
        }
        // Joined in a random order, so parents were registered before or after their children.
        std::vector<TouchLayer*> joining = layers;
        std::shuffle(joining.begin(), joining.end(), rng);
        for (TouchLayer* l : joining) {
            // The parent is picked from nodes already in the tree, so no cycle or detached branch
            // can arise. The z runs from -3 to 3: a remainder of 0 gives -3, and 6 gives 3.
            nodes[rng() % nodes.size()]->addChild(l, static_cast<int>(rng() % 7) - 3);
            nodes.push_back(l);
        }
        for (int i = 0; i < 10; ++i)  // some late re-orders
            layers[rng() % layers.size()]->setLocalZOrder(static_cast<int>(rng() % 7) - 3);
        // The draw order, walked by hand: children below the node, the node, the children above.
        Trace drawn;
        // Returning at a hidden node skips its whole subtree, visible children included. The two
        // loops share one index and stop at the first child with z 0 or more, so the walk relies
        // on getChildren() being sorted by z even after the late re-orders.
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            if (!n->isVisible()) return;
            const std::vector<eng::Node*>& children = n->getChildren();
            size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                walk(children[i]);
            // The scene has no layer and no entry in names, so it must be left out of the expected
            // list.
            if (n != scene) drawn.push_back(names[n] + ":began");
            for (; i < children.size(); ++i)
                walk(children[i]);
        };
        walk(scene);
        std::reverse(drawn.begin(), drawn.end());
        touchBegin({10.f, 10.f});
        EXPECT_EQ(take(), drawn);
        touchEnd({10.f, 10.f});
        take();
        // Empties the scene so that layers of this round cannot answer in the next one.
        scene->removeAllChildren();
    }
}

TEST_F(TouchTest, ClaimingAndSwallowing) {
    TouchLayer* bottom = layer("bottom");
    TouchLayer* declines = layer("declines", /*claim=*/false);
    TouchLayer* top = layer("top", true, /*swallow=*/true);
    scene->addChild(bottom);
    scene->addChild(declines);
    scene->addChild(top);
    touchBegin({5.f, 5.f});
    touchMove({6.f, 6.f});
    touchEnd({7.f, 7.f});
    EXPECT_EQ(take(), (Trace{"top:began", "top:moved", "top:ended"}))
        << "a swallowing claimer keeps the touch";

    // Same tree and same touches, with swallowing turned off on the live listener: the touch now
    // goes down to the two layers below. "declines" is asked but refuses, so it has no "moved" or
    // "ended".
    top->listener->setSwallowTouches(false);
    touchBegin({5.f, 5.f});
    touchMove({6.f, 6.f});
    touchEnd({7.f, 7.f});
    EXPECT_EQ(take(), (Trace{"top:began", "declines:began", "bottom:began", "top:moved", "bottom:moved",
                             "top:ended", "bottom:ended"}))
        << "moved and ended go only to the listeners that claimed";
}

TEST_F(TouchTest, TouchLocationsAndIdsAreTracked) {
    TouchLayer* l = layer("l");
    scene->addChild(l);
    std::vector<eng::Vec2> seen;
    // Replaces the layer's own handler, so moves are recorded in seen and not in trace.
    l->listener->onTouchMoved = [&seen](eng::Touch* t, eng::Event*) {
        seen.push_back(t->getLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getDelta());
    };
    // The last argument is the touch id. After one move from (10, 20) to (15, 28), the previous
    // and the start location are both (10, 20), and the delta is (5, 8).
    touchBegin({10.f, 20.f}, 3);
    touchMove({15.f, 28.f}, 3);
    touchMove({1.f, 1.f}, 4);  // never began: ignored
    EXPECT_EQ(seen, (std::vector<eng::Vec2>{{15.f, 28.f}, {10.f, 20.f}, {10.f, 20.f}, {5.f, 8.f}}));
    touchEnd({15.f, 28.f}, 3);
    // Neither the finished touch 3 nor the ignored touch 4 may leave an entry behind.
    EXPECT_EQ(eng::Director::getInstance()->getEventDispatcher()->activeTouchCount(), 0u);
}

// One way to keep a node from hearing touches. arrange runs once the node is already in the
// running scene, so each case tests a change made after the listener was set up.
struct NoTouchCase {
    const char* name;
    std::function<void(eng::Scene* running, eng::Node* parent, eng::Node* node)> arrange;
};

TEST_F(TouchTest, HiddenOrOffStageNodesGetNoTouches) {
    const NoTouchCase cases[] = {
        {"hidden", [](eng::Scene*, eng::Node*, eng::Node* n) { n->setVisible(false); }},
        {"hidden ancestor", [](eng::Scene*, eng::Node* p, eng::Node*) { p->setVisible(false); }},
        {"removed", [](eng::Scene*, eng::Node*, eng::Node* n) { n->removeFromParentAndCleanup(false); }},
        {"paused listener", [](eng::Scene*, eng::Node*, eng::Node* n) { n->pause(); }},
    };
    for (const NoTouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* parent = eng::Node::create();
        scene->addChild(parent);
        // The test keeps its own reference because the "removed" case detaches the layer from its
        // parent. The layer has to outlive that for the tap to show that being off stage is what
        // silences it.
        eng::RefPtr<TouchLayer> l = layer("l");
        parent->addChild(l.get());
        c.arrange(scene, parent, l.get());
        tap({10.f, 10.f});
        EXPECT_TRUE(take().empty());
        parent->removeFromParent();
    }
}

TEST_F(TouchTest, CoveredSceneGetsNoTouchesUntilItComesBack) {
    scene->addChild(layer("below"));
    eng::Scene* cover = eng::Scene::create();
    // This layer neither claims nor swallows, so it cannot be what stops the touch. If
    // "below:began" is missing, it is because the scene underneath is covered.
    cover->addChild(layer("cover", false));
    eng::Director::getInstance()->pushScene(cover);
    // A frame is run after the push, and again after the pop, so that the scene change has taken
    // place before the tap.
    step();
    tap({1.f, 1.f});
    EXPECT_EQ(take(), (Trace{"cover:began"}));
    eng::Director::getInstance()->popScene();
    step();
    tap({1.f, 1.f});
    EXPECT_EQ(take(), (Trace{"below:began", "below:ended"}));
}

TEST_F(TouchTest, AClaimerThatIsHiddenMidTouchHearsNoMore) {
    TouchLayer* l = layer("l");
    scene->addChild(l);
    touchBegin({1.f, 1.f});
    l->setVisible(false);
    touchMove({2.f, 2.f});
    // Shown again before the touch ends, yet no "ended" arrives: the move that came while the
    // layer was hidden cost it the claim for the rest of this touch.
    l->setVisible(true);
    touchEnd({2.f, 2.f});
    EXPECT_EQ(take(), (Trace{"l:began"}));
}

TEST_F(TouchTest, FixedPriorityListenersAroundTheSceneGraph) {
    scene->addChild(layer("graph"));
    // Each listener returns false and so lets the touch travel on to the next one.
    auto fixed = [this](const std::string& name, int priority) {
        auto* l = eng::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](eng::Touch*, eng::Event*) {
            trace.push_back(name);
            return false;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, priority);
    };
    // Registered out of order on purpose of the check: lower numbers go first, negative ones
    // before the scene graph and positive ones after it, whatever the order of registration.
    fixed("late", 10);
    fixed("early", -10);
    fixed("earlier", -20);
    touchBegin({1.f, 1.f});
    EXPECT_EQ(take(), (Trace{"earlier", "early", "graph:began", "late"}));
}

TEST_F(TouchTest, MenuFiresWhenTheTouchEndsOnTheItemItBeganOn) {
    eng::MenuItemSprite* play = item("play", {200.f, 100.f});
    scene->addChild(menuAtOrigin({play}));
    tapMenuItem(play);
    EXPECT_EQ(take(), (Trace{"play:fired"}));

    // Began on the item, shown selected while the finger stays, not fired when it ends elsewhere.
    touchBegin({200.f, 100.f});
    EXPECT_TRUE(play->isSelected());
    touchMove({400.f, 400.f});
    EXPECT_FALSE(play->isSelected());
    touchMove({210.f, 90.f});
    EXPECT_TRUE(play->isSelected());
    // The last move was back on the item, but the touch ends away from it. The end position
    // decides, so nothing fires.
    touchEnd({400.f, 400.f});
    EXPECT_FALSE(play->isSelected());
    EXPECT_TRUE(take().empty());

    // Edges count: the item spans 150..250 x 70..130.
    tap({150.f, 70.f});
    // One unit past the right edge. The corner tap before it counts as a hit, so the two taps
    // together give a single entry.
    tap({251.f, 100.f});
    EXPECT_EQ(take(), (Trace{"play:fired"}));
}

TEST_F(TouchTest, DisabledItemsAndMenusDoNotClaim) {
    TouchLayer* under = layer("under");
    scene->addChild(under);
    eng::MenuItemSprite* play = item("play", {200.f, 100.f});
    eng::Menu* menu = menuAtOrigin({play});
    scene->addChild(menu);

    // Each step restores the previous switch before turning off the next, so one cause at a time
    // makes the menu pass the touch to the layer beneath. Leaving one off would let the later
    // checks pass for the wrong reason.
    play->setEnabled(false);
    tapMenuItem(play);
    EXPECT_EQ(take(), (Trace{"under:began", "under:ended"}));
    play->setEnabled(true);
    menu->setEnabled(false);
    tapMenuItem(play);
    EXPECT_EQ(take(), (Trace{"under:began", "under:ended"}));
    menu->setEnabled(true);
    menu->setVisible(false);
    tapMenuItem(play);
    EXPECT_EQ(take(), (Trace{"under:began", "under:ended"}));
    menu->setVisible(true);
    play->setVisible(false);
    tapMenuItem(play);
    EXPECT_EQ(take(), (Trace{"under:began", "under:ended"}));
}

TEST_F(TouchTest, MenuSwallowsOverALayerAndTheTopItemWins) {
    scene->addChild(layer("under"));
    eng::MenuItemSprite* first = item("first", {200.f, 100.f});
    eng::MenuItemSprite* second = item("second", {220.f, 100.f});  // overlaps, added later: on top
    scene->addChild(menuAtOrigin({first, second}));
    // The first item spans x 150..250 and the second 170..270. At 205 both are hit and the later
    // one wins; at 155 just the first is.
    tap({205.f, 100.f});
    EXPECT_EQ(take(), (Trace{"second:fired"}));
    tap({155.f, 100.f});
    EXPECT_EQ(take(), (Trace{"first:fired"}));
    tap({700.f, 500.f});
    EXPECT_EQ(take(), (Trace{"under:began", "under:ended"})) << "a touch beside the items passes on";

    // A menu under a swallowing layer hears nothing.
    scene->addChild(layer("cover", true, true), 10);
    tap({205.f, 100.f});
    EXPECT_EQ(take(), (Trace{"cover:began", "cover:ended"}));
}

TEST_F(TouchTest, MenuItemsFollowTheMenusTransform) {
    // The default menu position is the visible centre; items sit relative to it.
    eng::Node* image = eng::Node::create();
    image->setContentSize({40.f, 40.f});
    int fired = 0;
    auto* it = eng::MenuItemSprite::create(image, nullptr, [&fired](eng::Ref*) { ++fired; });
    eng::Menu* menu = eng::Menu::create(it, nullptr);
    EXPECT_EQ(menu->getPosition(), (eng::Vec2{480.f, 320.f}));
    eng::Node* holder = eng::Node::create();
    holder->setPosition({100.f, 0.f});
    holder->setScale(2.f);
    holder->addChild(menu);
    scene->addChild(holder);
    // Item centre: menu origin (480, 320) in holder space -> (100 + 960, 640) in the world.
    tap({1060.f, 640.f});
    // The holder's scale doubles the 40-wide item to 80, so it reaches 40 to each side of its
    // centre. An offset of 39 hits and 41 misses, which with the centre tap makes two.
    tap({1060.f + 39.f, 640.f});
    tap({1060.f + 41.f, 640.f});
    EXPECT_EQ(fired, 2);
}

TEST_F(TouchTest, ACallbackMayRemoveItsOwnMenuLayerAndScene) {
    int destroyed = 0;
    Counted* holder = Counted::create(&destroyed);
    scene->addChild(holder);
    eng::MenuItemSprite* close = nullptr;
    close = item("close", {200.f, 100.f});
    eng::Menu* menu = menuAtOrigin({close});
    holder->addChild(menu);
    // Replaces the callback that item() installed, so this tap adds no "close:fired" to the trace.
    close->setCallback([&](eng::Ref* sender) {
        holder->removeFromParent();
        // Everything removed is still usable until the callback returns.
        EXPECT_EQ(sender, close);
        // Reading a member of the removed holder checks that it has not been destroyed yet, along
        // with the counter tested after the tap.
        EXPECT_EQ(holder->value, 42);
        EXPECT_FALSE(menu->isRunning());
        close->setEnabled(false);
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
    });
    tapMenuItem(close);
    EXPECT_EQ(destroyed, 0) << "released at the end of the frame, not inside the callback";
    step();
    EXPECT_EQ(destroyed, 1);
    // Just the addresses are compared; the old scene may no longer exist here and must not be
    // dereferenced.
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), scene);
}

TEST_F(TouchTest, MenuItemImageNeedsItsNormalImage) {
    EXPECT_EQ(eng::MenuItemImage::create("no-such-button.png", "no-such-button-on.png"), nullptr);
    EXPECT_TRUE(logContains("no-such-button.png"));
    EXPECT_EQ(eng::MenuItemSprite::create(nullptr, nullptr), nullptr);
}

TEST_F(TouchTest, MenuItemSpriteShowsOneImagePerState) {
    eng::Node* normal = eng::Node::create();
    eng::Node* selected = eng::Node::create();
    eng::Node* disabled = eng::Node::create();
    normal->setContentSize({30.f, 20.f});
    auto* it = eng::MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(it->getContentSize(), (eng::Size{30.f, 20.f}));
    // Joins a letter for each visible image, so a result of exactly one letter also proves that
    // the other two are hidden.
    auto shown = [&] {
        return std::string(normal->isVisible() ? "n" : "") + (selected->isVisible() ? "s" : "") +
               (disabled->isVisible() ? "d" : "");
    };
    EXPECT_EQ(shown(), "n");
    it->selected();
    EXPECT_EQ(shown(), "s");
    it->unselected();
    it->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    // Opacity reaches the hidden normal image as well as the disabled one on show, so a later
    // change of state does not bring back an old value.
    it->setOpacity(100);
    EXPECT_EQ(normal->getOpacity(), 100);
    EXPECT_EQ(disabled->getOpacity(), 100);

    // One node as both the normal and the pressed look.
    clearLog();
    // The shared node must be added as a child once, without a log line, and must stay visible in
    // both states: hiding the normal image on selection would hide the pressed look too.
    eng::Node* both = eng::Node::create();
    auto* shared = eng::MenuItemSprite::create(both, both);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(shared->getChildrenCount(), 1);
    shared->selected();
    EXPECT_TRUE(both->isVisible());
    shared->unselected();
    EXPECT_TRUE(both->isVisible());
}

}  // namespace
