/*
 * Turns the bytes of a level file into a LevelFile and judges the result. Reading goes strictly
 * front to back through one Cursor: header, cell records, routes with their points and links,
 * level strings, then whatever bytes remain. A layout error ends the read at once, because the
 * place of everything behind it would be unknown. Errors in the content are gathered by validate,
 * which runs last on the filled object. Both stages append to the caller's problem list, with a
 * byte offset or -1 where no place in the file applies.
 */
#include "world/LevelFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "world/ObjectCode.h"

namespace {

// A broken file can repeat one mistake a million times; past this many lines of one kind a summary follows.
constexpr int kReportedPerKind = 20;

// The attribute makes the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it in this position on a definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Text past 511 characters is cut off by vsnprintf, so an overlong message loses its end rather
// than overrunning the buffer.
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// Bounds-checked cursor over the file bytes; every read either succeeds whole or leaves a problem.
class Cursor {
  public:
    // Keeps the pointer and the reference without copying, so the bytes and the problem list must
    // outlive the cursor.
    Cursor(const uint8_t* data, size_t size, std::vector<LevelFile::Problem>& problems)
        : data_(data), size_(size), problems_(problems) {}

    int64_t pos() const { return int64_t(pos_); }
    // Cannot wrap below zero: pos_ moves only after a read has checked that enough bytes are left.
    size_t left() const { return size_ - pos_; }

    // On failure neither `out` nor the position changes.
    bool int32(int32_t& out, const std::string& what) {
        if (left() < 4) return fail(format("the file ends inside %s", what.c_str()));
        // Built byte by byte, lowest first, so the result depends on neither the host's byte order
        // nor alignment: 2C 01 00 00 gives 300. The casts to unsigned keep the top byte from being
        // shifted into a sign bit.
        uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                     uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
        out = int32_t(v);
        pos_ += 4;
        return true;
    }

    bool bytes(uint8_t* out, size_t n, const std::string& what) {
        if (left() < n) return fail(format("the file ends inside %s", what.c_str()));
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }

    // A count read from the file: not negative, and its records (each at least `recordSize` bytes) must fit
    // into what is left, so nothing is allocated for records that are not there.
    bool count(int32_t& out, int64_t recordSize, const std::string& what) {
        // Taken before the read moves on, so that a rejected count is reported at its own offset
        // and not behind it.
        int64_t at = pos();
        if (!int32(out, what)) return false;
        if (out < 0) return fail(format("%s is negative (%" PRId32 ")", what.c_str(), out), at);
        // Multiplied in 64 bits, since a large count times the record size would overflow 32. With
        // 12-byte records and 30 bytes left, a count of 2 passes and 3 (36 bytes) is refused.
        if (int64_t(out) * recordSize > int64_t(left()))
            return fail(format("%s (%" PRId32 ") does not fit the file (%" PRId64 " bytes needed, %zu left)",
                               what.c_str(), out, int64_t(out) * recordSize, left()),
                        at);
        return true;
    }

    // Returns false in every case, so a caller can report and leave with one `return fail(...)`.
    bool fail(const std::string& message) { return fail(message, pos()); }
    bool fail(const std::string& message, int64_t at) {
        problems_.push_back({at, format("offset %" PRId64 ": %s", at, message.c_str())});
        return false;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::vector<LevelFile::Problem>& problems_;
};

// Counts problems of one kind and keeps only the first few of them.
class Limited {
  public:
    Limited(std::vector<LevelFile::Problem>& problems, const char* kind) : problems_(problems), kind_(kind) {}
    // The summary is written when the object goes out of scope, so the enclosing block decides
    // where it lands in the list. After 25 calls of add there are 20 lines and "... and 5 more".
    ~Limited() {
        if (count_ > kReportedPerKind)
            problems_.push_back(
                {-1, format("... and %" PRId64 " more %s", count_ - kReportedPerKind, kind_)});
    }
    // Lets a caller skip building messages that would be dropped anyway.
    bool full() const { return count_ >= kReportedPerKind; }
    void add(int64_t offset, const std::string& message) {
        if (++count_ <= kReportedPerKind) problems_.push_back({offset, message});
    }
    // Problems of this kind past the ones worth a line of their own.
    void more(int64_t n) { count_ += n; }

