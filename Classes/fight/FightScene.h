// The fight mini-game screen: the reaper fight pushed by a level, and the boss fight of each world. This
// version holds the fight's parameters and its two ways out (the end of the fight and the pause button's
// quit), with the hand-over of the result through Utils that the level scene waits for.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace eng {
class Scene;
}

class FightScene : public eng::Layer {
  public:
    // A new scene holding a new fight layer set up for the opponent (0 the reaper, 1-5 a world's boss), the
    // world counted from 1 and the fight level (bubble mix, 0 the tutorial); for the caller to push or
    // replace.
    static eng::Scene* scene(int opponent, int world, int level);
    static FightScene* create();
    bool init() override;
    // Sets the fight parameters for the opponent.
    void loadOpponent(int opponent, int world, int level);

    // The fight is over: hands the outcome to Utils and leaves the screen.
    void closeFight(bool won);
    // The pause button: quits the fight as lost.
    void pauseGame();

    std::string describe() const override;

    int fightOpponent = 0;  // 0 the reaper, 1-5 the boss of that world
    int fightWorld = 0;     // counted from 1
    int fightLevel = 0;     // bubble mix; 0 the tutorial
    int clockSeconds = 0;
    int heroEnergy = 0;
    int opponentEnergy = 0;

  private:
    // Set once the fight has handed its result over; a second end (a quit racing the end) does nothing.
    bool handedOver = false;
};
