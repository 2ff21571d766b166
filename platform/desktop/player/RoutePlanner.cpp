/*
 * Finds the cheapest walk over a tile grid with Dijkstra's algorithm, where a step costs its
 * length plus the price of the cell entered. The map constructor marks walls and the cells beside
 * them; keep-away circles, dangers, deadlines and shut times then add to the planner's state and
 * must be set before the search they are meant to affect. Paths, tours and cost maps all come from
 * one search, which leaves that state unchanged. Cells are indexed row by row, so x is the
 * remainder and y the quotient by the width. CostsCache reuses cost maps between planners that
 * would search alike.
 */
#include "player/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// Steps to the eight neighbours; a direction's opposite is the direction with the last bit flipped.
constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int kDy[8] = {0, 0, 1, -1, 1, -1, -1, 1};
constexpr float kDiagonal = 1.41421356f;

// Relies on the order of the step tables: entries 0 to 3 are straight and 4 to 7 diagonal.
bool isDiagonal(int direction) {
    return direction >= 4;
}

}  // namespace

// Negative sizes become an empty grid, and a tile size of at least 1 keeps the divisions in cellOf
// and nearestCell from meeting zero.
RoutePlanner::RoutePlanner(int width, int height, int tileSize)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), tileSize_(std::max(tileSize, 1)) {
    const size_t cells = static_cast<size_t>(width_) * height_;
    blocked_.assign(cells, 0);
    cost_.assign(cells, 0.f);
    forbidden_.assign(cells, 0);
    push_.assign(cells, eng::Vec2());
    kind_.assign(cells, 0);
}

RoutePlanner::RoutePlanner(const TiledMap& map) : RoutePlanner(map.width, map.height, map.tileSize) {
    // The grid is held column by column, so x comes first. A missing column, a column that is too
    // short and a null tile all read as -1, like a place outside the map.
    auto kindAt = [&map](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= static_cast<int>(map.grid.size())) return -1;
        const auto& column = map.grid[static_cast<size_t>(x)];
        if (y >= static_cast<int>(column.size()) || column[static_cast<size_t>(y)] == nullptr) return -1;
        return static_cast<int>(column[static_cast<size_t>(y)]->tileKind);
    };
    // The kinds read once, with a border of no kind round them.
    const int stride = height_ + 2;
    // The border lets the neighbour tests below look one cell past each edge without a range
    // check.
    std::vector<int> kinds(static_cast<size_t>(width_ + 2) * stride, -1);
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y)
            kinds[static_cast<size_t>(x + 1) * stride + y + 1] = kindAt(x, y);
    auto kindOf = [&](int x, int y) { return kinds[static_cast<size_t>(x + 1) * stride + y + 1]; };
    auto wall = [&kindOf](int x, int y) { return kindOf(x, y) == TileKind::Wall; };
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < height_; ++y) {
            const Cell cell{x, y};
            const int kind = kindOf(x, y);
            if (kind == TileKind::Slow || kind == TileKind::Fast)
                kind_[index(cell)] = static_cast<uint8_t>(kind);
            if (wall(x, y)) {
                setBlocked(cell, true);
            } else if (wall(x - 1, y) || wall(x + 1, y) || wall(x, y - 1) || wall(x, y + 1)) {
                // The price is added once, however many walls touch the cell; a wall that touches
                // only at a corner does not count.
                addCost(cell, kBesideWallCost);
                const float t = static_cast<float>(tileSize_);
                // The push points away from the wall by one tile: a wall on the left alone gives
                // +t in x. Walls on both sides cancel out, t - t = 0, so a cell in a one-tile
                // corridor gets no push across it.
                push_[index(cell)] = {(wall(x - 1, y) ? t : 0.f) - (wall(x + 1, y) ? t : 0.f),
                                      (wall(x, y - 1) ? t : 0.f) - (wall(x, y + 1) ? t : 0.f)};
            }
        }
    }
}

void RoutePlanner::setBlocked(const Cell& cell, bool blocked) {
    if (inside(cell)) blocked_[index(cell)] = blocked ? 1 : 0;
}

float RoutePlanner::cost(const Cell& cell) const {
    return inside(cell) ? cost_[index(cell)] : 0.f;
}

void RoutePlanner::addCost(const Cell& cell, float cost) {
    if (inside(cell)) cost_[index(cell)] += cost;
}

