// The celebration shown when the player receives crystals outside a level: a pulsing caption over a
// spinning flash, with small crystals bursting from the centre for three seconds. Creating it pays the
// crystals.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Layer.h"

namespace eng {
class Label;
}

class CrystalsAnim : public eng::Layer {
  public:
    // Credits `amount` to the crystal wallet first (whatever happens next), then builds and starts the
    // burst. Returns it autoreleased for the caller to add, or nullptr when the layer could not be set up.
    static CrystalsAnim* createCrystalsAnim(const std::string& text, int32_t amount);
    ~CrystalsAnim() override;

    // The 0.1 s timer: throws 1 to 5 crystals, and on the last tick fades the popup out and removes it.
    void animTimer(float dt);

    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t ticksLeft = kTicks;
    // The caption; a child of the popup, owned by it.
    eng::Label* amountLabel = nullptr;

    static constexpr int32_t kTicks = 30;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr const char* kTimerKey = "animTimer";

  private:
    CrystalsAnim() = default;
    void build(const std::string& text);
    void throwCrystal();
};
