/*
 * Checks whether a level that passes the loader's validation can also be played and won, and
 * returns one message per problem found. checkLevelRules validates first and then builds a Rules
 * object, which turns the file's cells into bottom-up coordinates and indexes them by object code.
 * Its checks share members and depend on their order: blocks() fills the table of cells that
 * become walls, doors() the teleport exits and routes() the waypoints, and later checks read them.
 * The last step, winnable(), searches the level over cell and barrier phase, and runs only when
 * nothing else was wrong. levelContents and worldOfLevelName stand apart from these checks.
 */
#include "LevelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>

#include "world/ObjectCode.h"
#include "world/TileKind.h"

namespace assetgen {
namespace {

using namespace ObjectCode;

// A cell of the map in the game's own coordinates: column, row counted from the bottom.
struct Cell {
    // Cells also serve as steps between neighbours, so either value may be negative.
    int c = 0;
    int r = 0;
    // Orders by column, then row. Maps and sets of cells need it, and routes() uses it to handle
    // each link once.
    bool operator<(const Cell& o) const { return c != o.c ? c < o.c : r < o.r; }
    bool operator==(const Cell& o) const { return c == o.c && r == o.r; }
};

// These range tests depend on the numeric order of the codes: a new code placed between the two
// ends would count as a door as well.
bool isDoor(int code) {
    return code >= GreenDoor && code <= HiddenDoor;
}
bool isHungry(int code) {
    return code >= HungryDoorBack && code <= HungryDoorFront;
}
bool isArrow(int code) {
    return code >= ArrowUp && code <= ArrowDown;
}
bool isBarrier(int code) {
    return code == EnergyBarrierOn || code == EnergyBarrierOff;
}
bool isSpawn(int code) {
    return code == Zombie || code == Skeleton || code == Ghost || code == Mummy || code == FireMummyFast ||
           code == FireMummySlow;
}
// Floors that kill on contact or throw the hero off his route: the way through a level must avoid them.
bool isDeadlyFloor(int code) {
    return code == Hole || code == Gas || code == Banana;
}
// Codes outside kAll are kept in the grid but left out of byCode_, so the rules that go through
// the objects never meet them.
bool isKnownCode(int code) {
    for (int k : kAll)
        if (k == code) return true;
    return false;
}

// The default stands for the hidden door, so pass door codes only.
const char* doorColour(int code) {
    switch (code) {
        case GreenDoor:
            return "green";
        case BlueDoor:
            return "blue";
        case RedDoor:
            return "red";
        case YellowDoor:
            return "yellow";
        default:
            return "hidden";
    }
}

// Meant for a single run() per object: the checks append to the members, and a second run would
// report everything again. It keeps a reference to the level, which must outlive it.
class Rules {
  public:
    Rules(const LevelFile& level, int world) : level_(level), world_(world) {
        w_ = level.width;
        h_ = level.height;
        ts_ = level.tileSize;
        // Cells that the level does not list stay walls without an object.
        kind_.assign(size_t(w_) * size_t(h_), TileKind::Wall);
        code_.assign(size_t(w_) * size_t(h_), 0);
        for (const LevelFile::Cell& cell : level.cells) {
            const Cell at = fromFile(cell.x, cell.y);
            // index() has no bounds test, so the listed positions must lie inside the grid.
            kind_[index(at)] = cell.tileKind;
            code_[index(at)] = cell.objectCode;
            if (isKnownCode(cell.objectCode)) byCode_[cell.objectCode].push_back(at);
        }
    }

    std::vector<std::string> run() {
        closedByWalls();
        singleStartAndExit();
        placement();
        // Has to run before doors(), clearOfBlocks(), bananas() and routes(), which all read the
        // block tables it fills. Likewise routes() must come before fairness(), which reads the
        // waypoints.
        blocks();
        doors();
        clearOfBlocks();
        bananas();
        strings();
        routes();
        fairness();
        // The search takes the first hero start and the door exits for granted, and both are
        // certain only when the checks above found nothing.
        if (problems_.empty()) winnable();
        return problems_;
    }