// Truncates toward zero, so with tiles of 32 an x of 47 gives cell 1, and an x of -5 gives cell 0
// rather than -1.
Cell RoutePlanner::cellOf(const eng::Vec2& point) const {
    const float t = static_cast<float>(tileSize_);
    return {static_cast<int>(std::trunc(point.x / t)), static_cast<int>(std::trunc(point.y / t))};
}

// Rounds to the closest multiple of the tile size instead: with tiles of 32 an x of 47 gives 1 and
// an x of 49 gives 2.
Cell RoutePlanner::nearestCell(const eng::Vec2& point) const {
    const float t = static_cast<float>(tileSize_);
    return {static_cast<int>(std::lround(point.x / t)), static_cast<int>(std::lround(point.y / t))};
}

// Closes both the cells whose walked point lies within the circle and the steps whose middle does,
// since a step can cross the circle between two cells that are outside it. An empty `applies`
// accepts every point; otherwise only the points it accepts are closed.
void RoutePlanner::keepAway(const eng::Vec2& centre, float radius,
                            const std::function<bool(const eng::Vec2&)>& applies) {
    if (radius <= 0) return;
    // The box reaches one tile beyond the circle, because the cells at both ends of a step through
    // it may lie outside.
    const Cell low = cellOf(centre - eng::Vec2(radius + tileSize_, radius + tileSize_));
    const Cell high = cellOf(centre + eng::Vec2(radius + tileSize_, radius + tileSize_));
    const int x0 = std::max(low.x, 0), x1 = std::min(high.x, width_ - 1);
    const int y0 = std::max(low.y, 0), y1 = std::min(high.y, height_ - 1);
    const auto inBox = [&](const Cell& c) { return c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1; };
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const Cell cell{x, y};
            const eng::Vec2 p = walkedPoint(cell);
            const auto near = [&](const eng::Vec2& q) {
                return q.distance(centre) < radius && (!applies || applies(q));
            };
            if (near(p)) setBlocked(cell, true);
            for (int d = 0; d < 8; ++d) {
                const Cell next{x + kDx[d], y + kDy[d]};
                if (!inside(next)) continue;
                // A step between two cells of the box is weighed once, from one of its ends (its middle is
                // the same both ways); odd directions are the even ones reversed.
                if ((d & 1) && inBox(next)) continue;
                const eng::Vec2 middle = (p + walkedPoint(next)) * 0.5f;
                if (!near(middle)) continue;
                // The step is closed from both ends, each under its own direction: going down in
                // the table's terms is 2 from this cell and 2 ^ 1 = 3 from the next one.
                // setBlocked does not clear these bits.
                forbidden_[index(cell)] |= static_cast<uint8_t>(1u << d);
                forbidden_[index(next)] |= static_cast<uint8_t>(1u << (d ^ 1));
            }
        }
    }
}

// Adds a price that falls evenly from the full cost at the centre to nothing at the radius: with
// cost 4 and radius 100, a cell 25 away gets 4 * 0.75 = 3. Overlapping dangers add up, and the
// cells stay open to the search.
void RoutePlanner::addDanger(const eng::Vec2& centre, float radius, float cost) {
    if (radius <= 0 || cost <= 0) return;
    const Cell low = cellOf(centre - eng::Vec2(radius, radius));
    const Cell high = cellOf(centre + eng::Vec2(radius, radius));
    for (int x = std::max(low.x, 0); x <= std::min(high.x, width_ - 1); ++x) {
        for (int y = std::max(low.y, 0); y <= std::min(high.y, height_ - 1); ++y) {
            const float d = walkedPoint({x, y}).distance(centre);
            if (d < radius) addCost({x, y}, cost * (1.f - d / radius));
        }
    }
}

void RoutePlanner::setDeadlines(std::vector<float> deadlines, std::vector<float> speeds, float slack) {
    // A list that does not match the grid is dropped, and an empty deadline_ turns the deadline
    // test off in the search.
    if (deadlines.size() != blocked_.size()) deadlines.clear();
    deadline_ = std::move(deadlines);
    pace_.assign(deadline_.size(), 1.f);
    // pace_ holds seconds per unit of distance, the inverse of a speed: 200 becomes 0.005. Speeds
    // below 1 count as 1, which keeps the division from meeting zero, and cells without a speed
    // keep a pace of 1.
    for (size_t i = 0; i < pace_.size() && i < speeds.size(); ++i)
        pace_[i] = 1.f / std::max(speeds[i], 1.f);
    slack_ = slack;
}

