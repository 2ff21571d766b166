// Actor: the patrol route an enemy follows and the route the finger draws for the hero.
#include "world/Actor.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "world/Ai.h"
#include "world/ConeView.h"
#include "world/PngPath.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

void Actor::setRoute(std::vector<Waypoint*> route) {
    setEmptyRoute();
    patrolRoute = std::move(route);
    if (patrolRoute.empty()) return;
    currentWaypoint = ai->findNearestNode();
    if (!astarPath.empty()) {
        nextTile = astarPath.front()->tilePosition;
        astarPath.erase(astarPath.begin());
        targetPoint = *nextTile * float(currentMap ? currentMap->tileSize : 0);
    } else if (currentWaypoint) {
        targetPoint = currentWaypoint->position;
    }
}

void Actor::setEmptyRoute() {
    // The old brain's look-around and stun steps are still queued on the nodes: stop them before the
    // brain goes.
    if (ai) {
        stopAllOwnActions();
        if (hitSprite) hitSprite->setVisible(false);
        currentAnimation = -1;  // the walk animation was stopped with them: the next move starts it again
    }
    ai = std::make_unique<Ai>(this);
    isEnemy = true;
    coneView = std::make_unique<ConeView>(this);
    // No route at all: a replayed ghost must not walk back to the patrol graph it had before (setRoute
    // gives its own copy right after this).
    patrolRoute.clear();
}

// ---------------------------------------------------------------- drawn route

void Actor::createPathRoute(eng::Node* layer) {
    ai = std::make_unique<Ai>(this);
    // Nothing may keep pointing into a pool that is about to go.
    routeQueue.clear();
    currentSegment = nullptr;
    trailSegment = nullptr;
    for (PngPath* segment : routePool)
        delete segment;
    routePool.clear();
    routeCursor = 0;
    routePool.reserve(kRoutePoolSize);
    for (int i = 0; i < kRoutePoolSize; ++i) {
        auto* segment = new PngPath();
        segment->create(layer);
        routePool.push_back(segment);
    }
}

void Actor::AddWayPoint(eng::Vec2 point, eng::Node* /*layer*/, bool lockEnd) {
    if (isCaught || isDead || isInTube || isSliding || isDying) return;
    if (routePool.empty() || routeCursor < 0 || size_t(routeCursor) >= routePool.size()) return;
    // Segments are handed out round-robin: with the walked one plus a full queue the next would be the one
    // under his feet.
    if (routeQueue.size() + 1 >= routePool.size()) return;
    PngPath* s = routePool[size_t(routeCursor)];
    const auto advanceCursor = [this] { routeCursor = (routeCursor + 1) % int(routePool.size()); };
    s->lockEnd = lockEnd;
    if (isMoving || isHiding) {
        if (!routeQueue.empty()) {
            s->setPos(routeQueue.back()->endPoint, point);
            routeQueue.back()->removeBigOne();
        } else if (isHiding || !currentSegment) {
            s->setPos(getPosition(), point);
        } else {
            s->setPos(currentSegment->endPoint, point);
            currentSegment->removeBigOne();
        }
        routeQueue.push_back(s);
        advanceCursor();
        // In a barrel the route waits for the end of the stroke; its first segment is the one he will walk.
        if (isHiding) currentSegment = routeQueue.front();
    } else {
        isMoving = true;
        currentSegment = s;
        s->setPos(getPosition(), point);
        advanceCursor();
        targetPoint = point;
        if (trailSegment && trailSegment != s) trailSegment->clean();
        trailSegment = s;
    }
}

void Actor::onEndTouch() {
    if (!isHiding || routeQueue.empty()) return;
    leftBarrelTimer = 0;
    leftBarrel = true;
    barrelSerial = -1;
    isHiding = false;
    if (rootNode) rootNode->setVisible(true);
    // The first segment stays queued: reaching its end takes it off the queue like any other.
    currentSegment = routeQueue.front();
    targetPoint = currentSegment->endPoint;
    if (trailSegment && trailSegment != currentSegment) trailSegment->clean();
    trailSegment = currentSegment;
}

void Actor::StopRoute() {
    routeRestarted = true;
    stopIdle();
    targetPoint.reset();
    trailSegment = nullptr;
    currentSegment = nullptr;
    if (rootNode) rootNode->stopAllActions();
    isMoving = false;
    if (isEnemy) {
        patrolRoute.clear();
    } else {
        for (PngPath* segment : routePool)
            segment->clean();
        routeQueue.clear();
    }
}
