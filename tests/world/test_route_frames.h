// Hand-made sprite frames standing in for the hero's atlases, and a level layer held for a test.
#pragma once

#include <string>

#include "engine/Node.h"
#include "tests/support/FrameSizes.h"

namespace routetest {

// A hero frame: 16 x 16 points unless a size is given.
inline void addFrame(const std::string& name, float width = 16, float height = 16) {
    testframes::addFrame(name, width, height);
}

inline std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Every frame the hero's look names.
inline void addHeroFrames() {
    for (const char* prefix : {"Walk_Retro_", "Walk_RightRetro_", "Walk_Right_", "Walk_RightFront_",
                               "Walk_Front_", "Walk_LeftFront_", "Walk_Left_", "Walk_LeftRetro_"})
        for (int i = 1; i <= 8; ++i)
            addFrame(prefix + twoDigits(i) + ".png");
    for (int i = 0; i <= 7; ++i)
        addFrame("Tavo_Idle_" + twoDigits(i) + ".png");
    for (int i = 0; i <= 5; ++i)
        addFrame("S_Crush_" + twoDigits(i) + ".png");
    for (int i = 1; i <= 10; ++i)
        addFrame("Death_Right" + twoDigits(i) + ".png");
    addFrame("Eyes_Frame1.png");
    addFrame("Eyes_Frame2.png");
    for (const char* prefix : {"Skate_Retro", "Skate_RightRetro", "Skate_Right", "Skate_RightFront",
                               "Skate_Front", "Skate_FrontLeft", "Skate_Left", "Skate_LeftRetro"})
        for (int i = 1; i <= 2; ++i)
            addFrame(prefix + twoDigits(i) + ".png");
    addFrame("Invulnerability_Bubble.png", 64, 64);
    addFrame("Waypoint.png", 12, 12);
}

// A node standing in for the level layer, held for the life of the holder.
class HeldLayer {
  public:
    HeldLayer() : node_(eng::Node::create()) { node_->retain(); }
    ~HeldLayer() { node_->release(); }
    HeldLayer(const HeldLayer&) = delete;
    HeldLayer& operator=(const HeldLayer&) = delete;
    eng::Node* get() const { return node_; }
    eng::Node* operator->() const { return node_; }

  private:
    eng::Node* node_;
};

}  // namespace routetest
