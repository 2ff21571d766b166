// A ghost given a brain and a cone without a route, as a replay does: it has no patrol route left, so the
// return step after a stun keeps it on the hero instead of sending it to a waypoint.
#include <gtest/gtest.h>

#include "stage_support.h"
#include "world/Ghost.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"

using namespace stagetest;

namespace {

class ReplayedGhost : public StageTest {
  protected:
    const char* kRoute = "route \"r\"\n  point 2 2 link 8 2\n  point 8 2\nend\n";
};

TEST_F(ReplayedGhost, EmptyRouteDropsThePatrolRoute) {
    loadRoom(12, 8, kRoute);
    Ghost* g = addEnemy(std::make_unique<Ghost>(), corner(5, 5), true);
    ASSERT_EQ(g->patrolRoute.size(), map->patrolGraph.size());

    g->refresh();
    EXPECT_EQ(g->patrolRoute.size(), map->patrolGraph.size());  // the reset itself keeps it
    g->setEmptyRoute();
    EXPECT_TRUE(g->patrolRoute.empty());
    EXPECT_TRUE(g->isEnemy);
    EXPECT_NE(g->ai, nullptr);
    EXPECT_NE(g->coneView, nullptr);

    // The return step finds no route and leaves the target alone.
    Waypoint* waypoint = g->currentWaypoint;
    g->targetPoint = corner(7, 5);
    g->ai->ComeBackToRoute();
    ASSERT_TRUE(g->targetPoint);
    EXPECT_EQ(*g->targetPoint, corner(7, 5));
    EXPECT_FALSE(g->nextTile);
    EXPECT_EQ(g->currentWaypoint, waypoint);
}

// The other enemies still get their route back on a replay.
TEST_F(ReplayedGhost, SetRouteStillGivesTheRoute) {
    loadRoom(12, 8, kRoute);
    Mummy* m = addEnemy(std::make_unique<Mummy>(ObjectCode::Mummy), corner(5, 5), true);
    m->refresh();
    m->setRoute(map->patrolGraph);
    EXPECT_EQ(m->patrolRoute.size(), map->patrolGraph.size());
    EXPECT_NE(m->currentWaypoint, nullptr);
    EXPECT_TRUE(m->targetPoint);
}

}  // namespace