void RoutePlanner::setShutTimes(const std::vector<Shut>& shut, float speed, float before, float after) {
    shutFirst_.clear();
    shutTimes_.clear();
    // An empty list turns the shut times off and leaves the speed and margins as they were.
    if (shut.empty()) return;
    speed_ = std::max(speed, 1.f);
    shutBefore_ = before;
    shutAfter_ = after;
    shutFirst_.assign(blocked_.size() + 1, 0);
    // Counts the times per cell, one slot further on, so that the running sum turns the counts
    // into start positions. Times for cells 0, 2 and 2 of a four-cell grid give 0 1 0 2 0, then 0
    // 1 1 3 3: cell 2 owns entries 1 and 2.
    for (const Shut& s : shut)
        if (inside(s.cell)) ++shutFirst_[index(s.cell) + 1];
    for (size_t i = 1; i < shutFirst_.size(); ++i)
        shutFirst_[i] += shutFirst_[i - 1];
    shutTimes_.resize(shutFirst_.back());
    // A moving copy of the start positions, so that shutFirst_ itself stays intact while the times
    // are filled in. This pass must skip the same outside cells as the counting pass, or the slots
    // would not match.
    std::vector<uint32_t> next(shutFirst_.begin(), shutFirst_.end() - 1);
    for (const Shut& s : shut)
        if (inside(s.cell)) shutTimes_[next[index(s.cell)]++] = {s.from, s.to};
}

// A pace of 0 makes stepSeconds fall back to the ordinary speed for that kind of tile.
void RoutePlanner::setTilePaces(float slow, float fast) {
    slowPace_ = std::max(slow, 0.f);
    fastPace_ = std::max(fast, 0.f);
}

float RoutePlanner::stepSeconds(size_t from, size_t to, float length) const {
    // Half the step in each cell, each at the pace of its tile.
    const auto pace = [this](size_t cell) {
        if (kind_[cell] == TileKind::Slow && slowPace_ > 0) return slowPace_;
        if (kind_[cell] == TileKind::Fast && fastPace_ > 0) return fastPace_;
        return speed_;
    };
    const float tile = static_cast<float>(tileSize_);
    // These paces are speeds, unlike the inverse values in pace_, so they divide. With tiles of
    // 32, a straight step from a cell at 160 to one at 80 takes 32 * (0.5 / 160 + 0.5 / 80) = 0.3
    // s.
    return length * tile * (0.5f / pace(from) + 0.5f / pace(to));
}

bool RoutePlanner::shutAt(size_t cell, float when) const {
    if (shutFirst_.empty()) return false;
    // Each time is widened by the margins, ends included: shut from 2 to 3 with 0.25 before and
    // 0.5 after refuses arrivals from 1.5 to 3.25.
    for (uint32_t i = shutFirst_[cell]; i < shutFirst_[cell + 1]; ++i)
        if (when + shutAfter_ >= shutTimes_[i].first && when - shutBefore_ <= shutTimes_[i].second)
            return true;
    return false;
}

// Judges only the step itself; whether the target cell is open is checked by the search before it
// asks.
bool RoutePlanner::stepAllowed(const Cell& from, int direction, bool keepingAway) const {
    if (keepingAway && ((forbidden_[index(from)] >> direction) & 1u)) return false;
    if (!isDiagonal(direction)) return true;
    // No cutting corners: the drawer's cell walk of a diagonal step passes one of the two side cells.
    return !isBlocked({from.x + kDx[direction], from.y}) && !isBlocked({from.x, from.y + kDy[direction]});
}

std::vector<Cell> RoutePlanner::path(const Cell& from, const std::vector<Cell>& goals) const {
    return path(from, goals, std::vector<float>(goals.size(), 0.f));
}

