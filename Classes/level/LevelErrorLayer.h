// What the player sees instead of a level that could not be built: a short message over a dark screen,
// then back to the screen he came from (the same way as quitting a level). Stands in the level scene's
// place, so it leaves by a pop.
#pragma once

#include <string>

#include "engine/Layer.h"

class LevelErrorLayer : public eng::Layer {
  public:
    // How long the message stays before the screen leaves by itself (a tap leaves at once).
    static constexpr float kShowSeconds = 2.5f;

    static LevelErrorLayer* create();
    bool init() override;
    // Pops the screen, once, and clears the pre-level bonus flags.
    void leave();
    std::string describe() const override;

  private:
    bool left = false;
};