  private:
    // --- grid ------------------------------------------------------------------------------------------
    Cell fromFile(int x, int y) const { return {x, h_ - 1 - y}; }
    size_t index(Cell at) const { return size_t(at.r) * size_t(w_) + size_t(at.c); }
    bool inside(Cell at) const { return at.c >= 0 && at.r >= 0 && at.c < w_ && at.r < h_; }
    bool border(Cell at) const { return at.c == 0 || at.r == 0 || at.c == w_ - 1 || at.r == h_ - 1; }
    // Outside the grid counts as a wall, as the game's door exit does.
    bool wall(Cell at) const { return !inside(at) || kind_[index(at)] == TileKind::Wall; }
    int code(Cell at) const { return inside(at) ? code_[index(at)] : 0; }
    // Turns the row back into the file's count from the top, so messages match the level file:
    // with a height of 10, row 9 prints as 0.
    std::string where(Cell at) const {
        return "(" + std::to_string(at.c) + ", " + std::to_string(h_ - 1 - at.r) + ")";
    }
    const std::vector<Cell>& cellsOf(int code) const {
        // Lets the function return a reference even for a code the level does not contain.
        static const std::vector<Cell> none;
        auto it = byCode_.find(code);
        return it == byCode_.end() ? none : it->second;
    }
    // Tests each code present once and returns copies of its cells, grouped by ascending code.
    template <typename Pred>
    std::vector<Cell> cellsWhere(Pred pred) const {
        std::vector<Cell> out;
        for (const auto& entry : byCode_)
            if (pred(entry.first)) out.insert(out.end(), entry.second.begin(), entry.second.end());
        return out;
    }
    void problem(const std::string& message) { problems_.push_back(message); }

    // The game's straight line of cells (side steps only, ties stepping in rows); true when it meets a wall
    // or a cell of `blocked`.
    bool lineMeetsWall(Cell from, Cell to, const std::vector<char>* blocked) const {
        int dx = std::abs(to.c - from.c), dy = std::abs(to.r - from.r);
        const int sx = to.c > from.c ? 1 : -1, sy = to.r > from.r ? 1 : -1;
        // Walks dx + dy + 1 cells, both ends included, and the sign of e picks the axis. From (0,
        // 0) to (2, 1), e starts at 1 and the walk visits (0, 0), (1, 0), (1, 1), (2, 1).
        int n = 1 + dx + dy, e = dx - dy;
        dx *= 2;
        dy *= 2;
        Cell at = from;
        for (; n > 0; --n) {
            // The wall test comes first because it is also true outside the grid, where index()
            // would point past the table. A null `blocked` leaves only the fixed walls.
            if (wall(at) || (blocked && (*blocked)[index(at)])) return true;
            if (e > 0) {
                at.c += sx;
                e -= dy;
            } else {
                at.r += sy;
                e += dx;
            }
        }
        return false;
    }

    // --- rules -----------------------------------------------------------------------------------------
    void closedByWalls() {
        int open = 0;
        for (int r = 0; r < h_; ++r) {
            for (int c = 0; c < w_; ++c) {
                const Cell at{c, r};
                if (!border(at) || wall(at)) continue;
                // Only the first five cells are named; eight open cells give five messages and a
                // line saying 3 more.
                if (++open <= 5)
                    problem("the level is not closed by walls: border cell " + where(at) + " is open");
            }
        }
        if (open > 5) problem("... and " + std::to_string(open - 5) + " more open border cells");
    }

    void singleStartAndExit() {
        if (cellsOf(HeroStart).size() != 1)
            problem("a level needs exactly one hero start (it has " +
                    std::to_string(cellsOf(HeroStart).size()) + ")");
        if (cellsOf(ExitDoor).size() != 1)
            problem("a level needs exactly one exit door (it has " +
                    std::to_string(cellsOf(ExitDoor).size()) + ")");
    }

