#pragma once

#include "world/Actor.h"

// The invisible fire emitter: walks its patrol route unseen and leaves a trail of burning cells that kill
// the hero. Never stunned, never catches by contact. Built by the level scene for each fire-emitter cell of
// the level, owned by it.
class FireMummy : public Actor {
  public:
    // `objectCode` is the cell's object code: ObjectCode::FireMummyFast steps its fires every 0.25 s, any
    // other every 0.5 s.
    explicit FireMummy(int objectCode);

    void Pause() override;
    void Resume() override;
    void onDestroy() override;
    virtual void Hit();
};