  private:
    std::vector<LevelFile::Problem>& problems_;
    const char* kind_;
    int64_t count_ = 0;
};

bool inside(const LevelFile& f, int32_t x, int32_t y) {
    return x >= 0 && x < f.width && y >= 0 && y < f.height;
}

}  // namespace

bool LevelFile::read(const uint8_t* data, size_t size, LevelFile& out, std::vector<Problem>& problems) {
    // Nothing from an earlier read survives. After a layout error `out` keeps the part that was
    // read up to there.
    out = LevelFile();
    // This check is what allows the results of the header reads below to be ignored.
    if (size < size_t(kHeaderSize)) {
        problems.push_back(
            {int64_t(size),
             format("the file is too short: %zu bytes, the header alone needs %d", size, kHeaderSize)});
        return false;
    }
    Cursor in(data, size, problems);
    int32_t cellCount = 0;
    in.bytes(out.lead.data(), kLeadSize, "the header");
    in.int32(out.width, "the header");
    in.int32(out.height, "the header");
    in.int32(out.tileSize, "the header");
    if (!in.count(cellCount, kCellRecordSize, "the cell count")) return false;

    out.cells.resize(size_t(cellCount));
    for (Cell& c : out.cells) {
        // The count was checked against the file size, so these reads cannot run short.
        in.int32(c.x, "a cell record");
        in.int32(c.y, "a cell record");
        in.int32(c.tileKind, "a cell record");
        for (int32_t& u : c.unread)
            in.int32(u, "a cell record");
        in.int32(c.objectCode, "a cell record");
    }

    int32_t routeCount = 0;
    // The size given is that of the smallest route, a name and a point count of zero. Passing it
    // does not prove that the routes fit, so the reads inside each route are still checked.
    if (!in.count(routeCount, kRouteNameSize + 4, "the route count")) return false;
    out.routes.resize(size_t(routeCount));
    for (size_t r = 0; r < out.routes.size(); ++r) {
        Route& route = out.routes[r];
        std::string what = format("route %zu", r);
        int32_t pointCount = 0;
        if (!in.bytes(route.name.data(), kRouteNameSize, what + "'s name")) return false;
        // 12 bytes is a point without links: x, y and its link count.
        if (!in.count(pointCount, 12, "the point count of " + what)) return false;
        route.points.resize(size_t(pointCount));
        for (size_t p = 0; p < route.points.size(); ++p) {
            Point& point = route.points[p];
            std::string pointWhat = format("point %zu of route %zu", p, r);
            int32_t linkCount = 0;
            if (!in.int32(point.at.x, pointWhat) || !in.int32(point.at.y, pointWhat)) return false;
            // A link is exactly two 32-bit numbers, so once this count passes, the link reads
            // below cannot run short.
            if (!in.count(linkCount, 8, "the link count of " + pointWhat)) return false;
            point.links.resize(size_t(linkCount));
            for (Position& link : point.links) {
                in.int32(link.x, pointWhat);
                in.int32(link.y, pointWhat);
            }
        }
    }

    for (int s = 0; s < kStringCount; ++s) {
        int64_t at = in.pos();
        int32_t length = 0;
        std::string what = format("level string %d", s);
        if (!in.int32(length, "the length of " + what)) return false;
        if (length < 0)
            return in.fail(format("%s has a negative length (%" PRId32 ")", what.c_str(), length), at);
        // The cast is sound only after the negative test above; a negative length would turn into
        // a huge unsigned one.
        if (size_t(length) > in.left())
            return in.fail(format("%s of %" PRId32 " bytes runs past the end of the file (%zu left)",
                                  what.c_str(), length, in.left()),
                           at);
        out.strings[size_t(s)].resize(size_t(length));
        in.bytes(reinterpret_cast<uint8_t*>(out.strings[size_t(s)].data()), size_t(length), what);
    }
    // Bytes behind the last string are kept, not reported as a problem.
    out.trailing.assign(data + in.pos(), data + size);
    // False can therefore also mean a completely read file with bad content; `out` is filled in
    // that case.
    return out.validate(problems);
}

// Appends to the list and judges only what it added itself, so problems already there do not make
// it fail.
bool LevelFile::validate(std::vector<Problem>& problems) const {
    const size_t before = problems.size();
    // Guards the position checks below, which divide by the width and compare against both sides.
    // A bad tile size leaves it true because those checks do not use the tile size.
    bool sizesSane = true;
    if (tileSize <= 0) {
        problems.push_back({16, format("offset 16: the tile size %" PRId32 " is not positive", tileSize)});
    } else if (tileSize > kMaxTileSize) {
        problems.push_back(
            {16, format("offset 16: absurd tile size %" PRId32 " (at most %d)", tileSize, kMaxTileSize)});
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        problems.push_back(
            {8, format("offset 8: absurd grid size %" PRId32 " x %" PRId32 " (each side 1 to %d)", width,
                       height, kMaxSide)});
        sizesSane = false;
    }

    bool hasExit = false;
    bool hasHero = false;
    // Looks at every record, including those outside the grid, and works even when the grid size
    // was refused.
    for (const Cell& c : cells) {
        hasExit = hasExit || c.objectCode == ObjectCode::ExitDoor;
        hasHero = hasHero || c.objectCode == ObjectCode::HeroStart;
    }

    if (sizesSane) {
        // Coverage without a grid-sized table (a small file may claim a large grid): sort the records by
        // position, file rows first, and read repeats and gaps off the sorted run.
        std::vector<std::pair<int64_t, size_t>> byPosition;  // (y * width + x, record)
        byPosition.reserve(cells.size());
        {
            Limited outside(problems, "cell records outside the grid");
            Limited repeated(problems, "repeated cell records");
            for (size_t i = 0; i < cells.size(); ++i) {
                const Cell& c = cells[i];
                if (inside(*this, c.x, c.y)) {
                    // Widened before multiplying to stay clear of 32-bit overflow. In a grid 10
                    // wide, (3, 2) becomes 23. Only inside positions may enter: x = 13 in row 1
                    // would give 23 as well.
                    byPosition.push_back({int64_t(c.y) * width + c.x, i});
                } else {
                    outside.add(cellOffset(i),
                                format("offset %" PRId64 ": cell record %zu: position (%" PRId32 ", %" PRId32
                                       ") is outside the %" PRId32 " x %" PRId32 " grid",
                                       cellOffset(i), i, c.x, c.y, width, height));
                }
            }
            // Pairs with equal positions are ordered by record number, so each run begins with the
            // record that comes first in the file.
            std::sort(byPosition.begin(), byPosition.end());
            std::vector<std::pair<size_t, size_t>> repeats;  // (record, the first record at its position)
            // `group` is the start of the current run of equal positions. If records 0, 4 and 7
            // share one, the repeats are (4, 0) and (7, 0).
            for (size_t k = 1, group = 0; k < byPosition.size(); ++k) {
                if (byPosition[k].first != byPosition[group].first)
                    group = k;
                else
                    repeats.push_back({byPosition[k].second, byPosition[group].second});
            }
            // Back into file order, so that the lines kept under the limit are the earliest
            // repeats in the file.
            std::sort(repeats.begin(), repeats.end());
            for (const auto& [i, first] : repeats) {
                const Cell& c = cells[i];
                repeated.add(cellOffset(i), format("offset %" PRId64 ": cell record %zu: position (%" PRId32
                                                   ", %" PRId32 ") repeats cell record %zu",
                                                   cellOffset(i), i, c.x, c.y, first));
            }
        }
        {
            Limited missing(problems, "grid positions without a cell record");
            auto gap = [&](int64_t from, int64_t to) {
                // Turns the running position back into column and row: 23 in a grid 10 wide is (3,
                // 2). The loop ends at the reporting limit, so a large empty grid does not build a
                // message per position.
                for (; from < to && !missing.full(); ++from)
                    missing.add(-1, format("grid position (%" PRId64 ", %" PRId64 ") has no cell record",
                                           from % width, from / width));
                missing.more(to - from);
            };
            // The lowest position not yet passed. With records at 0, 1 and 4, the entry for 4
            // finds it at 2, and positions 2 and 3 are reported.
            int64_t next = 0;
            for (const auto& entry : byPosition) {
                gap(next, entry.first);
                next = std::max(next, entry.first + 1);
            }
            // Covers the stretch behind the last record, or the whole grid when no record lies
            // inside it.
            gap(next, int64_t(width) * height);
        }

        Limited outside(problems, "route points or links outside the grid");
        // Retraces the layout that read consumed, starting behind the route count, to recover
        // offsets that are not stored. The steps of name + 4, 12 and 8 bytes must change together
        // with the reads there.
        int64_t at = routesOffset() + 4;
        for (size_t r = 0; r < routes.size(); ++r) {
            at += kRouteNameSize + 4;
            for (size_t p = 0; p < routes[r].points.size(); ++p) {
                const Point& point = routes[r].points[p];
                if (!inside(*this, point.at.x, point.at.y))
                    outside.add(at, format("offset %" PRId64 ": point %zu of route %zu: position (%" PRId32
                                           ", %" PRId32 ") is outside the %" PRId32 " x %" PRId32 " grid",
                                           at, p, r, point.at.x, point.at.y, width, height));
                // Advanced only after the point was checked, so its message names the point's
                // first byte and the links start right behind it.
                at += 12;
                for (size_t l = 0; l < point.links.size(); ++l) {
                    const Position& link = point.links[l];
                    if (!inside(*this, link.x, link.y))
                        outside.add(at, format("offset %" PRId64
                                               ": link %zu of point %zu of route %zu: position (%" PRId32
                                               ", %" PRId32 ") is outside the %" PRId32 " x %" PRId32 " grid",
                                               at, l, p, r, link.x, link.y, width, height));
                    at += 8;
                }
            }
        }
    }

    // Only presence is tested; several exits or hero starts pass.
    if (!hasExit) problems.push_back({-1, "no exit door (object code 103)"});
    if (!hasHero) problems.push_back({-1, "no hero start (object code 200)"});
    return problems.size() == before;
}
