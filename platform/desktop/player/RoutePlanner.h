// The built-in player's route planning on a level's tile grid: cheapest paths from cell to cell
// around walls, things to keep away from and places that are dangerous, for the player to draw with the
// finger.
//
// Cells are the map's grid cells. A cell's objects and characters stand on its tile point (column and row
// times the tile size), but the route drawer gives a level point to the cell found by truncating each
// coordinate over the tile size, so a tile point is the lower-left corner of the area the drawer counts
// for its cell. The planner draws one point past that corner: the drawn point shows where the hero
// will walk, and every point on a step between two neighbouring cells falls in one of the step's two
// cells (or, for a diagonal, in a side cell, which must then be free), so the drawer's wall tests only ever
// see planned cells.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Geometry.h"

class TiledMap;

namespace player {

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Cell& other) const { return !(*this == other); }
};

class RoutePlanner {
  public:
    // Extra cost of a cell beside a wall: the drawer pushes points there a tile off the wall, so the
    // route is straighter a tile away from it.
    static constexpr float kBesideWallCost = 0.6f;
    static constexpr float kUnreachable = std::numeric_limits<float>::infinity();

    // The map's walls as they stand now (barriers and hungry doors change them during play).
    explicit RoutePlanner(const TiledMap& map);
    // An open grid of that size.
    RoutePlanner(int width, int height, int tileSize);

    int width() const { return width_; }
    int height() const { return height_; }
    int tileSize() const { return tileSize_; }
    bool inside(const Cell& cell) const {
        return cell.x >= 0 && cell.y >= 0 && cell.x < width_ && cell.y < height_;
    }
    bool isBlocked(const Cell& cell) const { return !inside(cell) || blocked_[index(cell)] != 0; }
    void setBlocked(const Cell& cell, bool blocked);
    float cost(const Cell& cell) const;
    void addCost(const Cell& cell, float cost);

    // How far past the tile point a cell's route point lies, in points on both axes.
    static constexpr float kPointOffset = 1.f;

    // The level point drawn for a cell, and the cell of a level point as the route drawer finds it.
    eng::Vec2 pointOf(const Cell& cell) const {
        const float t = static_cast<float>(tileSize_);
        return {static_cast<float>(cell.x) * t + kPointOffset, static_cast<float>(cell.y) * t + kPointOffset};
    }
    // Where the hero goes for the cell's drawn point: the drawer pushes a point a tile off every wall
    // beside its cell (walls on both sides of an axis cancel out), so that is where the hero walks.
    eng::Vec2 walkedPoint(const Cell& cell) const {
        return inside(cell) ? pointOf(cell) + push_[index(cell)] : pointOf(cell);
    }
    Cell cellOf(const eng::Vec2& point) const;
    // The cell whose tile point is nearest: where a character at that point stands.
    Cell nearestCell(const eng::Vec2& point) const;

    // Keeps the route more than `radius` points from `centre`: every cell whose walked point lies closer
    // is blocked, and so is every step whose middle passes closer. With `applies`, only for points it accepts
    // (a door swallows the hero only from its open side).
    void keepAway(const eng::Vec2& centre, float radius,
                  const std::function<bool(const eng::Vec2&)>& applies = nullptr);
    // Makes cells near `centre` dearer: `cost` at the centre, fading to nothing at `radius` points.
    void addDanger(const eng::Vec2& centre, float radius, float cost);
    // Chasers: the time (seconds from now) by which the hero must have passed each cell, before a chaser
    // can be there (kUnreachable where none can come), for a hero walking each cell at its `speeds` (points
    // a second, one per cell) who may be `slack` seconds late. Paths keep to cells he reaches in time; the
    // start is exempt.
    void setDeadlines(std::vector<float> deadlines, std::vector<float> speeds, float slack);
    // Times (seconds from now) when a cell may not be entered: the hero may not be in it, from `before`
    // seconds before he gets there until `after` seconds after, while it is shut (a fire burns it). Paths
    // keep to cells he passes while they are open, for a hero walking `speed` points a second; the start
    // is exempt.
    struct Shut {
        Cell cell;
        float from;
        float to;
    };
    void setShutTimes(const std::vector<Shut>& shut, float speed, float before, float after);
    // The hero's pace on slow and on fast cells (points a second), for the times he gets to cells that are
    // shut for a while; until set, he walks every cell at the one speed.
    void setTilePaces(float slow, float fast);

