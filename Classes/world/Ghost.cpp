/*
 * Prepares the ghost's speed and its walking and hit animations; Pause, Resume and onDestroy pass
 * straight to Actor, and Hit does nothing.
 */
#include "world/Ghost.h"

#include "world/EnemyKind.h"

namespace {
constexpr float kFrameDelay = 0.1f;
}

Ghost::Ghost() {
    enemyKind = EnemyKind::Ghost;
    walkSpeed = 30;
    runSpeed = 30;
    createActor("Ghost_Walk_Front01.png", "", 12);
    // By walking id 0 to 7. The atlas names the drawings the other way up: "Down" faces up the screen.
    const char* prefixes[] = {"Ghost_Walk_Down",       "Ghost_Walk_DownRight", "Ghost_Walk_Right",
                              "Ghost_Walk_FrontRight", "Ghost_Walk_Front",     "Ghost_Walk_FrontLeft",
                              "Ghost_Walk_Left",       "Ghost_Walk_DownLeft"};
    // The id is also the index into prefixes, so the order of that table decides which drawings a
    // direction gets: id 2 takes the Right ones.
    for (int id = 0; id < 8; ++id)
        LoadAnim(prefixes[id], -1, kFrameDelay, false, 1, 5, id, "", true);
    LoadHitAnim("EnemyHit_Frame_00.png", "EnemyHit_Frame_", -1, 0.1f, false, 0, 2, 0, "", true);
    currentAnimation = -1;
}

void Ghost::Pause() {
    Actor::Pause();
}
void Ghost::Resume() {
    Actor::Resume();
}
void Ghost::onDestroy() {
    Actor::onDestroy();
}
void Ghost::Hit() {}