// Returns the cells from the start to the chosen goal, both included, or nothing when no goal is
// reached. Goals outside the grid are ignored, and a goal without a price of its own costs 0.
std::vector<Cell> RoutePlanner::path(const Cell& from, const std::vector<Cell>& goals,
                                     const std::vector<float>& goalCosts) const {
    if (!inside(from)) return {};
    // Per cell the lowest price of a goal there; infinity for no goal.
    std::vector<float> goalPrice(blocked_.size(), kUnreachable);
    size_t goalCells = 0;
    for (size_t i = 0; i < goals.size(); ++i) {
        if (!inside(goals[i])) continue;
        float& price = goalPrice[index(goals[i])];
        // Counts cells rather than list entries, because the search takes one off per goal cell it
        // settles; a goal named twice keeps its lower price.
        if (price == kUnreachable) ++goalCells;
        price = std::min(price, i < goalCosts.size() ? goalCosts[i] : 0.f);
    }
    if (goalCells == 0) return {};
    const Search found = search(from, &goalPrice, goalCells);
    if (found.chosen < 0) return {};
    std::vector<Cell> cells;
    // Walks back from the goal; the start has no predecessor, and its -1 ends the loop.
    for (int32_t at = found.chosen; at >= 0; at = found.cameFrom[static_cast<size_t>(at)])
        cells.push_back({at % width_, at / width_});
    std::reverse(cells.begin(), cells.end());
    return cells;
}

// Without goals the search runs until no reachable cell is left, and blocked cells other than the
// start stay at kUnreachable.
std::vector<float> RoutePlanner::costsFrom(const Cell& from) const {
    if (!inside(from)) return std::vector<float>(blocked_.size(), kUnreachable);
    return search(from, nullptr, 0).best;
}

// Must compare every field the search reads: one left out would let CostsCache hand back costs
// worked out under other rules. push_ is not compared, as the search does not read it and its
// effect is already in the blocked cells, forbidden steps and costs.
bool RoutePlanner::searchesAlike(const RoutePlanner& other) const {
    return width_ == other.width_ && height_ == other.height_ && tileSize_ == other.tileSize_ &&
           blocked_ == other.blocked_ && cost_ == other.cost_ && forbidden_ == other.forbidden_ &&
           deadline_ == other.deadline_ && pace_ == other.pace_ && kind_ == other.kind_ &&
           speed_ == other.speed_ && slowPace_ == other.slowPace_ && fastPace_ == other.fastPace_ &&
           slack_ == other.slack_ && shutFirst_ == other.shutFirst_ && shutTimes_ == other.shutTimes_ &&
           shutBefore_ == other.shutBefore_ && shutAfter_ == other.shutAfter_;
}

std::vector<float> CostsCache::costsFrom(const RoutePlanner& planner, const Cell& from) {
    auto alike = std::find_if(kept_.begin(), kept_.end(),
                              [&planner](const Kept& k) { return k.planner.searchesAlike(planner); });
    if (alike == kept_.end()) {
        // The planner that was added first makes room, however recently it was used. Erasing and
        // adding can invalidate iterators, so alike is set anew afterwards.
        if (kept_.size() == kPlanners) kept_.erase(kept_.begin());
        kept_.push_back({planner, {}});
        alike = kept_.end() - 1;
    }
    for (const auto& [cell, costs] : alike->costs)
        if (cell == from) return costs;
    if (alike->costs.size() == kKept) alike->costs.erase(alike->costs.begin());
    alike->costs.emplace_back(from, planner.costsFrom(from));
    return alike->costs.back().second;
}

// A cost list of another size, such as one from a different grid, reads as unreachable instead of
// being indexed.
float RoutePlanner::costAt(const std::vector<float>& costs, const Cell& cell) const {
    return inside(cell) && costs.size() == blocked_.size() ? costs[index(cell)] : kUnreachable;
}

