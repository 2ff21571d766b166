// Cost of one frame of a level-sized scene: 10,000 sprites with running actions whose drawing order is
// set from their height every frame (the level layer's depth sort), then sorted as the draw would.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/View.h"

namespace {

constexpr int64_t kFrameMicros = 16667;

struct LevelScene {
    eng::Layer* layer = nullptr;
    std::vector<eng::Node*> sprites;

    explicit LevelScene(int count, bool withActions) {
        eng::Director::resetInstance();
        eng::SpriteFrameCache::resetInstance();
        eng::Director* director = eng::Director::getInstance();
        eng::View* view = eng::View::create("bench");
        view->setDesignResolutionSize(960.f, 640.f, eng::ResolutionPolicy::FIXED_HEIGHT);
        director->setOpenGLView(view);
        eng::Texture* texture = eng::Texture::create("bench-atlas.png", 1024, 1024);
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 32, 32)), "Tile.png");

        eng::Scene* scene = eng::Scene::create();
        layer = eng::Layer::create();
        scene->addChild(layer);
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> x(0.f, 3000.f), y(0.f, 2000.f), speed(20.f, 120.f);
        for (int i = 0; i < count; ++i) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("Tile.png");
            s->setPosition(x(rng), y(rng));
            layer->addChild(s);
            sprites.push_back(s);
            if (withActions) {
                // Walkers up and down at different speeds, so neighbours keep passing each other.
                const float d = speed(rng);
                s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    eng::MoveBy::create(1.f, {0.f, d}), eng::MoveBy::create(1.f, {0.f, -d}), nullptr)));
            }
        }
        director->runWithScene(scene);
        eng::PoolManager::drain();
    }
    ~LevelScene() {
        eng::Director::resetInstance();
        eng::SpriteFrameCache::resetInstance();
        eng::PoolManager::drain();
    }

    // The level scene's per-frame ordering pass, then the sorted child list the draw walks.
    void depthSort() {
        for (eng::Node* child : layer->getChildren())
            child->setLocalZOrder(static_cast<int>(-child->getPositionY()));
        benchmark::DoNotOptimize(layer->getChildren().data());
    }
};

void BM_LevelFrame(benchmark::State& state) {
    LevelScene level(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        eng::Director::getInstance()->stepMicros(kFrameMicros);
        level.depthSort();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LevelFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The ordering pass alone on moving sprites (no actions: positions nudged by hand).
void BM_DepthSortOnly(benchmark::State& state) {
    LevelScene level(static_cast<int>(state.range(0)), false);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < level.sprites.size(); ++i) {
            eng::Node* s = level.sprites[i];
            s->setPositionY(s->getPositionY() +
                            std::sin(0.05f * static_cast<float>(frame + static_cast<int>(i))));
        }
        level.depthSort();
    }
}
BENCHMARK(BM_DepthSortOnly)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Worst case: every z drawn at random each frame (the fallback sort).
void BM_ShuffledZ(benchmark::State& state) {
    LevelScene level(static_cast<int>(state.range(0)), false);
    std::mt19937 rng(1);
    for (auto _ : state) {
        for (eng::Node* s : level.sprites)
            s->setLocalZOrder(static_cast<int>(rng() % 100000));
        benchmark::DoNotOptimize(level.layer->getChildren().data());
    }
}
BENCHMARK(BM_ShuffledZ)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
