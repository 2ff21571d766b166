// The scrolling row of catalogue tiles that the shop and the trophy room show, as the built-in player
// handles it: a tile's button is pressed where it shows, and a button off the screen is brought onto it by
// dragging the row slowly (too slowly to throw it) from a place where no button lies.
#pragma once

class KineticList;
namespace eng {
class MenuItem;
}

namespace player {

class Finger;

// Presses the button when it shows on the screen, or drags the row toward it. True when it was pressed.
bool pressInRow(Finger& finger, const KineticList& row, const eng::MenuItem* button);

}  // namespace player
