/*
 * Builds a window-sized clip with a moving layer inside, hangs tiles on that layer at a fixed
 * pitch, and turns a finger's drag into the layer's position. setUp has to come first, since
 * adding tiles and handling touches use the two nodes it makes; centreShortRow belongs after the
 * last addTile, because it measures the places handed out so far. The touch handlers share the
 * scroll state: touchBegan records the start, touchMoved places the row and notes reversals, and
 * touchEnded works out a throw from both.
 */
#include "store/KineticList.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionInterval.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "engine/TouchListener.h"
#include "services/Utils.h"
#include "store/ScrollItem.h"

void KineticList::setUp(eng::Node* screen, float top) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    tilesTop = top;
    listClip = eng::ClippingRectangleNode::create(eng::Rect(0, 0, win.width, win.height));
    listClip->setContentSize(win);
    listClip->setAnchorPoint({0, 1});
    listClip->setPosition(0, win.height);
    screen->addChild(listClip);

    listLayer = eng::Layer::create();
    listLayer->setContentSize(win);
    listLayer->setPosition(0, win.height);
    listClip->addChild(listLayer);
}

ScrollItem* KineticList::addTile(const CatalogEntry& entry, const ItemHandler& pressed) {
    // The place is taken before the tile is made, so a failed tile does not shift the ones after
    // it: the third entry hangs at 15 + 335 * 2 = 685 either way.
    const int i = entries++;
    ScrollItem* tile = ScrollItem::createScrollItem(i + 1, entry);
    if (tile == nullptr) return nullptr;
    tile->setPosition(kMargin + kPitch * static_cast<float>(i), tilesTop);
    listLayer->addChild(tile);
    listLayer->setContentSize({kPitch * static_cast<float>(i + 1), listLayer->getContentSize().height});
    if (pressed) {
        tile->mainButton->setCallback([pressed, tile](eng::Ref*) { pressed(tile, 1); });
        tile->optionButton->setCallback([pressed, tile](eng::Ref*) { pressed(tile, 2); });
    }
    return tile;
}

void KineticList::centreShortRow() {
    const float w = listClip->getContentSize().width;
    const float row = kPitch * static_cast<float>(entries);
    // Two tiles make 670 points, so a 1000-point window puts the layer at x 165; a row as wide as
    // the window or wider stays at 0.
    if (row < w) listLayer->setPositionX((w - row) / 2);
}

void KineticList::attachTouches(eng::Layer* screen) {
    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return touchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { touchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { touchEnded(t, e); };
    screen->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
}

std::vector<ScrollItem*> KineticList::readyTiles() const {
    std::vector<ScrollItem*> tiles;
    if (listLayer == nullptr) return tiles;
    for (eng::Node* child : listLayer->getChildren()) {
        auto* tile = dynamic_cast<ScrollItem*>(child);
        if (tile != nullptr && tile->ready) tiles.push_back(tile);
    }
    return tiles;
}

float KineticList::range() const {
    return listLayer->getContentSize().width - listClip->getContentSize().width;
}

bool KineticList::touchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    // A fling in progress stops where it is.
    listLayer->stopAllActions();
    isDragging = false;
    touchStart = touch->getLocation();
    turnPoint = touchStart;
    turnTime = Utils::hiresTime();
    layerStart = listLayer->getPosition();
    return true;
}

void KineticList::touchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    const float span = range();
    // With no room to scroll, the clamp below could get a lower limit above its upper one, and a
    // centred row would lose its place.
    if (span <= 0) {
        isDragging = false;
        return;
    }
    const eng::Vec2 p = touch->getLocation();
    // The finger changed its horizontal direction: the release speed is measured from here.
    if ((p.x - lastMovePoint.x) * (lastMovePoint.x - turnPoint.x) < 0) {
        turnPoint = p;
        turnTime = Utils::hiresTime();
    }
    lastMovePoint = p;
    // Measured from where the touch began, not from the last move: with a span of 600, a start at
    // -500 and a drag of 200 to the left, -700 is held at -600.
    const float x = std::clamp(layerStart.x + (p.x - touchStart.x), -span, 0.f);
    listLayer->setPosition(x, listLayer->getPositionY());
    isDragging = true;
}

void KineticList::touchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    const float span = range();
    const double elapsed = Utils::hiresTime() - turnTime;
    // A tap never moved the row and never throws it; neither does a row that cannot scroll.
    if (isDragging && span > 0 && elapsed > 0) {
        // 120 points in 0.2 seconds give 600 points per second, above the limit of 300, so the row
        // is thrown 60 points further.
        const double speed = static_cast<double>(touch->getLocation().x - turnPoint.x) / elapsed;
        if (std::fabs(speed) > kFlingSpeed) {
            layerStart = listLayer->getPosition();
            // Limited to the ends, so the throw never carries the row past them.
            const float target =
                std::clamp(static_cast<float>(layerStart.x + speed * kFlingCarry), -span, 0.f);
            listLayer->runAction(eng::MoveTo::create(kFlingSeconds, {target, listLayer->getPositionY()}));
        }
    }
    isDragging = false;
}