RoutePlanner::Search RoutePlanner::search(const Cell& from, const std::vector<float>* goalPrice,
                                          size_t goalCells) const {
    Search s;
    s.best.assign(blocked_.size(), kUnreachable);
    s.cameFrom.assign(blocked_.size(), -1);
    // The seconds he takes to each cell along its cheapest path, for the chasers' deadlines: half a step on
    // the cell he leaves, half on the one he enters, each at its own pace; the same at the pace of each
    // tile, for the shut times.
    std::vector<float> walked(deadline_.empty() ? 0 : blocked_.size(), 0.f);
    std::vector<float> paced(shutFirst_.empty() ? 0 : blocked_.size(), 0.f);
    const float halfTile = 0.5f * static_cast<float>(tileSize_);
    // Cost first, then cell index: equal costs always come out in the same order.
    using Entry = std::pair<float, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    s.best[index(from)] = 0;
    open.push({0.f, static_cast<uint32_t>(index(from))});
    float chosenTotal = kUnreachable;
    const auto isGoal = [goalPrice](size_t n) {
        return goalPrice != nullptr && (*goalPrice)[n] != kUnreachable;
    };
    while (!open.empty()) {
        const auto [costSoFar, at] = open.top();
        open.pop();
        // A cell is queued again whenever a cheaper way to it turns up, and its older, dearer
        // entries are dropped here.
        if (costSoFar > s.best[at]) continue;
        if (goalPrice != nullptr) {
            // Nothing cheaper can come: every goal still open costs at least this much, prices being >= 0.
            if (costSoFar >= chosenTotal) break;
            if (isGoal(at)) {
                // The price counts on top of the walk: a goal at cost 4 with price 5 makes 9 and
                // loses to one at cost 7 with price 0, though it is settled first.
                if (costSoFar + (*goalPrice)[at] < chosenTotal) {
                    chosenTotal = costSoFar + (*goalPrice)[at];
                    s.chosen = static_cast<int32_t>(at);
                }
                if (--goalCells == 0) break;
            }
        }
        const Cell cell{static_cast<int>(at % width_), static_cast<int>(at / width_)};
        // A blocked cell is only ever a goal or the start; the path goes no further through it.
        if (cell != from && isBlocked(cell)) continue;
        for (int d = 0; d < 8; ++d) {
            const Cell next{cell.x + kDx[d], cell.y + kDy[d]};
            if (!inside(next)) continue;
            const size_t n = index(next);
            if (isBlocked(next) && !isGoal(n)) continue;
            const float step = isDiagonal(d) ? kDiagonal : 1.f;
            const float total = costSoFar + step + cost_[n];
            if (total >= s.best[n]) continue;  // the commonest answer, so asked first
            // The first step may leave a place that is kept away from: the hero is there already.
            if (!stepAllowed(cell, d, cell != from)) continue;
            float arrival = 0;
            if (!walked.empty()) {
                // With tiles of 32 and a speed of 200 in both cells, a straight step adds 16 *
                // (0.005 + 0.005) = 0.16 s. Arriving exactly at the deadline less the slack is
                // already too late.
                arrival = walked[at] + step * halfTile * (pace_[at] + pace_[n]);
                // A chaser would be there first.
                if (arrival + slack_ >= deadline_[n]) continue;
            }
            // It burns while he would pass.
            const float passed = paced.empty() ? 0.f : paced[at] + stepSeconds(at, n, step);
            if (!paced.empty() && shutAt(n, passed)) continue;
            // Recorded only after every refusal above, so a refused step leaves the cell open to
            // another way in. The times must change together with the cost, because later steps
            // build on them.
            s.best[n] = total;
            s.cameFrom[n] = static_cast<int32_t>(at);
            if (!walked.empty()) walked[n] = arrival;
            if (!paced.empty()) paced[n] = passed;
            open.push({total, static_cast<uint32_t>(n)});
        }
    }
    return s;
}

// Prices a finished path as the search does: the start cell is free, and each later cell adds its
// step and its own cost. A straight step into cost 2 and a diagonal one into cost 0 make about
// 4.41. Consecutive cells must be neighbours, since only the direction of a step is looked at.
float RoutePlanner::pathCost(const std::vector<Cell>& cells) const {
    float total = 0;
    for (size_t i = 1; i < cells.size(); ++i) {
        const bool diagonal = cells[i].x != cells[i - 1].x && cells[i].y != cells[i - 1].y;
        total += (diagonal ? kDiagonal : 1.f) + cost(cells[i]);
    }
    return total;
}

// Goes to the cheapest remaining stop each time, which need not give the cheapest order overall.
// Stops that cannot be reached are left out, but an unreachable last cell makes the whole tour
// empty.
std::vector<Cell> RoutePlanner::tour(const Cell& from, std::vector<Cell> stops, const Cell& last) const {
    std::vector<Cell> cells{from};
    Cell at = from;
    while (!stops.empty()) {
        const std::vector<Cell> leg = path(at, stops);
        if (leg.empty()) break;  // the rest cannot be reached from here
        // Each leg begins with the cell the previous one ended on, so its first cell is skipped to
        // keep it from appearing twice.
        cells.insert(cells.end(), leg.begin() + 1, leg.end());
        at = leg.back();
        stops.erase(std::find(stops.begin(), stops.end(), at));
    }
    const std::vector<Cell> leg = path(at, {last});
    if (leg.empty()) return {};
    cells.insert(cells.end(), leg.begin() + 1, leg.end());
    return cells;
}

}  // namespace player
