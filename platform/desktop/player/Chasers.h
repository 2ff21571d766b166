// The enemies that come for the hero, as a race: for every cell of the level, how many seconds from now
// the first of them could be there to catch him. A hero who passes every cell of his way before that can
// never be caught on it. Walkers and insects go round walls, cell by cell; ghosts float straight at him.
#pragma once

#include <vector>

class GameScene;
class TiledMap;

namespace player {

// Per cell (index y * width + x), the seconds before a chaser can catch the hero there; RoutePlanner's
// kUnreachable where none can come. With `lurkers`, on slow ground every enemy that walks counts too, less
// the time he needs to get out of it. Empty when no enemy is coming for him (or could).
std::vector<float> chaserDeadlines(const GameScene* g, bool lurkers);

// Per cell, how fast the hero walks through its point, in points a second: slow ground holds him back,
// fast ground and his skateboard speed him up, the shoes only on plain floor.
std::vector<float> heroSpeeds(const GameScene* g);
// The point of cell (x, y) touches slow ground: walking or standing there, he may be held back.
bool slowUnderfoot(const TiledMap& map, int x, int y);

}  // namespace player
