// Pieces that the front end's own popups (the daily login reward, the more-games list) share with the alert
// popup's look: the grey veil that is itself one full-screen button, the stretched skin, the outlined title
// and the OK button with its label. Each function builds nodes and hands them back autoreleased, already
// added to the given parent, which owns them from then on.
#pragma once

#include <functional>
#include <string>

namespace eng {
class Label;
class MenuItemSprite;
class Node;
class Sprite;
struct Size;
}  // namespace eng

namespace popupframe {

// A sprite of a loaded atlas frame, or an empty sprite when no atlas holds it (the engine logs the name), so
// a screen still builds and its buttons still answer.
eng::Sprite* frameSpriteOrEmpty(const std::string& frame);

// Scales `sprite` to exactly width x height; a sprite without a size keeps scale 1.
void stretchTo(eng::Sprite* sprite, float width, float height);

// The veil: a colour layer (128, 128, 128) at opacity 128 of the window's size as the picture of a menu item
// at the window's centre, in a menu at the origin added to `parent`. A tap anywhere on it calls `onTap`.
eng::MenuItemSprite* addDimmer(eng::Node* parent, const std::function<void()>& onTap);

// The title: 34 pt in a box of `boxWidth` x 40, centred both ways, anchored at its top centre, white with a
// black outline of 2, at (window width / 2, window height - 80); added to `parent`.
eng::Label* addTitle(eng::Node* parent, const std::string& text, float boxWidth);

// The OK button: the frame "Button_SHOP.png" as a menu item anchored at its bottom centre at
// (window width / 2, 40), with the label of key "0335" (30 pt, black, centred in a box of the button's size).
// The item is not yet in a menu: the caller adds it where its layout wants it.
eng::MenuItemSprite* okButton(const std::function<void()>& onTap);

}  // namespace popupframe
