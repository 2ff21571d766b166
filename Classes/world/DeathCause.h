#pragma once

#include <cstdint>

#include "world/EnemyKind.h"

// Why the hero died: written into Utils::deathCause by the level world, sent with the game-over events by the
// level scene. Plain ints in their own namespace, like the other codes of the level world.
namespace DeathCause {
enum Cause : int32_t {
    Hole = 51,
    Gas = 52,
    Mummy = 53,
    Zombie = 54,
    Ghost = 55,
    Skeleton = 56,
    Reaper = 57,
    Spikes = 58,
    Fire = 59,
    Arrow = 60,
};

// The cause an enemy of that kind writes when it catches the hero; 0 for a kind that never catches.
inline int32_t ofEnemy(int enemyKind) {
    switch (enemyKind) {
        case EnemyKind::Mummy:
            return Mummy;
        case EnemyKind::Skeleton:
            return Skeleton;
        case EnemyKind::Ghost:
            return Ghost;
        case EnemyKind::Zombie:
            return Zombie;
        default:
            return 0;
    }
}
}  // namespace DeathCause
