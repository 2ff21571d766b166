/*
 * Sets up one enemy in two variants chosen by object code, with the same speeds and size but
 * different frames and walk animations. The constructor does the work; the lifecycle methods
 * forward to Actor, and Hit does nothing.
 */
#include "world/Mummy.h"

#include "world/EnemyKind.h"
#include "world/ObjectCode.h"

Mummy::Mummy(int objectCode) {
    const bool skeleton = objectCode == ObjectCode::Skeleton;
    enemyKind = skeleton ? EnemyKind::Skeleton : EnemyKind::Mummy;
    walkSpeed = 60;
    runSpeed = 60;
    if (skeleton) {
        createActor("Skeleton_Walk_09.png", "", 12);
        // Four drawings, each shared by two directions: up / up-left, left / down-left, down / down-right,
        // right / up-right.
        const int pairs[4][2] = {{0, 7}, {6, 5}, {4, 3}, {2, 1}};
        // The end number is excluded, so i = 1 loads frames 04 to 07 under ids 6 and 5.
        for (int i = 0; i < 4; ++i)
            for (int id : pairs[i])
                LoadAnim("Skeleton_Walk_", -1, 0.2f, false, 4 * i, 4 * i + 4, id, "", true);
    } else {
        createActor("Zombie_Walk_16.png", "", 12);
        // Groups run counter-clockwise from up: frames 16 to 19 serve id 4, down.
        const int ids[] = {0, 7, 6, 5, 4, 3, 2, 1};
        for (int i = 0; i < 8; ++i)
            LoadAnim("Zombie_Walk_", -1, 0.3f, false, 4 * i, 4 * i + 4, ids[i], "", true);
    }
    LoadHitAnim("EnemyHit_Frame_00.png", "EnemyHit_Frame_", -1, 0.1f, false, 0, 2, 0, "", true);
    currentAnimation = -1;
}

void Mummy::Pause() {
    Actor::Pause();
}
void Mummy::Resume() {
    Actor::Resume();
}
void Mummy::onDestroy() {
    Actor::onDestroy();
}
void Mummy::Hit() {}
