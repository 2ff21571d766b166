#pragma once

// The kind of an enemy, kept in its `enemyKind` (the hero has -1). Plain ints in their own namespace, like
// `TileKind`, so that `EnemyKind::Zombie` never clashes with the class `Zombie`. 4 names nothing.
namespace EnemyKind {
enum Kind : int {
    Mummy = 0,     // walker (class Mummy)
    Skeleton = 1,  // class Mummy built from the skeleton code
    Ghost = 2,
    FireMummy = 3,  // invisible fire emitter
    Zombie = 5,     // jumping insect
};
}  // namespace EnemyKind
