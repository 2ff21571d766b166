/*
 * Burns cells of the level grid for a limited time and shows a shrinking sprite for each fire.
 * light marks a cross of five cells and starts a chain of timed steps on the sprite; each step
 * calls advance, which shrinks the fire or ends it. A fire lasts three times stepDelay, so 1.5 s
 * at 0.5 s a step. The list of fires holds a reference to each sprite, dropped when the fire ends.
 */
#include "world/FireTrail.h"

#include <algorithm>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "world/AstarNode.h"
#include "world/TiledMap.h"

namespace {
constexpr int kBurning = 4;
constexpr int kNotBurning = -1;
constexpr float kScales[] = {0.8f, 0.5f, 0.3f};  // the looks of a fire as it dies down
}  // namespace

FireTrail::FireTrail(TiledMap* m) : map(m) {
    flicker = eng::Animation::create();
    for (int i = 1; i <= 4; ++i)
        flicker->addSpriteFrameWithName("TrailOfFire_Frame0" + std::to_string(i) + ".png");
    flicker->setDelayPerUnit(0.1f);
    flicker->setLoops(eng::Animation::kLoopForever);
    flicker->retain();
}

FireTrail::~FireTrail() {
    stopAll();
    for (eng::Sprite* fire : fires)
        fire->release();
    fires.clear();
    flicker->release();
}

void FireTrail::setBurning(int column, int row, bool burning, bool centre) {
    // Cells off the grid are skipped, so a fire at the level's edge needs no special case. With
    // centre false the flag stays as it was, so a neighbour's fire does not unmark another fire's
    // centre.
    if (!map || column < 0 || column >= map->width || row < 0 || row >= map->height) return;
    AstarNode* cell = map->grid[size_t(column)][size_t(row)];
    cell->burnState = burning ? kBurning : kNotBurning;
    if (centre) cell->fireCentre = burning;
}

void FireTrail::light(int column, int row, eng::Node* layer) {
    if (!map || !layer) return;
    setBurning(column, row, true, true);
    setBurning(column - 1, row, true, false);
    setBurning(column + 1, row, true, false);
    setBurning(column, row - 1, true, false);
    setBurning(column, row + 1, true, false);

    eng::Sprite* fire = eng::Sprite::createWithSpriteFrameName("TrailOfFire_Frame01.png");
    if (!fire) fire = eng::Sprite::create();
    fire->setScale(kScales[0]);
    const float t = float(map->tileSize);
    fire->setPosition(eng::Vec2(float(column) * t, float(row) * t));
    layer->addChild(fire);
    fire->retain();
    fires.push_back(fire);
    fire->runAction(eng::Animate::create(flicker));
    scheduleStep(0, fire);
}

void FireTrail::scheduleStep(int step, eng::Sprite* fire) {
    // The action keeps a weak pointer, so a waiting step does not keep the trail alive.
    // shared_from_this needs the trail to be held by a shared_ptr already.
    std::weak_ptr<FireTrail> self = shared_from_this();
    fire->runAction(
        eng::Sequence::create(eng::DelayTime::create(stepDelay), eng::CallFunc::create([self, step, fire] {
                                  if (auto trail = self.lock()) trail->advance(step, fire);
                              })));
}

void FireTrail::advance(int step, eng::Sprite* fire) {
    auto it = std::find(fires.begin(), fires.end(), fire);
    if (it == fires.end()) return;  // already put out
    ++step;
    if (step < 3) {
        fire->setScale(kScales[step]);
        scheduleStep(step, fire);
        return;
    }
    if (map && map->tileSize > 0) {
        const float t = float(map->tileSize);
        const eng::Vec2 p = fire->getPosition();
        // light placed the sprite at column times tile size, so dividing gives the same cell back:
        // 224 / 32 is column 7.
        const int column = int(p.x / t);
        const int row = int(p.y / t);
        // A fire that dies puts out its five cells, even where a younger fire burns them too.
        setBurning(column, row, false, true);
        setBurning(column - 1, row, false, false);
        setBurning(column + 1, row, false, false);
        setBurning(column, row - 1, false, false);
        setBurning(column, row + 1, false, false);
    }
    // Off the list first, while the list's reference still keeps the sprite alive; that reference
    // is dropped last.
    fires.erase(it);
    fire->stopAllActions();
    fire->removeFromParent();
    fire->release();
}

void FireTrail::putOut() {
    for (eng::Sprite* fire : fires) {
        fire->stopAllActions();
        fire->removeFromParent();
        fire->release();
    }
    fires.clear();
    if (!map) return;
    // The whole grid is swept, so cells lit by other trails on this map go out too.
    for (auto& column : map->grid) {
        for (AstarNode* cell : column) {
            cell->burnState = kNotBurning;
            cell->fireCentre = false;
        }
    }
}

void FireTrail::stopAll() {
    for (eng::Sprite* fire : fires)
        fire->stopAllActions();
}
