/*
 * Lays out, hides and recycles a fixed set of dot sprites between two points. create() must run
 * first, since without dots a layout stores the two points and shows nothing. setPos() then places
 * the dots and may pull endPoint back, checkPos() hides those behind a walker, and clean() readies
 * the segment for another layout.
 */
#include "world/PngPath.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace {
const char* const kDotFrame = "Waypoint.png";

// One coordinate of dot i: moved from `from` toward `to` by i steps, not moved when both are equal.
float stepToward(float from, float to, int i, float step) {
    if (to > from) return from + float(i) * step;
    if (to < from) return from - float(i) * step;
    return from;
}
}  // namespace

PngPath::~PngPath() {
    releaseDots();
}

// Each release() balances the retain() in create(); clearing the list lets create() run again
// without releasing a dot twice.
void PngPath::releaseDots() {
    for (eng::Sprite* dot : dots) {
        dot->removeFromParentAndCleanup(true);
        dot->release();
    }
    dots.clear();
}

void PngPath::create(eng::Node* layer) {
    releaseDots();
    lockEnd = false;
    for (int i = 0; i < kDotCount; ++i) {
        eng::Sprite* dot = eng::Sprite::createWithSpriteFrameName(kDotFrame);
        // Without the frame the route still works; it is only invisible.
        if (!dot) dot = eng::Sprite::create();
        dot->retain();
        dot->setTag(kDotTag);
        dot->setVisible(false);
        dots.push_back(dot);
        if (layer) layer->addChild(dot, 0, kDotTag);
    }
}

void PngPath::setPos(const eng::Vec2& start, const eng::Vec2& end) {
    startPoint = start;
    endPoint = end;
    Calculate(start, end);
}

// From (0, 0) to (30, 40) the distance is 50, so five dots stand (6, 8) apart and the last, at
// (24, 32), becomes endPoint unless locked. Dots past the count are left as they were, so clean()
// has to hide a longer earlier layout.
void PngPath::Calculate(const eng::Vec2& start, const eng::Vec2& end) {
    if (dots.empty()) return;
    const double d = getDistance(start, end);
    // Equal points would divide zero by zero below.
    if (start == end) return;
    const float sx = float(std::fabs(double(start.x) - double(end.x)) / d * kDotSpacing);
    const float sy = float(std::fabs(double(start.y) - double(end.y)) / d * kDotSpacing);
    const int n = int(d / kDotSpacing);
    const int count = std::min(n, int(dots.size()));
    for (int i = 0; i < count; ++i) {
        eng::Sprite* dot = dots[size_t(i)];
        dot->setPosition(stepToward(start.x, end.x, i, sx), stepToward(start.y, end.y, i, sy));
        dot->setScale(kSmallScale);
        dot->setVisible(true);
    }
    if (count > 0) {
        lastIndex = count - 1;
        eng::Sprite* last = dots[size_t(lastIndex)];
        last->setScale(kBigScale);
        // An unlocked segment ends on its last dot, so the next one starts exactly where this one stops.
        if (lockEnd)
            last->setPosition(endPoint);
        else
            endPoint = last->getPosition();
    }
    // Under one spacing the loop places nothing, so a single big dot marks the end and endPoint
    // stays exact.
    if (n == 0) {
        lastIndex = 0;
        eng::Sprite* only = dots.front();
        only->setScale(kBigScale);
        only->setPosition(end);
        only->setVisible(true);
    }
}

void PngPath::checkPos(const eng::Vec2& p) {
    // The highest dot in reach decides, so earlier ones the walker missed by a wider margin vanish
    // too.
    int passed = -1;
    for (size_t i = 0; i < dots.size(); ++i) {
        const eng::Sprite* dot = dots[i];
        if (dot->isVisible() && getDistance(dot->getPosition(), p) < kPassedDistance) passed = int(i);
    }
    for (int i = 0; i <= passed; ++i)
        dots[size_t(i)]->setVisible(false);
}

void PngPath::removeBigOne() {
    if (lastIndex >= 0 && size_t(lastIndex) < dots.size()) dots[size_t(lastIndex)]->setScale(kSmallScale);
}

void PngPath::clean() {
    lockEnd = false;
    for (eng::Sprite* dot : dots)
        dot->setVisible(false);
}

double PngPath::getDistance(const eng::Vec2& a, const eng::Vec2& b) {
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::sqrt(dx * dx + dy * dy);
}
