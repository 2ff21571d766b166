#pragma once

// The side from which a door is entered: the side of its open neighbour cell. Kept as a plain int in the
// object (`Items::entrySide`), like `TileKind`, with the names in their own namespace. Up is growing y.
namespace DoorSide {
enum Side : int {
    None = 0,   // not a door: reached from every side
    Front = 1,  // entered from below (the cell under it is open)
    Left = 2,   // entered from the right (column + 1 is open)
    Right = 3,  // entered from the left (column - 1 is open)
    Back = 4,   // entered from above
};
}  // namespace DoorSide
