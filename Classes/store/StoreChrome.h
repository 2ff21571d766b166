// The parts the list screens of the store share around their row: the full-window background, the title
// plate with its heading, the back button and the crystal counter. Every node is returned autoreleased and
// not yet attached unless the function says so; the screen owns it through its node tree.
#pragma once

#include <functional>
#include <string>

namespace eng {
class Label;
class Layer;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace eng

namespace storechrome {

// A sprite of that atlas frame; a missing frame (logged by the engine) gives an empty sprite, so the
// screen still builds and its buttons still work.
eng::Sprite* frameOrEmpty(const std::string& frame);
// The crystal wallet as stored.
int storedWallet();

// "Menu_Scenary.png" at the window's centre, stretched to cover it; added to `layer`.
eng::Sprite* addBackground(eng::Layer* layer);
// "Title_Gui.png" at (w / 2, h - 100) carrying `heading` (36 pt, white, centred in a box of the plate's
// size); added to `layer`. `label` receives the heading.
eng::Sprite* addTitle(eng::Layer* layer, const std::string& heading, eng::Label** label);
// The screen's menu at (0, 0); added to `layer`.
eng::Menu* addMenu(eng::Layer* layer);
// "Back_Small.png", anchor (0, 1) at (10, h - 10).
eng::MenuItemSprite* backButton(const std::function<void()>& pressed);
// "MyCrystal_Gui_Add.png" at scale 0.7, anchor (1, 1) at (w - 20, h - 20), with the wallet (48 pt, white,
// centred in a box of the picture's size, placed at (20, 0) of the picture) in `label`.
eng::MenuItemSprite* crystalCounter(const std::function<void()>& pressed, eng::Label** label);

// The alert `title` / `text` / "OK" added to `layer`, once per installation: when the bool `shownKey` is
// still false it is set first.
void firstVisitHint(eng::Layer* layer, const char* shownKey, const std::string& title,
                    const std::string& text);

// Shows the wallet on a counter's label; nothing for nullptr.
void refreshCounter(eng::Label* label);

// The crystal counter's press: "CrystalsEnter" with the wallet and `id`, the crystal store pushed with the
// 0.5 s move-in from the right, "treasure_coins.mp3". Nothing when the tap debounce refuses.
void openCrystalStore(const char* id);
// The back button's press: pops the screen and plays "teleport_out.mp3". False, with nothing done, when
// the tap debounce refuses.
bool leaveScreen();

}  // namespace storechrome
