// Menus: touch tracking over their items.
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/TouchListener.h"

namespace eng {

// Turns touches into activations of the menu's items. initWithArray adds the items and registers a
// touch listener whose callbacks run touchBegan, touchMoved, touchEnded and touchCancelled. These
// share _trackedItem and _trackedTouchId, so one touch is followed at a time, and itemForTouch
// does the hit test. The tracked item is retained from the beginning of the touch until its end or
// cancellation, or until the menu exits or is destroyed.
Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    return finishCreate(menu, menu->initWithArray(items));
}

Menu::Menu() = default;

Menu::~Menu() {
    if (_trackedItem) _trackedItem->release();
    if (_listener) {
        // The listener's callbacks hold a bare pointer to this menu, so it has to leave the
        // dispatcher before the menu is gone. The director may not exist any more, hence
        // peekInstance; the menu's own reference is dropped either way.
        if (Director* d = Director::peekInstance()) {
            if (EventDispatcher* e = d->getEventDispatcher()) e->removeEventListener(_listener);
        }
        _listener->release();
    }
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    // A layer's position is its lower-left corner, so this puts the items' (0, 0) at the visible
    // centre: (240, 160) for a 480x320 area with origin (0, 0).
    setPosition(Vec2{origin.x + visible.width / 2, origin.y + visible.height / 2});
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    _listener = EventListenerTouchOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    _listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

// Hidden and disabled items are passed over, so a touch on one can still reach an item beneath it.
MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const std::vector<Node*>& children = getChildren();
    // Top-most first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space lets the plain rectangle serve for items that are scaled
        // or rotated.
        const Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size size = item->getContentSize();
        if (Rect{0.f, 0.f, size.width, size.height}.containsPoint(local)) return item;
    }
    return nullptr;
}

// Returning false leaves the touch unclaimed; that includes a second finger while the first is
// still tracked.
bool Menu::touchBegan(Touch* touch) {
    if (!_enabled || _trackedItem || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    // Keeps the item valid if it is removed from the menu while the finger is down.
    item->retain();
    _trackedItem = item;
    _trackedTouchId = touch->getId();
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!_trackedItem || touch->getId() != _trackedTouchId) return;
    // An enabled, visible item lying over the tracked one also counts as outside, since the hit
    // test returns the top-most.
    const bool inside = itemForTouch(touch) == _trackedItem;
    if (inside && !_trackedItem->isSelected()) {
        _trackedItem->selected();
    } else if (!inside && _trackedItem->isSelected()) {
        _trackedItem->unselected();
    }
}

void Menu::touchEnded(Touch* touch) {
    if (!_trackedItem || touch->getId() != _trackedTouchId) return;
    MenuItem* item = _trackedItem;
    // Tracking is cleared before any item code runs, so a callback that makes the menu exit finds
    // nothing to cancel and the item is released once.
    _trackedItem = nullptr;
    _trackedTouchId = -1;
    // The item must still be a child of this menu and under the finger, and both menu and item
    // still enabled, at the moment the touch ends.
    const bool fire = _enabled && item->getParent() == this && itemForTouch(touch) == item;
    item->unselected();
    if (fire) {
        retain();  // the callback may remove this menu
        item->activate();
        release();
    }
    item->release();
}

void Menu::touchCancelled() {
    if (!_trackedItem) return;
    MenuItem* item = _trackedItem;
    _trackedItem = nullptr;
    _trackedTouchId = -1;
    item->unselected();
    item->release();
}

void Menu::onExit() {
    // Drops the highlight and the reference first: the base call pauses the listener, so the end
    // of this touch may not arrive.
    touchCancelled();
    Layer::onExit();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at -padding cancels the gap added after the last item. Widths 100 and 50 with
    // padding 5 give 155, so the row starts at -77.5 and the centres fall at -27.5 and 52.5.
    float width = -padding;
    for (Node* child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0.f);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    // The first item goes to the top, as y points up. Heights 40 and 20 with padding 5 give 65: y
    // starts at 32.5 and the centres fall at 12.5 and -22.5.
    float y = height / 2;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0.f, y - h / 2);
        y -= h + padding;
    }
}

std::string Menu::describe() const {
    return _enabled ? "Menu" : "Menu disabled";
}

}  // namespace eng
