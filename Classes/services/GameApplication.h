// The game's application object: sets up the view and the 960 x 640 design screen, runs the splash as
// the first scene and preloads every sound effect; pauses and resumes the engine and the audio around the
// background. Holds no game state. The entry hook creates the one instance, which lives for the process.
#pragma once

#include "engine/Application.h"

class GameApplication : public eng::Application {
  public:
    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