    void placement() {
        for (const auto& entry : byCode_) {
            const int c = entry.first;
            for (Cell at : entry.second) {
                // Doors and the exit are part of the wall, unlike the other objects, which need
                // floor under them.
                if (c == ExitDoor || isDoor(c)) {
                    if (!wall(at))
                        problem(std::string(name(c)) + " at " + where(at) + " must be set in a wall cell");
                } else if (isArrow(c)) {
                    // An arrow's own cell may be wall or floor; what counts is the first cell it
                    // shoots into.
                    const Cell first = ahead(at, arrowStep(c), 1);
                    if (wall(first))
                        problem(std::string(name(c)) + " at " + where(at) + " shoots straight into a wall");
                } else if (wall(at)) {
                    problem(std::string(name(c)) + " at " + where(at) + " stands on a wall cell");
                }
            }
        }
    }

    // Rows count from the bottom, so up is +1. The default steps left.
    static Cell arrowStep(int code) {
        switch (code) {
            case ArrowUp:
                return {0, 1};
            case ArrowDown:
                return {0, -1};
            case ArrowRight:
                return {1, 0};
            default:
                return {-1, 0};
        }
    }
    static Cell ahead(Cell at, Cell step, int n) { return {at.c + step.c * n, at.r + step.r * n}; }

    // The cells that turn into walls during play: hungry doors' 3 x 3 until fed, barriers' 3 x 3 while on,
    // the reaper's row of five until he is beaten.
    void blocks() {
        // -1 marks a cell that no block touches; otherwise the value is the id of the block that
        // owns it.
        blockOwner_.assign(kind_.size(), -1);
        auto add = [&](Cell centre, std::vector<Cell> cells, const std::string& what) {
            // The id is the block's position in blockCells_ and blockCentre_. The callers below
            // note the same size just before calling, so their lists hold matching ids.
            const int id = int(blockCells_.size());
            bool ok = true;
            for (Cell at : cells) {
                if (!inside(at) || border(at) || wall(at)) {
                    problem(what + " at " + where(centre) + " needs open floor at " + where(at) +
                            " (the cells it blocks become floor again in play)");
                    ok = false;
                    continue;
                }
                int& owner = blockOwner_[index(at)];
                if (owner >= 0) {
                    problem(what + " at " + where(centre) +
                            " overlaps the blocked cells of another object at " + where(at));
                    ok = false;
                }
                // On an overlap the later block takes the cell. passable() knows a single owner
                // per cell, and the reported problem keeps winnable() from running on such a
                // level.
                owner = id;
            }
            // A bad block still gets an entry, an empty one, so that the ids of later blocks keep
            // matching their positions.
            blockCells_.push_back(ok ? cells : std::vector<Cell>());
            blockCentre_.push_back(centre);
        };
        auto square = [](Cell c) {
            std::vector<Cell> out;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    out.push_back({c.c + dc, c.r + dr});
            return out;
        };
        for (Cell at : cellsWhere(isHungry)) {
            hungryBlocks_.push_back(int(blockCells_.size()));
            add(at, square(at), "the hungry door");
        }
        for (Cell at : cellsWhere(isBarrier)) {
            barrierBlocks_.push_back({int(blockCells_.size()), code(at) == EnergyBarrierOn});
            add(at, square(at), "the energy barrier");
        }
        for (Cell at : cellsOf(Reaper)) {
            std::vector<Cell> row;
            for (int dc = -2; dc <= 2; ++dc)
                row.push_back({at.c + dc, at.r});
            reaperBlocks_.push_back(int(blockCells_.size()));
            add(at, row, "the reaper");
        }
        // A yes/no copy of the owner table for lineMeetsWall, which treats these cells as walls
        // whatever their state in play.
        blocked_.assign(kind_.size(), 0);
        for (size_t i = 0; i < blockOwner_.size(); ++i)
            blocked_[i] = char(blockOwner_[i] >= 0);
        for (Cell at : cellsOf(EnergySwitch)) {
            if (blockOwner_[index(at)] >= 0)
                problem("the energy switch at " + where(at) + " lies in cells that become walls in play");
        }
        // The reverse, a switch without barriers, is allowed.
        if (!cellsWhere(isBarrier).empty() && cellsOf(EnergySwitch).empty())
            problem("the level has energy barriers but no switch");
    }
    bool inBlock(Cell at) const { return inside(at) && blockOwner_[index(at)] >= 0; }

