#pragma once

#include <memory>
#include <vector>

namespace eng {
class Animation;
class Node;
class Sprite;
}  // namespace eng
class TiledMap;

// The fires one emitter has lit and not yet put out: their sprites on the level layer and the timed steps
// that shrink them and finally put out their cells. Owned by the emitter (Actor::fireTrail); the sprites'
// steps hold it only weakly, so a step that outlives its emitter does nothing, and no step ever reaches the
// brain, which a replay replaces.
class FireTrail : public std::enable_shared_from_this<FireTrail> {
  public:
    explicit FireTrail(TiledMap* map);
    ~FireTrail();
    FireTrail(const FireTrail&) = delete;
    FireTrail& operator=(const FireTrail&) = delete;

    TiledMap* map = nullptr;            // the level's map; not owned
    float stepDelay = 0;                // seconds between two steps of a dying fire
    std::vector<eng::Sprite*> fires;    // live fire sprites, in order of lighting; retained
    eng::Animation* flicker = nullptr;  // the endless four-frame look shared by every fire; retained

    // Sets the cell (column, row) and its side neighbours burning and puts a fire sprite on the layer.
    void light(int column, int row, eng::Node* layer);
    // The next step of a dying fire: smaller twice, then out (its five cells stop burning) and gone.
    void advance(int step, eng::Sprite* fire);
    // A replay: every live fire leaves the layer and every cell of the map stops burning.
    void putOut();
    // The emitter is going away: no step of its fires runs any more.
    void stopAll();

  private:
    void setBurning(int column, int row, bool burning, bool centre);
    void scheduleStep(int step, eng::Sprite* fire);
};
