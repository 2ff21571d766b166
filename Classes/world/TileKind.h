#pragma once

// Tile kind of a grid cell, as the level file stores it. Kept as plain ints (the cell's `tileKind`), so the
// names live in their own namespace instead of a scoped enum: `cell->tileKind == TileKind::Wall` reads well
// and `Wall` does not leak into the global namespace.
namespace TileKind {
enum Kind : int {
    Floor = 0,
    Wall = 1,  // blocks path finding, sight, the drawn route and the banana slide
    Fast = 2,  // the hero walks faster on it
    Slow = 3,  // the hero walks slower on it
};
}  // namespace TileKind
