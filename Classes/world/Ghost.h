#pragma once

#include "world/Actor.h"

// The ghost: floats straight at the hero through walls and freezes while the hero faces it. Built by the
// level scene for each Ghost cell of the level, owned by it.
class Ghost : public Actor {
  public:
    Ghost();

    void Pause() override;
    void Resume() override;
    void onDestroy() override;
    virtual void Hit();
};
