/*
 * Converts levels between an editable text form and LevelFile, and writes the binary form. Parsing
 * splits the text into lines and tokens; grids, numbers for '?' and the record order are kept
 * aside until the last step builds the cells, because they may arrive in different orders. The
 * same character tables serve both directions, so a number without a character is written as '?'
 * plus a line of its own. Text written here starts with the size, which the grids and position
 * lines need when it is read back.
 */
#include "LevelText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "world/ObjectCode.h"
#include "world/TileKind.h"

namespace leveltool {
namespace {

// Tables are searched from the front, so a character or code entered twice would resolve to its
// first entry.
struct CharCode {
    char c;
    int code;
};

// Keep '?' out of both tables: it marks a position whose number stands on a separate line. The
// same character may mean different things in the two grids, as '>' does.
constexpr CharCode kTiles[] = {
    {'.', TileKind::Floor},
    {'#', TileKind::Wall},
    {'>', TileKind::Fast},
    {'~', TileKind::Slow},
};

// Case matters: 'g' is a gem and 'G' a door. No entry uses 'e', 'n' or 'd', so a row of a grid
// three wide can never read "end" and close its block early; new entries must keep that true.
constexpr CharCode kObjects[] = {
    {'.', 0},
    {'g', ObjectCode::Gem},
    {'k', ObjectCode::Key},
    {'E', ObjectCode::ExitDoor},
    {'G', ObjectCode::GreenDoor},
    {'B', ObjectCode::BlueDoor},
    {'R', ObjectCode::RedDoor},
    {'Y', ObjectCode::YellowDoor},
    {'D', ObjectCode::HiddenDoor},
    {'c', ObjectCode::Crystal},
    {'=', ObjectCode::EnergyBarrierOn},
    {'!', ObjectCode::EnergySwitch},
    {'-', ObjectCode::EnergyBarrierOff},
    {'w', ObjectCode::Sandwich},
    {'s', ObjectCode::Skate},
    {'l', ObjectCode::Cloak},
    {'r', ObjectCode::Rod},
    {'F', ObjectCode::FireMummyFast},
    {'T', ObjectCode::TrapRising},
    {'%', ObjectCode::Gas},
    {'o', ObjectCode::Barrel},
    {'O', ObjectCode::Hole},
    {'8', ObjectCode::HungryDoorBack},
    {'4', ObjectCode::HungryDoorLeft},
    {'6', ObjectCode::HungryDoorRight},
    {'2', ObjectCode::HungryDoorFront},
    {'^', ObjectCode::ArrowUp},
    {'>', ObjectCode::ArrowRight},
    {'<', ObjectCode::ArrowLeft},
    {'v', ObjectCode::ArrowDown},
    {'t', ObjectCode::TrapLowering},
    {'b', ObjectCode::Banana},
    {'f', ObjectCode::FireMummySlow},
    {'@', ObjectCode::HeroStart},
    {'Z', ObjectCode::Zombie},
    {'S', ObjectCode::Skeleton},
    {'W', ObjectCode::Ghost},
    {'X', ObjectCode::Reaper},
    {'M', ObjectCode::Mummy},
};

// N is deduced from the array, so a table can grow without a count to update. The '?' result tells
// writeText to add a line with the number.
template <size_t N>
char charOf(const CharCode (&table)[N], int code) {
    for (const CharCode& e : table)
        if (e.code == code) return e.c;
    return '?';
}

// On a miss `code` keeps its old value, so callers must look at the result.
template <size_t N>
bool codeOf(const CharCode (&table)[N], char c, int& code) {
    for (const CharCode& e : table) {
        if (e.c == c) {
            code = e.code;
            return true;
        }
    }
    return false;
}

// Produces the form tokenize reads back. Bytes outside printable ASCII are escaped, so a newline
// in a string cannot split the line.
std::string quote(const uint8_t* bytes, size_t n) {
    std::string out = "\"";
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b >= 0x20 && b < 0x7f) {
            out += char(b);
        } else {
            // Always two digits, because tokenize reads exactly two: byte 0x0a followed by 'b'
            // becomes \x0ab and comes back as the same two bytes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            out += buf;
        }
    }
    return out + "\"";
}

