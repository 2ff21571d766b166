// The horizontal row of catalogue tiles that the list screens share (crystal store, pre-level shop,
// collection, trophy room): a window-sized clip holding the layer that moves, the tiles on it, and the
// single-touch handling that drags the row, stops it at its ends and throws it on a fast release.
// A screen holds one as a field, sets it up while it builds itself and attaches it to its own layer.
#pragma once

#include <functional>
#include <vector>

#include "engine/Geometry.h"
#include "services/CatalogEntry.h"

namespace eng {
class ClippingRectangleNode;
class Event;
class Layer;
class Node;
class Touch;
}  // namespace eng

class ScrollItem;

class KineticList {
  public:
    // The owner's handler for a tile's buttons: which 1 for the main button, 2 for the option button.
    using ItemHandler = std::function<void(ScrollItem* tile, int which)>;

    // Where the tiles hang: their top edge this far below the window's top (negative y in listLayer).
    static constexpr float kShopTop = -145.f;  // the pre-level shop
    static constexpr float kListTop = -185.f;  // the other list screens
    static constexpr float kPitch = 335.f;     // a tile's width and the gap to its neighbour
    static constexpr float kMargin = 15.f;     // before the first tile and after the last
    // A release faster than this (points per second) flings; the fling carries the row on by the distance
    // of kFlingCarry seconds at the release speed, in kFlingSeconds.
    static constexpr float kFlingSpeed = 300.f;
    static constexpr float kFlingCarry = 0.1f;
    static constexpr float kFlingSeconds = 0.3f;

    // Makes listClip (window-sized, anchored at its top-left corner at the window's top-left) with
    // listLayer inside it and adds the clip to `screen`; the tiles' top edges will lie at `top`.
    void setUp(eng::Node* screen, float top);
    // Makes the tile for the next catalogue entry, puts it in its place in the row and widens the row;
    // binds both of its buttons to `pressed` when given. A tile that cannot be made leaves its place empty
    // and gives nullptr.
    ScrollItem* addTile(const CatalogEntry& entry, const ItemHandler& pressed);
    // A row narrower than the window is centred in it, and so never scrolls (the pre-level shop).
    void centreShortRow();
    // Registers the single-touch listener (not swallowing) on `screen` with the scene-graph priority.
    void attachTouches(eng::Layer* screen);

    // The tiles that are ready, in row order.
    std::vector<ScrollItem*> readyTiles() const;
    // How far the row can move: listLayer's width less listClip's; above 0 only when it can scroll.
    float range() const;

    // The three touch handlers; touches that a button's menu takes never reach them.
    bool touchBegan(eng::Touch* touch, eng::Event* event);
    void touchMoved(eng::Touch* touch, eng::Event* event);
    void touchEnded(eng::Touch* touch, eng::Event* event);

    // Nodes: children of the screen's tree, owned by it.
    eng::ClippingRectangleNode* listClip = nullptr;
    eng::Node* listLayer = nullptr;  // holds the tiles; the node that moves
    // Scroll state.
    eng::Vec2 touchStart;     // where the touch went down
    eng::Vec2 layerStart;     // listLayer's position then (again just before a fling)
    eng::Vec2 turnPoint;      // where the finger last reversed its horizontal direction, or went down
    eng::Vec2 lastMovePoint;  // the latest move; kept from one touch to the next
    double turnTime = 0.0;    // Utils::hiresTime of turnPoint
    bool isDragging = false;  // the current touch has moved the row

  private:
    float tilesTop = kListTop;
    int entries = 0;  // catalogue entries placed so far, made or not
};
