#include "player/TileRow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "player/Finger.h"
#include "player/SceneProbe.h"
#include "store/KineticList.h"

namespace player {

namespace {

// Points the finger moves per frame while dragging: 240 points a second, below the row's throw speed.
constexpr float kDragStep = 4.f;
// The longest drag, in points: about half the screen, so that the button comes well inside it.
constexpr float kDragReach = 420.f;

}  // namespace

bool pressInRow(Finger& finger, const KineticList& row, const eng::MenuItem* button) {
    if (button == nullptr || !button->isVisibleInTree() || !button->isEnabled()) return false;
    if (pressPoint(button)) return finger.press(button);
    if (!finger.ready() || row.listLayer == nullptr) return false;
    // Off the screen: drag the row so that the button comes to the middle.
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    const eng::Size size = button->getContentSize();
    const eng::Vec2 at = button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    const float shift = std::clamp(screen.width / 2 - at.x, -kDragReach, kDragReach);
    if (std::fabs(shift) < kDragStep) return false;
    // Along the row at the button's height, where no button takes the finger.
    for (float y = at.y + 120.f; y > at.y; y -= 20.f) {
        const eng::Vec2 from(screen.width / 2 - shift / 2, y);
        const eng::Vec2 to(screen.width / 2 + shift / 2, y);
        if (overButton(from) || !onScreen(from) || !onScreen(to)) continue;
        std::vector<eng::Vec2> points;
        const int steps = static_cast<int>(std::ceil(std::fabs(shift) / kDragStep));
        for (int i = 0; i <= steps; ++i)
            points.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        finger.stroke(std::move(points));
        finger.pace();
        return false;
    }
    return false;
}

}  // namespace player
