// The engine's scene graph under a level's load: a layer of 9,000 children that never change their depth
// (the route dots) and 100 that walk up and down (the characters), as the level scene has them.
//   (a) the per-frame depth pass and the re-sort that follows it, the way the level scene runs it (only the
//       children the layer noted as moved are looked at), beside the same pass over every child;
//   (b) removing every child one by one (a level's teardown), at two sizes: the time per child stays the
//       same; beside it the plain form (find the child in the list, erase it);
//   (c) a touch delivered to a few listening layers over that scene, beside the work each touch did before
//       (mapping every visible node of the scene to its draw position);
//   (d) the worst case of the re-sort: every z drawn at random each frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TouchListener.h"
#include "engine/View.h"
#include "support/LevelHarness.h"

namespace {

constexpr int kStill = 9000;
constexpr int kMovers = 100;
constexpr int kDotZ = -99998;
constexpr int kDotTag = -999;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A running scene with one or more level layers.
struct SceneBench {
    eng::Scene* scene = nullptr;

    SceneBench() {
        eng::Director::resetInstance();
        eng::SpriteFrameCache::resetInstance();
        eng::Director* director = eng::Director::getInstance();
        eng::View* view = eng::View::create("bench");
        view->setDesignResolutionSize(960.f, 640.f, eng::ResolutionPolicy::FIXED_HEIGHT);
        director->setOpenGLView(view);
        eng::Texture* texture = eng::Texture::create("bench-atlas.png", 1024, 1024);
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 32, 32)), "Tile.png");
        scene = eng::Scene::create();
        director->runWithScene(scene);
        director->stepMicros(bench::kFrameMicros);
        eng::PoolManager::drain();
    }
    ~SceneBench() {
        eng::Director::resetInstance();
        eng::SpriteFrameCache::resetInstance();
        eng::PoolManager::drain();
    }

    // 9,000 still dots at one depth and 100 walkers up and down at different speeds.
    eng::Layer* levelLayer(uint32_t seed, bool watch) {
        eng::Layer* layer = eng::Layer::create();
        layer->setWatchesChildren(watch);
        scene->addChild(layer);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(0.f, 3000.f), y(0.f, 2000.f), speed(20.f, 120.f);
        for (int i = 0; i < kStill; ++i) {
            eng::Sprite* dot = eng::Sprite::createWithSpriteFrameName("Tile.png");
            dot->setPosition(x(rng), y(rng));
            layer->addChild(dot, kDotZ, kDotTag);
        }
        for (int i = 0; i < kMovers; ++i) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("Tile.png");
            s->setPosition(x(rng), y(rng));
            layer->addChild(s);
            const float d = speed(rng);
            s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(1.f, {0.f, d}), eng::MoveBy::create(1.f, {0.f, -d}), nullptr)));
        }
        return layer;
    }
    void frame() { eng::Director::getInstance()->stepMicros(bench::kFrameMicros); }
};

int depthOf(const eng::Node* child) {
    return child->getTag() == kDotTag ? kDotZ : static_cast<int>(-child->getPositionY());
}

