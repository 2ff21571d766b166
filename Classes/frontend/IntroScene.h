// The story comics between worlds: one story sequence whose panels slide in one per tap and pile up, with a
// speech balloon at the bottom that changes its text with each panel. After its last step a comic replaces
// itself by the boss fight (before a boss) or by a new world map (the opening, after a boss).
#pragma once

#include <array>
#include <string>

#include "engine/Layer.h"

namespace eng {
class Label;
class Scene;
class Sprite;
}  // namespace eng

class IntroScene : public eng::Layer {
  public:
    static constexpr int kSequenceCount = 11;  // 0 to 10
    static constexpr int kMaxPanels = 4;
    static constexpr float kMoveSeconds = 0.2f;

    // A new scene holding a comic layer already started on the sequence (0 the opening, 2w + 1 before the
    // boss of world w, 2w + 2 after it, w counted from 0), for the caller to push or replace; the caller
    // marks the sequence seen first. Never fails: an unknown sequence gives a scene that goes straight on
    // to the map once it is shown.
    static eng::Scene* scene(int sequence);
    static IntroScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Builds the sequence's panels and texts and performs its first step.
    void startSequence(int sequence);
    // One tap: the next panel, or the end of the comic after the last.
    void nextSequence();
    // Ends the comic and hands over; only the first call does anything.
    void closeSequence();

    // Panels of a sequence: 4 for the opening, 1 before a boss, 3 after one; 0 for an unknown number.
    static int panelCount(int sequence);
    static bool isSequence(int sequence) { return sequence >= 0 && sequence < kSequenceCount; }
    // "seq_<sequence>_<panel>.png", two digits each.
    static std::string panelFrame(int sequence, int panel);
    // The localisation key of a panel's balloon text.
    static std::string textKey(int sequence, int panel);
    // The picture behind the panels: the world that comes next, the menu's scenery for 0, 10 and others.
    static const char* backgroundFrame(int sequence);

    std::string describe() const override;

    int sequenceNumber = 0;
    int sequenceStep = 0;  // steps performed so far
    // All of these are children of the layer (the texts of the balloon) and owned by their parents.
    eng::Sprite* backgroundSprite = nullptr;
    eng::Sprite* balloonSprite = nullptr;
    std::array<eng::Sprite*, kMaxPanels> panelSprites{};  // only the sequence's own are created
    std::array<eng::Label*, kMaxPanels> balloonTexts{};   // one per panel

  private:
    void showPanel(int panel);
    // Makes sure every panel frame of the sequence is in the sprite-frame cache: a comic that ran before
    // removed its own frames, which a plain second load of the sheet would not bring back.
    void loadPanelFrames(int sequence);

    bool closing = false;        // later taps are ignored
    bool straightToMap = false;  // an unknown sequence: leave as soon as the scene is shown
};
