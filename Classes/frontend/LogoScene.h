// The splash screen, the first scene the application runs: it resets the keys a new run must not inherit,
// shows the two logos and the loading picture on a fixed timeline, loads the game's four sprite sheets and
// hands over to the main menu. It takes no input.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

class LogoScene : public eng::Layer, public WrapperXDelegate {
  public:
    // A new scene holding one new LogoScene layer, autoreleased for the director to run.
    static eng::Scene* scene();
    // Null (with a log line) when the layer cannot be built.
    static LogoScene* create();
    bool init() override;

    // The timeline's steps: the loading picture at 3.0 s, the hand-over to the menu at 3.5 s.
    void ShowLoading();
    void GoToGame();

    std::string describe() const override;

    // The loading picture with its label; a child of the layer, owned by it, hidden until ShowLoading.
    // Null once GoToGame has removed it.
    eng::Sprite* loadingSprite = nullptr;

    // The sheets every later screen takes its frames from, loaded once per process in this order.
    static constexpr const char* kSheets[][2] = {{"dungeon0.plist", "dungeon0.png"},
                                                 {"dungeon1.plist", "dungeon1.png"},
                                                 {"dungeon2.plist", "dungeon2.png"},
                                                 {"tavo.plist", "tavo.png"}};
};
