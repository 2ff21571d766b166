// The story comics between worlds: one story sequence, a step per tap. This version counts the steps of
// the sequence and, after the last one, hands a pre-boss story over to its boss fight.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace eng {
class Scene;
class Touch;
class Event;
}  // namespace eng

class IntroScene : public eng::Layer {
  public:
    // A new scene holding a comic layer already started on the sequence (0 the opening, 2w + 1 before the
    // boss of world w, 2w + 2 after it, w counted from 0). The caller marks the sequence seen first.
    static eng::Scene* scene(int sequence);
    static IntroScene* create();
    bool init() override;

    void startSequence(int sequence);
    // One tap: the next step, or the end of the comic after the last.
    void nextSequence();
    void closeSequence();

    // Panels of a sequence: 4 for the opening, 1 before a boss, 3 after one.
    static int panelCount(int sequence);

    std::string describe() const override;

    int sequenceNumber = 0;
    int sequenceStep = 0;  // steps performed so far

  private:
    bool closing = false;  // later taps are ignored
};
