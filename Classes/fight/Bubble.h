// One of the round pictures that fall through the fight screen. Its kind says what a tap does (the fight
// decides that); it may wear a protective bubble that takes one tap to burst, or a cover that hides its kind
// until it is tapped. The bubble shows itself, tests touches against its disc and plays its pop, burst and
// uncover animations. Owned by its parent node (the fight layer) from the moment it is added.
#pragma once

#include <string>

#include "engine/Sprite.h"

namespace eng {
class FiniteTimeAction;
}

class Bubble : public eng::Sprite {
  public:
    // A new bubble of a BubbleKind, unplaced and not added anywhere, autoreleased; nullptr when its picture
    // is not in the sprite-frame cache. `opponent` chooses the face picture of the opponent-face kind.
    static Bubble* createBubble(int kind, bool protective, bool hidden, int opponent);
    ~Bubble() override;

    // The frame of a bubble kind or overlay code ("" for any other code); a face is this bubble's opponent's.
    std::string getName(int code) const;
    using eng::Sprite::getName;  // the node's own name stays reachable

    // Whether a point of the parent's space lies on the disc (the picture's width as diameter, edge
    // included).
    bool isInside(const eng::Vec2& point) const;
    // The pop: a tap mark, a short swell and fade, then the bubble leaves its parent. Only once.
    void fadeOut();
    // The protective bubble (after a pop: the tap mark) is there and visible.
    bool hasOver() const;
    // Bursts the protective bubble (or the tap mark); the bubble stays in play.
    void removeOver();
    bool hasHide() const;
    // Bursts the cover and then runs `callback` (an engine action; it is dropped when nothing is hidden).
    void removeHide(eng::FiniteTimeAction* callback);

    std::string describe() const override;

    int kind = 0;           // a BubbleKind
    int opponentIndex = 0;  // the fight's opponent, for the face picture
    bool active = false;    // from the end of creation until the pop
    // Overlays: children of the bubble, centred on it; never both at once.
    eng::Sprite* overSprite = nullptr;  // the protective bubble; after a pop the tap mark
    eng::Sprite* hideSprite = nullptr;  // the cover

  private:
    Bubble() = default;
    // A centred child sprite of the overlay code's frame, or nullptr when the frame is missing.
    eng::Sprite* addOverlay(int code);
};
