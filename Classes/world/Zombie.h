#pragma once

#include "world/Actor.h"

// The jumping insect: chases along A* paths like a walker and leaps at the hero from close by; each
// landing stuns it. Built by the level scene for each Zombie cell of the level, owned by it.
class Zombie : public Actor {
  public:
    Zombie();

    void Pause() override;
    void Resume() override;
    void onDestroy() override;
    virtual void Hit();
};
