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

}  // namespace player