    // The open side of a door: the one side neighbour that is not a wall.
    void doors() {
        std::map<int, int> perColour;
        const Cell sides[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // below, above, left, right
        for (Cell at : cellsWhere(isDoor)) {
            const int c = code(at);
            const std::string what = std::string("the ") + doorColour(c) + " door at " + where(at);
            ++perColour[c];
            std::vector<Cell> open;
            for (Cell s : sides) {
                const Cell n = ahead(at, s, 1);
                // Reported, but the door is still examined further, so one door can give several
                // messages.
                if (inBlock(n)) problem(what + " borders cells that change in play at " + where(n));
                if (!wall(n)) open.push_back(s);
            }
            // Without exactly one open side there is no direction to leave in, so the door gets no
            // exit and the remaining tests are skipped.
            if (open.size() != 1) {
                problem(what + " must be set in a wall with exactly one open side (it has " +
                        std::to_string(open.size()) + ")");
                continue;
            }
            const Cell side = open[0];
            if (c == HiddenDoor && !(side == Cell{0, -1}))
                problem(what + " must open downwards: a hidden door is always entered from below");
            bool clear = true;
            // The third tile is where a teleported hero comes out, so it has extra conditions. A
            // door at (5, 9) that opens downwards needs (5, 8), (5, 7) and (5, 6), and the first
            // and last of these are stored as its exit.
            for (int n = 1; n <= 3; ++n) {
                const Cell out = ahead(at, side, n);
                const int oc = code(out);
                if (wall(out) || inBlock(out) || isDeadlyFloor(oc) ||
                    (n == 3 && (isDoor(oc) || oc == ExitDoor || oc == TrapRising || oc == TrapLowering))) {
                    problem(what + " needs free floor " + std::to_string(n) +
                            " tiles out on its open side, at " + where(out));
                    clear = false;
                    break;
                }
            }
            if (clear) doorExit_[at] = {ahead(at, side, 1), ahead(at, side, 3)};
        }
        // Counts doors whose exit was rejected too, so a bad exit does not also raise this
        // message.
        for (const auto& entry : perColour) {
            if (entry.second == 1)
                problem(std::string("only one ") + doorColour(entry.first) +
                        " door: a door leads only to the other doors of its colour");
        }
        for (Cell at : cellsOf(ExitDoor)) {
            bool reachable = false;
            for (Cell s : sides) {
                const Cell n = ahead(at, s, 1);
                // Floor that turns into wall during play does not count as access to the exit.
                reachable = reachable || (!wall(n) && !inBlock(n));
            }
            if (!reachable) problem("the exit door at " + where(at) + " has no open floor beside it");
        }
    }

    void clearOfBlocks() {
        for (Cell at : cellsWhere([](int c) { return c == HeroStart || isSpawn(c); })) {
            if (inBlock(at))
                problem(std::string(name(code(at))) + " at " + where(at) +
                        " lies in cells that become walls in play (hungry door, barrier or reaper)");
        }
        for (const LevelFile::Route& route : level_.routes) {
            for (const LevelFile::Point& p : route.points) {
                std::vector<LevelFile::Position> all = p.links;
                // A link may name a position that is not a point of its own, so the targets are
                // checked along with the point. A position named more than once can be reported
                // more than once.
                all.push_back(p.at);
                for (const LevelFile::Position& pos : all) {
                    const Cell at = fromFile(pos.x, pos.y);
                    if (inside(at) && inBlock(at))
                        problem("the waypoint " + where(at) +
                                " lies in cells that become walls in play (hungry door, barrier or reaper)");
                }
            }
        }
    }

    // The slide of a banana goes 3 tiles along a random angle whose 4-tile probe meets no wall.
    void bananas() {
        const double pi = std::acos(-1.0);
        for (Cell at : cellsOf(Banana)) {
            int free = 0;
            // Tries the full circle in steps of one degree. Angle 0 points up and 90 to the right:
            // with 32-pixel tiles a banana in column 10 probes x = 320 + 128 = 448 at 90 degrees,
            // which is column 14.
            for (int a = 0; a < 360; ++a) {
                const double rad = a * pi / 180.0;
                const double px = at.c * ts_ + std::sin(rad) * 4 * ts_,
                             py = at.r * ts_ + std::cos(rad) * 4 * ts_;
                const Cell probe{int(px / ts_), int(py / ts_)};
                // Blocks count as closed here, so a direction is free only if it stays free while
                // all of them are walls.
                if (!lineMeetsWall(at, probe, &blocked_)) ++free;
            }
            // A slide needs a free direction; with too few the game draws angles for a long time.
            if (free < 45)
                problem("the banana at " + where(at) + " has too few free slide directions (" +
                        std::to_string(free) + " of 360 degrees; at least 45)");
        }
    }

    void strings() {
        const std::string& time = level_.strings[0];
        const bool digits = !time.empty() && time.find_first_not_of("0123456789") == std::string::npos;
        // Anything that is not a short number becomes 0 and falls below the minimum, so malformed
        // and out-of-range limits share one message. The length test keeps strtol in range.
        const long seconds = digits && time.size() < 6 ? std::strtol(time.c_str(), nullptr, 10) : 0;
        if (seconds < 30 || seconds > 900)
            problem("the first level string must be the time limit in seconds, 30 to 900 (it is \"" + time +
                    "\")");
        // World 0 means the name gave no world, and then only the time limit is checked.
        if (world_ <= 0) return;
        std::set<std::string> seen;
        bool gap = false;
        int suggestions = 0;
        for (int i = 1; i < LevelFile::kStringCount; ++i) {
            const std::string& s = level_.strings[size_t(i)];
            if (s.empty()) {
                // Trailing empty strings are fine; the gap matters only if another suggestion
                // follows it.
                gap = true;
                continue;
            }
            if (world_ == 1) {
                problem("a world-1 level has no shop, so no suggestion strings (string " +
                        std::to_string(i + 1) + " is \"" + s + "\")");
                continue;
            }
            if (gap) problem("the shop suggestions must follow the time limit without empty strings between");
            // With the length fixed at three, text order agrees with number order, and only the
            // six ids lie between "501" and "506".
            if (s.size() != 3 || s < "501" || s > "506")
                problem("shop suggestion \"" + s + "\" is not a bonus id 501 to 506");
            if (!seen.insert(s).second) problem("shop suggestion \"" + s + "\" is given twice");
            // Malformed and repeated suggestions count as well, so they do not also raise the
            // message about having none.
            ++suggestions;
        }
        if (world_ >= 2 && suggestions == 0)
            problem("a level of worlds 2 to 5 suggests at least one shop bonus");
    }

    void routes() {
        std::map<Cell, std::set<Cell>> graph;
        for (const LevelFile::Route& route : level_.routes) {
            for (const LevelFile::Point& p : route.points) {
                const Cell at = fromFile(p.at.x, p.at.y);
                // Creates the entry even for a point without links, so that it is reported below
                // as unlinked.
                graph[at];
                for (const LevelFile::Position& l : p.links) {
                    const Cell to = fromFile(l.x, l.y);
                    graph[at].insert(to);
                    // Links are entered in both directions, so a link given at one end serves
                    // both.
                    graph[to].insert(at);
                }
            }
        }
        for (const auto& entry : graph) {
            const Cell at = entry.first;
            if (wall(at)) {
                problem("the waypoint " + where(at) + " lies in a wall");
                continue;
            }
            bool linked = false;
            // Each pair turns up twice, once from either end; the comparison at < to below tests
            // its line only once. A link from a waypoint to itself does not count as a link.
            for (Cell to : entry.second) {
                if (to == at) continue;
                linked = true;
                // Enemies walk straight from waypoint to waypoint, whatever lies between.
                if (at < to && lineMeetsWall(at, to, &blocked_))
                    problem("the patrol link " + where(at) + " - " + where(to) + " crosses a wall");
            }
            if (!linked) problem("the waypoint " + where(at) + " links to no other waypoint");
        }
        // Waypoints in walls or outside the grid are kept too, so readers must check inside()
        // before using index().
        waypoints_.clear();
        for (const auto& entry : graph)
            waypoints_.push_back(entry.first);

        // Walkers, insects and fire emitters walk the patrol graph from the waypoint they can reach.
        for (Cell at : cellsWhere([](int c) { return isSpawn(c) && c != Ghost; })) {
            if (waypoints_.empty()) {
                problem(std::string(name(code(at))) + " at " + where(at) + " has no patrol route to walk");
                continue;
            }
            // Looks at the fixed walls only, so floor that a hungry door, barrier or reaper closes
            // for a time counts as open.
            const std::vector<char> region = flood(at);
            bool reaches = false;
            for (Cell wp : waypoints_)
                reaches = reaches || (inside(wp) && region[index(wp)]);
            if (!reaches)
                problem(std::string(name(code(at))) + " at " + where(at) + " cannot reach any waypoint");
        }
    }

    // Cells reachable from `from` through open floor, side steps only.
    std::vector<char> flood(Cell from) const {
        std::vector<char> seen(kind_.size(), 0);
        std::deque<Cell> queue;
        if (wall(from)) return seen;
        // Cells are marked when queued, not when taken out, so none enters the queue twice.
        seen[index(from)] = 1;
        queue.push_back(from);
        while (!queue.empty()) {
            const Cell at = queue.front();
            queue.pop_front();
            for (Cell s : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                const Cell n = ahead(at, s, 1);
                if (wall(n) || seen[index(n)]) continue;
                seen[index(n)] = 1;
                queue.push_back(n);
            }
        }
        return seen;
    }

    // Nothing catches or burns the hero in his first steps.
    void fairness() {
        // singleStartAndExit() has already reported this, and without a single start there is no
        // distance to measure.
        if (cellsOf(HeroStart).size() != 1) return;
        const Cell start = cellsOf(HeroStart)[0];
        // A diagonal step counts as one, so the forbidden area is a square. With the hero at (5,
        // 5) a spawn at (9, 9) has distance 4 and is refused, while (10, 5) is far enough.
        auto chebyshev = [](Cell a, Cell b) { return std::max(std::abs(a.c - b.c), std::abs(a.r - b.r)); };
        for (Cell at : cellsWhere(isSpawn)) {
            if (chebyshev(at, start) < 5)
                problem(std::string(name(code(at))) + " at " + where(at) +
                        " starts within 4 tiles of the hero");
        }
        for (Cell wp : waypoints_) {
            if (chebyshev(wp, start) < 3)
                problem("the waypoint " + where(wp) + " lies within 2 tiles of the hero start");
        }
    }

    // --- winning -----------------------------------------------------------------------------------------
    // Reachability of the hero over (cell, barrier phase), with the unlocks that only ever open cells (fed
    // hungry doors, the beaten reaper) found by repeating the search until nothing more opens. Teleport doors
    // of one colour join the cells three tiles out of each; the hidden doors need a bonus and do not count.
    void winnable() {
        const Cell start = cellsOf(HeroStart)[0];
        // Indexed by block id, so it also has entries for barriers and reapers, which stay unused.
        std::vector<char> fed(blockCells_.size(), 0);
        std::set<size_t> eaten;  // sandwich cells already used
        bool beaten = false;
        std::vector<char> reached;
        // Fed doors and the beaten reaper never revert, so each further round has opened something
        // new and the loop must end.
        for (;;) {
            reached = reachable(start, fed, beaten);
            bool changed = false;
            int sandwiches = 0;
            // Counts the sandwiches in reach on the whole map. Each fed door uses up one: with two
            // in reach and one door fed, one more door can open.
            for (Cell s : cellsOf(Sandwich))
                sandwiches += reached[index(s)] ? 1 : 0;
            int used = 0;
            for (int b : hungryBlocks_)
                used += fed[size_t(b)] ? 1 : 0;
            for (int b : hungryBlocks_) {
                if (fed[size_t(b)] || used >= sandwiches) continue;
                // The hero does not have to touch the door; a reached cell within 3 tiles of its
                // centre is enough.
                if (nearReached(blockCentre_[size_t(b)], 3, reached)) {
                    fed[size_t(b)] = 1;
                    ++used;
                    changed = true;
                }
            }
            for (Cell at : cellsOf(Reaper)) {
                // The row the reaper stands in is closed until he is beaten, so the hero has to
                // get directly above or below him.
                const Cell below{at.c, at.r - 1}, above{at.c, at.r + 1};
                if (!beaten &&
                    ((inside(below) && reached[index(below)]) || (inside(above) && reached[index(above)]))) {
                    beaten = true;
                    changed = true;
                }
            }
            if (!changed) break;
        }
        // Each key has to be reachable, not just one of them.
        for (Cell k : cellsOf(Key)) {
            if (!reached[index(k)])
                problem("the level cannot be won: the key at " + where(k) + " is out of reach");
        }
        for (Cell e : cellsOf(ExitDoor)) {
            bool ok = false;
            for (Cell s : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                // The exit sits in a wall cell that the search never enters, so a reached
                // neighbour stands for reaching it.
                const Cell n = ahead(e, s, 1);
                ok = ok || (inside(n) && reached[index(n)]);
            }
            if (!ok) problem("the level cannot be won: the exit at " + where(e) + " is out of reach");
        }
        if (cellsOf(Key).empty()) problem("a level needs at least one key: the keys open the exit");
    }

    // Measures a round distance and ignores walls in between. For 3 tiles the offset (2, 2)
    // counts, as 8 <= 9, and (3, 1) does not, as 10 > 9.
    bool nearReached(Cell centre, int tiles, const std::vector<char>& reached) const {
        for (int dr = -tiles; dr <= tiles; ++dr) {
            for (int dc = -tiles; dc <= tiles; ++dc) {
                const Cell at{centre.c + dc, centre.r + dr};
                if (dc * dc + dr * dr <= tiles * tiles && inside(at) && reached[index(at)]) return true;
            }
        }
        return false;
    }

    // Open for the hero in this state: not a wall now, not a floor that kills or throws him.
    bool passable(Cell at, int phase, const std::vector<char>& fed, bool beaten) const {
        // Must stay ahead of the owner lookup: it also turns away cells outside the grid, for
        // which index() is not valid.
        if (wall(at) || isDeadlyFloor(code(at))) return false;
        const int owner = blockOwner_[index(at)];
        if (owner < 0) return true;
        for (int b : hungryBlocks_)
            if (b == owner) return fed[size_t(b)] != 0;
        for (int b : reaperBlocks_)
            if (b == owner) return beaten;
        // A barrier that starts on is open only in phase 1, and one that starts off only in phase
        // 0.
        for (const auto& barrier : barrierBlocks_) {
            // Code 110 starts on, 112 off; every switch contact flips them all.
            if (barrier.first == owner) return barrier.second == (phase == 1);
        }
        return true;
    }

    // Breadth-first search for one fixed set of fed doors and reaper state. It starts in phase 0
    // each time, and the result merges both phases into one flag per cell.
    std::vector<char> reachable(Cell start, const std::vector<char>& fed, bool beaten) const {
        const size_t n = kind_.size();
        // Two layers in one array, phase 0 first. In a grid of 200 cells, cell 45 in phase 1 is
        // entry 245.
        std::vector<char> seen(2 * n, 0);
        std::deque<std::pair<Cell, int>> queue;
        auto push = [&](Cell at, int phase) {
            if (!inside(at) || !passable(at, phase, fed, beaten) || seen[size_t(phase) * n + index(at)])
                return;
            seen[size_t(phase) * n + index(at)] = 1;
            queue.push_back({at, phase});
        };
        push(start, 0);
        while (!queue.empty()) {
            // The binding holds a copy of the front entry, so it stays valid after pop_front.
            const auto [at, phase] = queue.front();
            queue.pop_front();
            for (Cell s : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                const Cell next = ahead(at, s, 1);
                if (!inside(next)) continue;
                // The flip happens on coming from a cell that is not a switch, so walking across
                // neighbouring switch cells flips the barriers once.
                const bool toggles = code(next) == EnergySwitch && code(at) != EnergySwitch;
                const int nextPhase = toggles ? 1 - phase : phase;
                // Stepping on the switch flips the barriers under the hero's feet; he stands on the switch.
                if (toggles && !passable(next, phase, fed, beaten)) continue;
                // push() tests the cell again in the new phase, so a switch step has to be
                // possible both before and after the flip.
                push(next, nextPhase);
            }
            // From the cell in front of a door the hero may come out at each door of that colour,
            // with the phase unchanged. The door itself is among them, which only adds a cell on
            // its own open side.
            for (const auto& door : doorExit_) {
                if (!(door.second.first == at) || code(door.first) == HiddenDoor) continue;
                for (const auto& other : doorExit_) {
                    if (code(other.first) == code(door.first)) push(other.second.second, phase);
                }
            }
        }
        std::vector<char> any(n, 0);
        for (size_t i = 0; i < n; ++i)
            any[i] = char(seen[i] || seen[n + i]);
        return any;
    }

    const LevelFile& level_;
    int world_;
    int w_ = 0, h_ = 0, ts_ = 32;
    // One entry per cell, row by row from the bottom, in the order index() computes.
    std::vector<int> kind_, code_;
    std::map<int, std::vector<Cell>> byCode_;
    std::vector<std::string> problems_;

    std::vector<int> blockOwner_;  // per cell: the block that walls it in play, or -1
    std::vector<std::vector<Cell>> blockCells_;
    std::vector<Cell> blockCentre_;
    // Block ids by kind, which passable() searches to learn what opens a block.
    std::vector<int> hungryBlocks_, reaperBlocks_;
    std::vector<std::pair<int, bool>> barrierBlocks_;  // (block, starts on)
    std::vector<char> blocked_;                        // every cell of every block
    std::map<Cell, std::pair<Cell, Cell>> doorExit_;   // door -> (cell in front, cell three tiles out)
    std::vector<Cell> waypoints_;
};

}  // namespace

// Codes that the level does not contain give 0.
int LevelContents::count(int code) const {
    for (const auto& entry : codes)
        if (entry.first == code) return entry.second;
    return 0;
}

// Unknown codes are left out. Counting in a map puts the pairs in ascending order of code.
LevelContents levelContents(const LevelFile& level) {
    std::map<int, int> counts;
    for (const LevelFile::Cell& c : level.cells)
        if (isKnownCode(c.objectCode)) ++counts[c.objectCode];
    LevelContents out;
    out.codes.assign(counts.begin(), counts.end());
    return out;
}

// The loader's validation must pass before Rules is built, because its constructor writes into the
// grid by the file's positions without checking them. A refused level therefore returns only the
// loader's messages.
std::vector<std::string> checkLevelRules(const LevelFile& level, int world) {
    std::vector<LevelFile::Problem> loadProblems;
    if (!level.validate(loadProblems)) {
        std::vector<std::string> out;
        for (const LevelFile::Problem& p : loadProblems)
            out.push_back("the loader refuses it: " + p.message);
        return out;
    }
    Rules rules(level, world);
    return rules.run();
}

// Looks at the part after the last slash: "levels/lev3-07" gives 3 and "lev6-01" gives 0. The
// length test makes the fixed positions valid to read. With a result of 0, checkLevelRules leaves
// out the rules about shop suggestions.
int worldOfLevelName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.size() < 6 || base.compare(0, 3, "lev") != 0 || base[4] != '-') return 0;
    const char w = base[3];
    return w >= '1' && w <= '5' ? w - '0' : 0;
}

}  // namespace assetgen
