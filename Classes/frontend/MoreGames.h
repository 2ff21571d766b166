// The more-games list: a popup of other games whose rows open their links. This version is the bare popup.
#pragma once

#include <string>

#include "engine/Layer.h"

class MoreGames : public eng::Layer {
  public:
    // The popup, autoreleased, for the caller to add as a child; null when it cannot be built.
    static MoreGames* createMoreGames();
    bool init() override;
    std::string describe() const override;
};
