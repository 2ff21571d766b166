/*
 * Turns script text into a checked list of events in time order, hands those events out as the
 * run's clock advances, and writes single events back as lines of the same form. load fetches the
 * file's text and passes it to read, which fills events and rewinds the cursor next_; take then
 * moves that cursor forward and leaves the list as it is. header and format are the writing side,
 * and share the header text and the phase words with read, so a change to either must be made on
 * both sides.
 */
#include "player/TouchScript.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/FileRead.h"

namespace player {

namespace {

bool phaseOf(const std::string& word, TouchPhase& out) {
    if (word == "down") {
        out = TouchPhase::Down;
    } else if (word == "move") {
        out = TouchPhase::Move;
    } else if (word == "up") {
        out = TouchPhase::Up;
    } else if (word == "tap") {
        out = TouchPhase::Tap;
    } else if (word == "night") {
        out = TouchPhase::Night;
    } else {
        return false;
    }
    return true;
}

// A finite number that fills the whole word.
bool numberOf(const std::string& word, double& out) {
    // strtod consumes nothing of an empty word, so the end test below would hold and the word
    // would count as 0.
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // Trailing characters, as in "1.5x", leave end short of the word's end; "inf", "nan" and an
    // overflowing "1e999" fail the finite test.
    return end == word.c_str() + word.size() && std::isfinite(out);
}

}  // namespace

namespace {
// An array and not a pointer, because read takes the prefix length from sizeof, less the closing
// zero.
constexpr char kHeader[] = "# touches of a tavo_player run, seed ";
}  // namespace

std::string TouchScript::header(uint32_t seed) {
    return kHeader + std::to_string(seed);
}

bool TouchScript::read(std::istream& in, std::string& error) {
    events.clear();
    next_ = 0;
    hasSeed = false;
    std::string line;
    int number = 0;
    bool fingerDown = false;
    while (std::getline(in, line)) {
        ++number;
        // Must come before the cut at '#', which would erase the header as a comment. A malformed
        // seed is no error: hasSeed just stays false.
        if (number == 1 && line.rfind(kHeader, 0) == 0) {
            double value = 0;
            const std::string text = line.substr(sizeof kHeader - 1);
            // The range is tested before the cast, since converting a double outside the range of
            // uint32_t is undefined.
            if (numberOf(text, value) && value >= 0 && value <= 4294967295.0 && value == std::floor(value)) {
                hasSeed = true;
                seed = static_cast<uint32_t>(value);
            }
        }
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty()) continue;
        // Drops the events read so far, so that a failed read never leaves half a script.
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            events.clear();
            return false;
        };
        TouchEvent event;
        const bool night = fields.size() == 2 && fields[1] == "night";
        if (fields.size() != 4 && !night)
            return fail("expected <seconds> down|move|up|tap <x> <y>, or <seconds> night");
        double x = 0;
        double y = 0;
        if (!numberOf(fields[0], event.time) || event.time < 0) return fail("bad time \"" + fields[0] + "\"");
        if (!phaseOf(fields[1], event.phase)) return fail("unknown phase \"" + fields[1] + "\"");
        // Equal times pass and keep their line order. take and endTime rely on this order.
        if (!events.empty() && event.time < events.back().time) return fail("time goes back");
        if (night) {
            if (fingerDown) return fail("night while the finger is down");
            events.push_back(event);
            continue;
        }
        // Reached by a night with four fields, such as "5 night 1 2", which passes the field count
        // above.
        if (event.phase == TouchPhase::Night) return fail("a night takes no point");
        if (!numberOf(fields[2], x) || !numberOf(fields[3], y)) return fail("bad point");
        // The engine tracks one finger here: a second down or a stray move or up is a script fault.
        if (event.phase == TouchPhase::Down || event.phase == TouchPhase::Tap) {
            if (fingerDown) return fail(std::string(fields[1]) + " while the finger is down");
            // A tap leaves the finger up, so another tap or a down may follow it directly.
            fingerDown = event.phase == TouchPhase::Down;
        } else if (!fingerDown) {
            return fail(std::string(fields[1]) + " without a finger down");
        } else if (event.phase == TouchPhase::Up) {
            fingerDown = false;
        }
        event.point = eng::Vec2(static_cast<float>(x), static_cast<float>(y));
        events.push_back(event);
    }
    return true;
}

bool TouchScript::load(const std::string& path, std::string& error) {
    events.clear();
    std::string text;
    std::string why;
    if (!eng::readRegularFile(path, kMaxFileBytes, "a touch script", text, why)) {
        // Compared word for word with the reader's messages; any other wording falls through to
        // the general form.
        if (why == "no such file")
            error = path + ": cannot read the script (no such file)";
        else if (why == "is a directory, not a file")
            error = path + ": is a directory, not a script";
        else
            error = path + ": " + why;
        return false;
    }
    std::istringstream in(text);
    text.clear();
    if (!read(in, error)) {
        error = path + ": " + error;
        return false;
    }
    // read accepts a text of nothing but comments; only load refuses it.
    if (events.empty()) {
        error = path + ": the script is empty: it holds no touch";
        return false;
    }
    return true;
}

// Stops at the first event not yet due. With the slack, a clock at 0.74999999 still releases an
// event at 0.75, while one at 0.749999 does not.
std::vector<TouchEvent> TouchScript::take(double now) {
    std::vector<TouchEvent> due;
    // Recorded times are whole microseconds written with six decimals; the slack keeps them in their frame.
    while (next_ < events.size() && events[next_].time <= now + 1e-7)
        due.push_back(events[next_++]);
    return due;
}

const char* TouchScript::phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Down:
            return "down";
        case TouchPhase::Move:
            return "move";
        case TouchPhase::Up:
            return "up";
        case TouchPhase::Night:
            return "night";
        case TouchPhase::Tap:
            break;
    }
    return "tap";
}

std::string TouchScript::format(const TouchEvent& event) {
    char line[96];
    if (event.phase == TouchPhase::Night) {
        std::snprintf(line, sizeof line, "%.6f night", event.time);
        return line;
    }
    // Nine significant digits are enough for a float to read back as the same value.
    std::snprintf(line, sizeof line, "%.6f %s %.9g %.9g", event.time, phaseName(event.phase), event.point.x,
                  event.point.y);
    return line;
}

}  // namespace player