// Two digits per byte, high half first, so 0x05 0xa0 gives 05a0. The leading zero is needed since
// unhex works in pairs.
std::string hex(const uint8_t* bytes, size_t n) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        out += buf;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends without clearing `out`, which lets several "trailing" lines join into one run of bytes.
// An odd length is refused before anything is added; a bad digit leaves the pairs before it in
// `out`.
bool unhex(const std::string& s, std::vector<uint8_t>& out) {
    if (s.size() % 2 != 0) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]);
        const int lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

struct Token {
    std::string text;
    // Keeps a quoted "12" apart from the number 12, which toInt relies on, and lets an empty
    // quoted string count as a token.
    bool quoted = false;
};

// Splits a line into words and quoted strings (with \\, \" and \xHH escapes). False on a broken quote.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token t;
        // A quote opens a string only at the start of a token; inside a bare word it is an
        // ordinary character. The token ends at the closing quote, and text right behind it starts
        // a new one.
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    t.text += c;
                    continue;
                }
                // A backslash at the end of the line leaves `closed` false, so the string is
                // reported as not closed.
                if (i >= line.size()) break;
                const char e = line[i++];
                if (e == '\\' || e == '"') {
                    t.text += e;
                } else if (e == 'x' && i + 1 < line.size() && hexDigit(line[i]) >= 0 &&
                           hexDigit(line[i + 1]) >= 0) {
                    // In \x41 `i` stands on the 4, so this gives 4 * 16 + 1 = 65, the letter A.
                    // The test above made sure that both digits lie within the line.
                    t.text += char(hexDigit(line[i]) * 16 + hexDigit(line[i + 1]));
                    i += 2;
                } else {
                    error = "unknown escape in a quoted string (use \\\\, \\\" or \\xHH)";
                    return false;
                }
            }
            if (!closed) {
                error = "a quoted string is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

// Accepts a bare decimal number that fits int32_t and leaves `out` alone otherwise. strtoll stops
// at the first character it cannot use, so for "12a" `end` points at the a and the token is
// refused.
bool toInt(const Token& t, int32_t& out) {
    if (t.quoted || t.text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise fail a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

// What the text says about one grid position beyond its two characters.
struct Extra {
    // Unset means that no line gave a number, which differs from a given 0; finish compares this
    // with the '?' in the grid.
    std::optional<int32_t> kind;
    std::optional<int32_t> code;
    std::array<int32_t, 3> unread{};
};

// Good for one text: run splits it into lines_, directive consumes them, and finish checks the
// whole and builds the cells. The first error ends the work, leaving one message and a partly
// filled level. Both references must outlive the parser.
class Parser {
  public:
    Parser(LevelFile& out, std::vector<std::string>& errors) : out_(out), errors_(errors) {}

    bool run(const std::string& text) {
        size_t start = 0;
        // With <= the piece after the last newline is a line too, even when empty. So lines_ has
        // at least one entry for empty text, and finish can always name a last line.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(std::move(line));
            start = end + 1;
        }
        // The loop has no step of its own because block also moves next_. Lines taken into a block
        // are thus not read as directives, which is why a tiles row starting with '#' is walls and
        // not a comment.
        for (next_ = 0; next_ < lines_.size();) {
            const size_t at = next_++;
            if (!directive(at)) return false;
        }
        return finish();
    }

  private:
    // Lines count from 0 in the parser and from 1 in messages. The constant false lets callers
    // report and return in one statement.
    bool fail(size_t line, const std::string& message) {
        errors_.push_back("line " + std::to_string(line + 1) + ": " + message);
        return false;
    }

    // A positive width doubles as the sign that the size was read. Positions and grids are checked
    // against it, and extras_ has no entries before it.
    bool needSize(size_t line) {
        if (out_.width > 0) return true;
        return fail(line, "\"size\" must come first");
    }

    // Reads the position x y at t[i], t[i + 1]; with `inGrid` it must lie in the grid. On failure leaves the
    // message in `why`.
    bool position(const std::vector<Token>& t, size_t i, int32_t& x, int32_t& y, bool inGrid,
                  std::string& why) {
        // An empty `why` makes failWith print the expected form. The count is tested first, so a
        // line with too few tokens fails without reading past them.
        if (i + 1 >= t.size() || !toInt(t[i], x) || !toInt(t[i + 1], y)) {
            why.clear();
            return false;
        }
        // In a grid 5 wide x may be 0 to 4. extra() does no check of its own and depends on this
        // one.
        if (inGrid && (x < 0 || x >= out_.width || y < 0 || y >= out_.height)) {
            why = "position (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the grid";
            return false;
        }
        return true;
    }

    // The error for a line that failed: the position's own reason when it had one, else the expected form.
    bool failWith(size_t line, const std::string& why, const std::string& expected) {
        return fail(line, why.empty() ? "expected: " + expected : why);
    }

    // Entries go row by row: in a grid 5 wide, (2, 1) is entry 1 * 5 + 2 = 7. The position must
    // lie in the grid.
    Extra& extra(int32_t x, int32_t y) { return extras_[size_t(y) * size_t(out_.width) + size_t(x)]; }

    // Reads the lines of a block up to its "end" line.
    bool block(size_t line, std::vector<std::string>& body) {
        // Leaves next_ just behind the "end" line. `line` is the line that opened the block, named
        // when the text runs out first. Body lines are kept as they are, since a space in a grid
        // row counts as a character.
        while (next_ < lines_.size()) {
            const std::string& l = lines_[next_++];
            const size_t a = l.find_first_not_of(" \t");
            const size_t b = l.find_last_not_of(" \t");
            // Blanks around the word do not matter. A line of blanks only has no first character
            // and goes into the body.
            if (a != std::string::npos && l.compare(a, b + 1 - a, "end") == 0) return true;
            body.push_back(l);
        }
        return fail(line, "this block has no \"end\" line");
    }

    // Checks shape and characters but stores no numbers, because the "kind" and "code" lines for a
    // '?' may come later; finish joins them.
    bool grid(size_t line, std::vector<std::string>& rows, bool& seen, const char* what) {
        if (!needSize(line)) return false;
        if (seen) return fail(line, std::string("a second \"") + what + "\" grid");
        seen = true;
        if (!block(line, rows)) return false;
        if (rows.size() != size_t(out_.height))
            return fail(line, std::string("the \"") + what + "\" grid has " + std::to_string(rows.size()) +
                                  " rows, the size says " + std::to_string(out_.height));
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].size() != size_t(out_.width))
                return fail(line + 1 + r, "this row has " + std::to_string(rows[r].size()) +
                                              " characters, the size says " + std::to_string(out_.width));
            for (size_t c = 0; c < rows[r].size(); ++c) {
                int code = 0;
                // The first letter of `what` alone picks the table, so the two grid names must
                // keep different ones.
                const bool known =
                    what[0] == 't' ? tileKindOf(rows[r][c], code) : objectCodeOf(rows[r][c], code);
                if (!known && rows[r][c] != '?')
                    return fail(line + 1 + r, std::string("'") + rows[r][c] + "' means nothing in the \"" +
                                                  what + "\" grid");
            }
        }
        return true;
    }

    bool directive(size_t line) {
        const std::string& l = lines_[line];
        const size_t first = l.find_first_not_of(" \t");
        // Comments leave before tokenizing, so they may contain an unclosed quote. Past this point
        // the line has at least one token.
        if (first == std::string::npos || l[first] == '#') return true;
        std::vector<Token> t;
        std::string error;
        if (!tokenize(l, t, error)) return fail(line, error);
        // A quoted first token becomes an empty word, which matches no directive and ends in the
        // unknown-line error.
        const std::string& word = t[0].quoted ? std::string() : t[0].text;

        if (word == "size") {
            if (out_.width > 0) return fail(line, "a second \"size\"");
            if (t.size() != 4 || !toInt(t[1], out_.width) || !toInt(t[2], out_.height) ||
                !toInt(t[3], out_.tileSize))
                return fail(line, "expected: size <width> <height> <tile size>");
            // Both sides are bounded before they are multiplied, which also limits the memory
            // taken by extras_.
            if (out_.width <= 0 || out_.height <= 0 || out_.width > LevelFile::kMaxSide ||
                out_.height > LevelFile::kMaxSide)
                return fail(line,
                            "each side of the grid must be 1 to " + std::to_string(LevelFile::kMaxSide));
            extras_.assign(size_t(out_.width) * size_t(out_.height), Extra());
            return true;
        }
        if (word == "header") {
            std::vector<uint8_t> bytes;
            // The bytes are decoded aside and must be exactly kLeadSize, as they are copied into a
            // fixed array.
            if (t.size() != 2 || !unhex(t[1].text, bytes) || bytes.size() != LevelFile::kLeadSize)
                return fail(line, "expected: header <16 hex digits>");
            std::copy(bytes.begin(), bytes.end(), out_.lead.begin());
            return true;
        }
        if (word == "order") {
            if (t.size() != 2 || (t[1].text != "rows" && t[1].text != "columns" && t[1].text != "listed"))
                return fail(line, "expected: order rows | columns | listed");
            // Only remembered here and used in finish, so this line may stand before or after the
            // "cells" block. Without it the order is by rows.
            order_ = t[1].text;
            return true;
        }
        if (word == "tiles" && t.size() == 1) return grid(line, tiles_, haveTiles_, "tiles");
        if (word == "objects" && t.size() == 1) return grid(line, objects_, haveObjects_, "objects");
        if (word == "cells" && t.size() == 1) {
            if (!needSize(line)) return false;
            std::vector<std::string> body;
            // Taken before block moves next_, so that errors name the right body line.
            const size_t from = next_;
            if (!block(line, body)) return false;
            haveListed_ = true;
            for (size_t i = 0; i < body.size(); ++i) {
                std::vector<Token> p;
                int32_t x = 0, y = 0;
                std::string why;
                // Each body line must be a position; unlike in a route, blank and comment lines
                // are errors. A broken quote leaves `why` empty and also gets the expected form.
                if (!tokenize(body[i], p, error) || p.size() != 2 || !position(p, 0, x, y, true, why))
                    return failWith(from + i, why, "<x> <y>");
                listed_.push_back({x, y});
            }
            return true;
        }
        if (word == "kind" || word == "code") {
            int32_t x = 0, y = 0, v = 0;
            std::string why;
            if (!needSize(line)) return false;
            if (t.size() != 4 || !position(t, 1, x, y, true, why) || !toInt(t[3], v))
                return failWith(line, why, word + " <x> <y> <value>");
            // Refers to the stored entry, so the assignment below fills the grid position itself.
            // A second number is refused even when it equals the first.
            std::optional<int32_t>& slot = word == "kind" ? extra(x, y).kind : extra(x, y).code;
            if (slot) return fail(line, "a second \"" + word + "\" line for this position");
            slot = v;
            return true;
        }
        if (word == "unread") {
            int32_t x = 0, y = 0;
            std::array<int32_t, 3> values{};
            std::string why;
            if (!needSize(line)) return false;
            if (t.size() != 6 || !position(t, 1, x, y, true, why) || !toInt(t[3], values[0]) ||
                !toInt(t[4], values[1]) || !toInt(t[5], values[2]))
                return failWith(line, why, "unread <x> <y> <a> <b> <c>");
            extra(x, y).unread = values;
            return true;
        }
        if (word == "route") {
            if (t.size() != 2 || !t[1].quoted) return fail(line, "expected: route \"<name>\"");
            // Guards the memcpy below. A name may fill the array completely, so readers cannot
            // count on a terminating zero.
            if (t[1].text.size() > size_t(LevelFile::kRouteNameSize))
                return fail(line, "a route name holds at most " + std::to_string(LevelFile::kRouteNameSize) +
                                      " bytes");
            LevelFile::Route route;
            std::memcpy(route.name.data(), t[1].text.data(), t[1].text.size());
            std::vector<std::string> body;
            const size_t from = next_;
            if (!block(line, body)) return false;
            for (size_t i = 0; i < body.size(); ++i) {
                std::vector<Token> p;
                if (!tokenize(body[i], p, error)) return fail(from + i, error);
                // A bare token has at least one character, so front() is valid; a quoted one may
                // be empty, hence the order of the tests.
                if (p.empty() || (!p[0].quoted && p[0].text.front() == '#')) continue;
                LevelFile::Point point;
                std::string why;
                // Points and links may lie outside the grid, so position can fail here only on
                // form and the expected form is the message.
                if (p[0].text != "point" || !position(p, 1, point.at.x, point.at.y, false, why))
                    return fail(from + i, "expected: point <x> <y> [link <x> <y>]...");
                // In "point 1 2 link 3 4 link 5 6" the links start at tokens 3 and 6. A cut-off
                // "link 3" fails in position.
                for (size_t k = 3; k < p.size(); k += 3) {
                    LevelFile::Position link;
                    if (p[k].text != "link" || !position(p, k + 1, link.x, link.y, false, why))
                        return fail(from + i, "expected: link <x> <y>");
                    point.links.push_back(link);
                }
                route.points.push_back(std::move(point));
            }
            out_.routes.push_back(std::move(route));
            return true;
        }
        if (word == "string") {
            if (t.size() != 2 || !t[1].quoted) return fail(line, "expected: string \"<text>\"");
            // Strings fill their slots in text order. This stops one too many before it is written
            // past the last slot; too few are found in finish.
            if (strings_ == LevelFile::kStringCount)
                return fail(line,
                            "a level has exactly " + std::to_string(LevelFile::kStringCount) + " strings");
            out_.strings[size_t(strings_++)] = t[1].text;
            return true;
        }
        if (word == "trailing") {
            // May be repeated, each line adding its bytes behind the earlier ones.
            if (t.size() != 2 || !unhex(t[1].text, out_.trailing))
                return fail(line, "expected: trailing <hex bytes>");
            return true;
        }
        return fail(line, "unknown line \"" + l + "\"");
    }

    // Holds the checks that need the whole text. Their messages name the last line, as no single
    // line is at fault.
    bool finish() {
        const size_t end = lines_.size();
        if (out_.width <= 0) return fail(end - 1, "no \"size\" line");
        if (!haveTiles_) return fail(end - 1, "no \"tiles\" grid");
        if (!haveObjects_) return fail(end - 1, "no \"objects\" grid");
        if (strings_ != LevelFile::kStringCount)
            return fail(end - 1, "a level has exactly " + std::to_string(LevelFile::kStringCount) +
                                     " strings, this has " + std::to_string(strings_));
        // Fails both for "order listed" without a block and for a block under another order, which
        // would be silently ignored.
        if ((order_ == "listed") != haveListed_)
            return fail(end - 1, "a \"cells\" block goes with \"order listed\" and only with it");

        for (int32_t y = 0; y < out_.height; ++y) {
            for (int32_t x = 0; x < out_.width; ++x) {
                const Extra& e = extra(x, y);
                const std::string at = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                // Catches a '?' without a number as well as a number without a '?'. The same test
                // for objects follows, so the cell loop below can read both optionals without
                // checking.
                if ((tiles_[size_t(y)][size_t(x)] == '?') != e.kind.has_value())
                    return fail(
                        end - 1,
                        "a '?' in the tiles grid needs a \"kind\" line, and only a '?' takes one" + at);
                if ((objects_[size_t(y)][size_t(x)] == '?') != e.code.has_value())
                    return fail(
                        end - 1,
                        "a '?' in the objects grid needs a \"code\" line, and only a '?' takes one" + at);
            }
        }

        // Decides the sequence of the cells, which writeBinary keeps. In a 2 by 2 grid, rows start
        // (0, 0), (1, 0) and columns start (0, 0), (0, 1). With "listed", positions not in the
        // block get no cell.
        std::vector<LevelFile::Position> order;
        if (order_ == "listed") {
            order = listed_;
        } else if (order_ == "columns") {
            for (int32_t x = 0; x < out_.width; ++x)
                for (int32_t y = 0; y < out_.height; ++y)
                    order.push_back({x, y});
        } else {
            for (int32_t y = 0; y < out_.height; ++y)
                for (int32_t x = 0; x < out_.width; ++x)
                    order.push_back({x, y});
        }
        for (const LevelFile::Position& p : order) {
            const Extra& e = extra(p.x, p.y);
            LevelFile::Cell cell;
            cell.x = p.x;
            cell.y = p.y;
            int kind = 0;
            int code = 0;
            // The lookup can fail only for '?', since grid refused other unknown characters.
            if (!tileKindOf(tiles_[size_t(p.y)][size_t(p.x)], kind)) kind = *e.kind;
            if (!objectCodeOf(objects_[size_t(p.y)][size_t(p.x)], code)) code = *e.code;
            cell.tileKind = kind;
            cell.objectCode = code;
            cell.unread = e.unread;
            out_.cells.push_back(cell);
        }
        return true;
    }

    LevelFile& out_;
    std::vector<std::string>& errors_;
    std::vector<std::string> lines_;
    // Index of the next unread line, shared by run and block.
    size_t next_ = 0;
    std::vector<std::string> tiles_;
    std::vector<std::string> objects_;
    bool haveTiles_ = false;
    bool haveObjects_ = false;
    std::string order_ = "rows";
    bool haveListed_ = false;
    std::vector<LevelFile::Position> listed_;
    // One entry for each grid position, row by row; empty until the size is read.
    std::vector<Extra> extras_;
    // Strings read so far, which is also the next free slot.
    int strings_ = 0;
};

