#pragma once

#include "world/Actor.h"

// The walker: patrols, watches through its cone and chases the hero along A* paths. Built from the
// skeleton code it is a skeleton, which only wakes up when the hero comes close. Built by the level scene
// for each Mummy or Skeleton cell of the level, owned by it.
class Mummy : public Actor {
  public:
    // `objectCode` is the cell's object code: ObjectCode::Skeleton makes a skeleton, any other a walker.
    explicit Mummy(int objectCode);

    void Pause() override;
    void Resume() override;
    void onDestroy() override;
    virtual void Hit();
};