void BM_DepthPassAndResort(benchmark::State& state) {
    SceneBench bench;
    eng::Layer* watched = bench.levelLayer(42, true);
    eng::Layer* plain = bench.levelLayer(42, false);
    std::vector<eng::Node*> changed;
    std::vector<double> fast, full;
    for (auto _ : state) {
        bench.frame();
        // The level scene's pass: the children noted as changed, then the sorted list the draw walks.
        const double t = bench::seconds([&] {
            changed.clear();
            watched->takeChangedChildren(changed);
            for (eng::Node* child : changed) {
                const int z = depthOf(child);
                if (child->getLocalZOrder() != z) child->setLocalZOrder(z);
            }
            benchmark::DoNotOptimize(watched->getChildren().data());
        });
        // The same pass over every child.
        const double r = bench::seconds([&] {
            for (eng::Node* child : plain->getChildren()) {
                const int z = depthOf(child);
                if (child->getLocalZOrder() != z) child->setLocalZOrder(z);
            }
            benchmark::DoNotOptimize(plain->getChildren().data());
        });
        state.SetIterationTime(t);
        fast.push_back(t);
        full.push_back(r);
        if (watched->getChildren().size() != plain->getChildren().size()) state.SkipWithError("lost a child");
    }
    state.counters["pass_us"] = median(fast) * 1e6;
    state.counters["reference_every_child_us"] = median(full) * 1e6;
    state.counters["children"] = watched->getChildrenCount();
}
BENCHMARK(BM_DepthPassAndResort)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_RemoveChildrenOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SceneBench bench;
    std::vector<double> times, plainTimes;
    for (auto _ : state) {
        eng::Node* parent = eng::Node::create();
        bench.scene->addChild(parent);
        std::vector<eng::Node*> children;
        for (int i = 0; i < n; ++i) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("Tile.png");
            parent->addChild(s, kDotZ, kDotTag);
            children.push_back(s);
        }
        benchmark::DoNotOptimize(parent->getChildren().data());
        // In the order they were made, as a route pool lets go of its dots.
        const double t = bench::seconds([&] {
            for (eng::Node* c : children)
                c->removeFromParent();
            eng::PoolManager::drain();
        });
        // The plain form: each one looked for in the list and erased from it.
        std::vector<eng::Node*> list = children;
        const double r = bench::seconds([&] {
            for (eng::Node* c : children)
                list.erase(std::find(list.begin(), list.end(), c));
        });
        parent->removeFromParent();
        eng::PoolManager::drain();
        state.SetIterationTime(t);
        times.push_back(t);
        plainTimes.push_back(r);
    }
    state.counters["per_child_ns"] = median(times) * 1e9 / n;
    state.counters["reference_per_child_ns"] = median(plainTimes) * 1e9 / n;
}
BENCHMARK(BM_RemoveChildrenOneByOne)
    ->Arg(kStill)
    ->Arg(2 * kStill)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_TouchDispatch(benchmark::State& state) {
    SceneBench bench;
    bench.levelLayer(7, true);
    int asked = 0;
    for (int i = 0; i < 8; ++i) {
        eng::Layer* layer = eng::Layer::create();
        bench.scene->addChild(layer, i);
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&asked](eng::Touch*, eng::Event*) {
            ++asked;
            return true;
        };
        listener->onTouchMoved = [&asked](eng::Touch*, eng::Event*) { ++asked; };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    }
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouchBegan(0, {100.f, 100.f});
    std::vector<double> times, mapTimes;
    float x = 100.f;
    for (auto _ : state) {
        x += 1.f;
        const double t = bench::seconds([&] { dispatcher->dispatchTouchMoved(0, {x, 100.f}); });
        // What every touch did before: the draw position of every visible node of the scene, in a map.
        const double r = bench::seconds([&] {
            std::unordered_map<const eng::Node*, size_t> drawIndex;
            size_t next = 0;
            std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
                if (!n->isVisible()) return;
                const std::vector<eng::Node*>& children = n->getChildren();
                size_t i = 0;
                for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                    walk(children[i]);
                drawIndex[n] = next++;
                for (; i < children.size(); ++i)
                    walk(children[i]);
            };
            walk(bench.scene);
            benchmark::DoNotOptimize(drawIndex.size());
        });
        state.SetIterationTime(t);
        times.push_back(t);
        mapTimes.push_back(r);
    }
    dispatcher->dispatchTouchEnded(0, {x, 100.f});
    state.counters["touch_us"] = median(times) * 1e6;
    state.counters["reference_map_of_visible_nodes_us"] = median(mapTimes) * 1e6;
    state.counters["listeners_asked"] = double(asked) / double(state.iterations());
}
BENCHMARK(BM_TouchDispatch)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// Worst case: every z drawn at random each frame (no order kept from one sort to the next).
void BM_ShuffledZ(benchmark::State& state) {
    SceneBench bench;
    eng::Layer* layer = bench.levelLayer(1, false);
    std::vector<eng::Node*> children = layer->getChildren();
    std::mt19937 rng(1);
    for (auto _ : state) {
        for (eng::Node* s : children)
            s->setLocalZOrder(static_cast<int>(rng() % 100000));
        benchmark::DoNotOptimize(layer->getChildren().data());
    }
}
BENCHMARK(BM_ShuffledZ)->Unit(benchmark::kMicrosecond);

}  // namespace
