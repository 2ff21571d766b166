/*
 * Checks that RoutePlanner finds a way past a short wall and two keep-away spots in a walled room,
 * printing the blocked cells nearby to stderr.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "player/RoutePlanner.h"
using namespace player;
TEST(Scratch, RightRoom) {
    RoutePlanner p(30, 20, 32);
    for (int x = 0; x < 30; ++x) { p.setBlocked({x,0}, true); p.setBlocked({x,19}, true);}
    for (int y = 0; y < 20; ++y) { p.setBlocked({0,y}, true); p.setBlocked({29,y}, true); }
    for (int y = 2; y <= 7; ++y) p.setBlocked({25,y}, true);
    p.keepAway({896,160}, 26);
    p.keepAway({832,96}, 26);
    auto path = p.path({26,4}, {{27,7}});
    // Rows run downwards from 8, so higher y prints on top.
    for (int y = 8; y >= 1; --y) { for (int x = 24; x < 30; ++x) std::fputc(p.isBlocked({x,y}) ? '#' : '.', stderr); std::fputc('\n', stderr);}
    EXPECT_FALSE(path.empty());
}