// Lowest byte first whatever the machine's own order: 258 gives 02 01 00 00. The unsigned copy
// makes shifting negative numbers well defined, so -1 gives four ff bytes.
void putInt32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    out.push_back(uint8_t(u));
    out.push_back(uint8_t(u >> 8));
    out.push_back(uint8_t(u >> 16));
    out.push_back(uint8_t(u >> 24));
}

}  // namespace

char tileChar(int tileKind) {
    return charOf(kTiles, tileKind);
}
char objectChar(int objectCode) {
    return charOf(kObjects, objectCode);
}
bool tileKindOf(char c, int& tileKind) {
    return codeOf(kTiles, c, tileKind);
}
bool objectCodeOf(char c, int& objectCode) {
    return codeOf(kObjects, c, objectCode);
}

// Resets `out` first, so nothing of an earlier level survives, even on failure. Messages are added
// to `errors`, which is not cleared.
bool parseText(const std::string& text, LevelFile& out, std::vector<std::string>& errors) {
    out = LevelFile();
    return Parser(out, errors).run(text);
}

std::string writeText(const LevelFile& level) {
    const size_t w = size_t(level.width);
    const size_t h = size_t(level.height);
    std::string out = "# Tavo level (leveltool text form)\n";
    out += "size " + std::to_string(level.width) + " " + std::to_string(level.height) + " " +
           std::to_string(level.tileSize) + "\n";
    bool leadSet = false;
    for (uint8_t b : level.lead)
        leadSet = leadSet || b != 0;
    if (leadSet) out += "header " + hex(level.lead.data(), level.lead.size()) + "\n";

    // The record order: by rows or by columns when it is one of those, else listed one by one.
    bool rows = level.cells.size() == w * h;
    bool columns = rows;
    // In a grid 3 wide and 2 high, record 4 must be (1, 1) by rows or (2, 0) by columns. With a
    // side of zero the loop does not run, so nothing is divided by zero.
    for (size_t i = 0; i < level.cells.size() && (rows || columns); ++i) {
        const LevelFile::Cell& c = level.cells[i];
        rows = rows && size_t(c.y) == i / w && size_t(c.x) == i % w;
        columns = columns && size_t(c.x) == i / h && size_t(c.y) == i % h;
    }
    // Rows win when both fit, as in a grid one cell wide.
    out += rows ? "order rows\n" : columns ? "order columns\n" : "order listed\n";

    // A position without a record stays '.'. The order is then "listed", so parsing makes no cell
    // for it.
    std::vector<std::string> tiles(h, std::string(w, '.'));
    std::vector<std::string> objects(h, std::string(w, '.'));
    std::string extras;
    for (const LevelFile::Cell& c : level.cells) {
        if (c.x < 0 || c.y < 0 || size_t(c.x) >= w || size_t(c.y) >= h) continue;
        const std::string at = std::to_string(c.x) + " " + std::to_string(c.y) + " ";
        tiles[size_t(c.y)][size_t(c.x)] = tileChar(c.tileKind);
        objects[size_t(c.y)][size_t(c.x)] = objectChar(c.objectCode);
        // Collected apart and added after both grids, because a grid block may hold nothing but
        // its rows.
        if (tileChar(c.tileKind) == '?') extras += "kind " + at + std::to_string(c.tileKind) + "\n";
        if (objectChar(c.objectCode) == '?') extras += "code " + at + std::to_string(c.objectCode) + "\n";
        if (c.unread[0] != 0 || c.unread[1] != 0 || c.unread[2] != 0)
            extras += "unread " + at + std::to_string(c.unread[0]) + " " + std::to_string(c.unread[1]) + " " +
                      std::to_string(c.unread[2]) + "\n";
    }
    out += "tiles\n";
    for (const std::string& row : tiles)
        out += row + "\n";
    out += "end\nobjects\n";
    for (const std::string& row : objects)
        out += row + "\n";
    out += "end\n" + extras;
    if (!rows && !columns) {
        out += "cells\n";
        for (const LevelFile::Cell& c : level.cells)
            out += std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
        out += "end\n";
    }

    for (const LevelFile::Route& route : level.routes) {
        // Zero bytes at the end are padding of the fixed array and are dropped. A zero further in
        // stays and is written as \x00.
        size_t n = route.name.size();
        while (n > 0 && route.name[n - 1] == 0)
            --n;
        out += "route " + quote(route.name.data(), n) + "\n";
        for (const LevelFile::Point& p : route.points) {
            out += "  point " + std::to_string(p.at.x) + " " + std::to_string(p.at.y);
            for (const LevelFile::Position& l : p.links)
                out += " link " + std::to_string(l.x) + " " + std::to_string(l.y);
            out += "\n";
        }
        out += "end\n";
    }
    for (const std::string& s : level.strings)
        out += "string " + quote(reinterpret_cast<const uint8_t*>(s.data()), s.size()) + "\n";
    // Split to keep lines short: 70 bytes give lines of 32, 32 and 6 bytes, and no bytes give no
    // line.
    for (size_t i = 0; i < level.trailing.size(); i += 32)
        out += "trailing " + hex(level.trailing.data() + i, std::min<size_t>(32, level.trailing.size() - i)) +
               "\n";
    return out;
}