    // The cheapest path from `from` to whichever of `goals` is cheapest to reach: `from` first, the goal
    // last. Steps go to the eight neighbours, diagonals only between two free cells. `from` may be blocked
    // or kept away from (the hero stands there already); a goal may be blocked too (an exit door set in a
    // wall): it is then entered from a free neighbour. Empty when no goal can be reached.
    std::vector<Cell> path(const Cell& from, const std::vector<Cell>& goals) const;
    // The same with a price on each goal (`goalCosts`, one per goal): the goal whose path cost plus price
    // is lowest wins, so a dear goal is taken only when it is much nearer than the others.
    std::vector<Cell> path(const Cell& from, const std::vector<Cell>& goals,
                           const std::vector<float>& goalCosts) const;
    // The cost of the cheapest path to every cell (see costAt); kUnreachable where none goes.
    std::vector<float> costsFrom(const Cell& from) const;
    float costAt(const std::vector<float>& costs, const Cell& cell) const;
    // The cost of a path returned by `path` (steps of 1 and 1.414 plus the costs of the cells entered).
    float pathCost(const std::vector<Cell>& cells) const;

    // From `from` to every stop, always to the nearest one left, then to `last`: the cells in order with
    // the joints once. Stops that cannot be reached are left out; empty when `last` cannot be reached.
    std::vector<Cell> tour(const Cell& from, std::vector<Cell> stops, const Cell& last) const;

    // Whether a search on `other` finds what it finds on this planner: the same grid, blocks, costs,
    // deadlines and shut times.
    bool searchesAlike(const RoutePlanner& other) const;

  private:
    struct Search {
        std::vector<float> best;
        std::vector<int32_t> cameFrom;
        int32_t chosen = -1;  // the goal cell chosen, -1 for none
    };
    // Cheapest paths from `from`, stopping once the cheapest goal is sure when goals are given.
    Search search(const Cell& from, const std::vector<float>* goalPrice, size_t goalCells) const;
    size_t index(const Cell& cell) const { return static_cast<size_t>(cell.y) * width_ + cell.x; }
    bool stepAllowed(const Cell& from, int direction, bool keepingAway) const;

    int width_ = 0;
    int height_ = 0;
    int tileSize_ = 1;
    std::vector<uint8_t> blocked_;
    std::vector<float> cost_;
    std::vector<uint8_t> forbidden_;  // per cell, one bit per direction of a step that passes too close
    std::vector<eng::Vec2> push_;     // per cell, how far the drawer moves its point (walls beside it)
    std::vector<float> deadline_;     // per cell, seconds left to pass it; empty for no chaser
    std::vector<float> pace_;         // per cell, the hero's seconds per point there (with deadlines)
    std::vector<uint8_t> kind_;       // per cell, its tile kind where that sets the hero's pace, else 0
    float speed_ = 1.f;               // the hero's pace on other cells, for the shut times
    float slowPace_ = 0.f;            // his pace on slow and fast cells; 0 for his own speed
    float fastPace_ = 0.f;
    float slack_ = 0.f;
    // Per cell the times it is shut, as (from, to) pairs in `shutTimes_` from `shutFirst_[cell]` to
    // `shutFirst_[cell + 1]`; both empty when nothing is shut for a while.
    std::vector<uint32_t> shutFirst_;
    std::vector<std::pair<float, float>> shutTimes_;
    float shutBefore_ = 0.f;
    float shutAfter_ = 0.f;
    bool shutAt(size_t cell, float when) const;
    // Seconds a step of `length` tiles from cell `from` to cell `to` takes.
    float stepSeconds(size_t from, size_t to, float length) const;
};

// Costs found on planners, kept for the last few planners asked about (the first asked about goes first):
// a plan's chains through doors and switches ask planners of what lasts on the level (walls and lasting
// things), alike from plan to plan, for the same cells again and again. Owned by the level planner.
class CostsCache {
  public:
    // planner.costsFrom(from), kept.
    std::vector<float> costsFrom(const RoutePlanner& planner, const Cell& from);

  private:
    static constexpr size_t kPlanners = 4, kKept = 64;
    struct Kept {
        RoutePlanner planner;  // the planner the costs were found on
        std::vector<std::pair<Cell, std::vector<float>>> costs;
    };
    std::vector<Kept> kept_;  // in the order first asked about
};

}  // namespace player
