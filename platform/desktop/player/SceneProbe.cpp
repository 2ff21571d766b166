/*
 * Works out where a button can be pressed and whether a point falls on one, by reading the node
 * tree as it stands. Nothing is kept between calls, so an answer holds only until the tree
 * changes. Item sizes are in the item's own space, so points are converted between that and world
 * space before they are compared.
 */
#include "player/SceneProbe.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"

namespace player {

eng::MenuItem* menuItem(const eng::Menu* menu, size_t n) {
    if (menu == nullptr) return nullptr;
    size_t seen = 0;
    for (eng::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (item == nullptr) continue;
        // Counts menu items only, from 0; other children don't shift the numbering.
        if (seen++ == n) return item;
    }
    return nullptr;
}

std::optional<eng::Vec2> pressPoint(const eng::MenuItem* item) {
    if (item == nullptr || !item->isEnabled() || !item->isVisibleInTree() || !item->isRunning())
        return std::nullopt;
    const auto* menu = dynamic_cast<const eng::Menu*>(item->getParent());
    if (menu == nullptr || !menu->isEnabled()) return std::nullopt;
    const eng::Size size = item->getContentSize();
    const eng::Vec2 point = item->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    // Only the middle is tested, so an item partly off the screen can still be pressed.
    if (!onScreen(point)) return std::nullopt;
    return point;
}

namespace {

// A hidden node ends the search of its whole branch, so an item's own visible flag is enough
// further down.
bool buttonUnder(const eng::Node* node, const eng::Vec2& point) {
    // A node without children (the level's thousands of route dots) holds no button, menus included.
    if (!node->isVisible() || node->getChildren().empty()) return false;
    if (const auto* menu = dynamic_cast<const eng::Menu*>(node)) {
        if (!menu->isEnabled()) return false;
        for (const eng::Node* child : menu->getChildren()) {
            const auto* item = dynamic_cast<const eng::MenuItem*>(child);
            if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
            const eng::Size size = item->getContentSize();
            // Converting the point, not the rectangle, keeps the test right for moved or scaled
            // items.
            if (eng::Rect(0, 0, size.width, size.height).containsPoint(item->convertToNodeSpace(point)))
                return true;
        }
        return false;
    }
    for (const eng::Node* child : node->getChildren())
        if (buttonUnder(child, point)) return true;
    return false;
}

}  // namespace

bool overButton(const eng::Vec2& point) {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene != nullptr && buttonUnder(scene, point);
}

eng::Vec2 toScreen(const eng::Node* node, const eng::Vec2& point) {
    return node != nullptr ? node->convertToWorldSpace(point) : point;
}

bool onScreen(const eng::Vec2& point, float margin) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size size = director->getVisibleSize();
    // The limits themselves count as inside: with origin 0, width 800 and margin 10, x may be 10
    // to 790.
    return point.x >= origin.x + margin && point.y >= origin.y + margin &&
           point.x <= origin.x + size.width - margin && point.y <= origin.y + size.height - margin;
}

}  // namespace player
