// The enemies that come for the hero, as a race: for every cell of the level, how many seconds from now
// the first of them could be there to catch him. A hero who passes every cell of his way before that can
// never be caught on it. Walkers and insects go round walls, cell by cell; ghosts float straight at him.
#pragma once

#include <vector>

class GameScene;

namespace player {

// Per cell (index y * width + x), the seconds before a chaser can catch the hero there; RoutePlanner's
// kUnreachable where none can come. Empty when no enemy is coming for him.
std::vector<float> chaserDeadlines(const GameScene* g);

// Per cell, how fast the hero walks there, in points a second: slow cells hold him back, fast ones and his
// skateboard speed him up, the shoes only on plain floor.
std::vector<float> heroSpeeds(const GameScene* g);

}  // namespace player