// Nothing in the output names its fields, so the order of these writes is the format: a field
// moved or added here shifts all that follows.
std::vector<uint8_t> writeBinary(const LevelFile& level) {
    std::vector<uint8_t> out(level.lead.begin(), level.lead.end());
    putInt32(out, level.width);
    putInt32(out, level.height);
    putInt32(out, level.tileSize);
    putInt32(out, int32_t(level.cells.size()));
    // A cell takes seven numbers, 28 bytes, with the three unread values between tile kind and
    // object code.
    for (const LevelFile::Cell& c : level.cells) {
        putInt32(out, c.x);
        putInt32(out, c.y);
        putInt32(out, c.tileKind);
        for (int32_t u : c.unread)
            putInt32(out, u);
        putInt32(out, c.objectCode);
    }
    putInt32(out, int32_t(level.routes.size()));
    for (const LevelFile::Route& route : level.routes) {
        // The whole array goes out, padding included, so the name needs no length.
        out.insert(out.end(), route.name.begin(), route.name.end());
        putInt32(out, int32_t(route.points.size()));
        for (const LevelFile::Point& p : route.points) {
            putInt32(out, p.at.x);
            putInt32(out, p.at.y);
            putInt32(out, int32_t(p.links.size()));
            for (const LevelFile::Position& l : p.links) {
                putInt32(out, l.x);
                putInt32(out, l.y);
            }
        }
    }
    // Each string has its byte length in front, but their count is not written.
    for (const std::string& s : level.strings) {
        putInt32(out, int32_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    // No length precedes these bytes; they simply run to the end.
    out.insert(out.end(), level.trailing.begin(), level.trailing.end());
    return out;
}

}  // namespace leveltool
