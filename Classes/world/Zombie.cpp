/*
 * Sets up the jumping enemy in its constructor, first its kind, speeds and jump values, then its
 * sprites and animations; the lifecycle overrides only forward to Actor.
 */
#include "world/Zombie.h"

#include "world/EnemyKind.h"

namespace {
constexpr float kFrameDelay = 0.3f;
}

Zombie::Zombie() {
    enemyKind = EnemyKind::Zombie;
    walkSpeed = 60;
    runSpeed = 120;
    jumpHeight = 150;
    jumpSpeed = 200;
    createActor("Bug_Walk_16.png", "Fly_Shadow.png", 12);
    // Walking, four drawings per direction, counter-clockwise from up in the atlas.
    const int ids[] = {0, 7, 6, 5, 4, 3, 2, 1};
    // Pass i = 1 loads the range 4 to 8 under id 7: the ids count clockwise while the atlas runs
    // the other way.
    for (int i = 0; i < 8; ++i)
        LoadAnim("Bug_Walk_", -1, kFrameDelay, false, 4 * i, 4 * i + 4, ids[i], "", true);
    LoadAnim("Load_", -1, kFrameDelay, false, 1, 5, 36, "", true);  // crouch
    LoadAnim("Jump_Up", -1, kFrameDelay, false, -1, 0, 37, "", true);
    LoadAnim("Jump_Down", -1, kFrameDelay, false, -1, 0, 38, "", true);
    LoadAnim("NoHit", -1, kFrameDelay, false, -1, 0, 39, "", true);  // landing
    LoadAnim("Stunned_", -1, kFrameDelay, false, 1, 5, 16, "", true);
    // Matches none of the ids loaded above, so none of them is current yet.
    currentAnimation = -1;
}

void Zombie::Pause() {
    Actor::Pause();
}
void Zombie::Resume() {
    Actor::Resume();
}
void Zombie::onDestroy() {
    Actor::onDestroy();
}
void Zombie::Hit() {}
