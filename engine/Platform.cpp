/*
 * Keeps one process-wide clock and one process-wide random source, each in a function-local static
 * built on first use and replaceable at run time. Readers get references to whatever the slots
 * hold at that moment, so a reference must not be kept across setClock, setRandom or
 * resetPlatform. The number helpers share the installed source, and each call moves its sequence
 * on by one draw.
 */
#include "engine/Platform.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace eng {
namespace {

// Set from the engine thread (tests, host start-up) only; read from anywhere.
std::shared_ptr<Clock>& clockSlot() {
    static std::shared_ptr<Clock> c = std::make_shared<Clock>();
    return c;
}

std::shared_ptr<RandomSource> makeDefaultRandom() {
    std::random_device device;
    return std::make_shared<SeededRandom>(device());
}

std::shared_ptr<RandomSource>& randomSlot() {
    static std::shared_ptr<RandomSource> r = makeDefaultRandom();
    return r;
}

}  // namespace

WallTime Clock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    WallTime t;
    t.seconds = us / 1000000;
    t.micros = static_cast<int32_t>(us % 1000000);
    // A remainder takes the sign of the dividend, so times before the epoch borrow a second: -1 us
    // splits into 0 s and -1 us, then becomes -1 s and 999999 us.
    if (t.micros < 0) {
        t.micros += 1000000;
        t.seconds -= 1;
    }
    return t;
}

std::tm Clock::localTime(std::time_t t) const {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

int64_t Clock::millis() const {
    const WallTime t = now();
    return t.seconds * 1000 + t.micros / 1000;
}

FixedClock::FixedClock(int64_t seconds, int32_t micros) {
    set(seconds, micros);
}

std::tm FixedClock::localTime(std::time_t t) const {
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

void FixedClock::set(int64_t seconds, int32_t micros) {
    now_.seconds = seconds;
    // Starting from zero lets advanceMicros do the carrying, so set(5, 1500000) ends at 6 s and
    // 500000 us.
    now_.micros = 0;
    advanceMicros(micros);
}

void FixedClock::advance(double seconds) {
    advanceMicros(std::llround(seconds * 1e6));
}

void FixedClock::advanceMicros(int64_t micros) {
    int64_t total = static_cast<int64_t>(now_.micros) + micros;
    int64_t carry = total / 1000000;
    total %= 1000000;
    // Moving back needs a borrow: 200000 us advanced by -500000 gives -300000, which becomes
    // 700000 with a carry of -1.
    if (total < 0) {
        total += 1000000;
        carry -= 1;
    }
    now_.seconds += carry;
    now_.micros = static_cast<int32_t>(total);
}

void setClock(std::shared_ptr<Clock> c) {
    clockSlot() = c ? std::move(c) : std::make_shared<Clock>();
}

const Clock& clock() {
    return *clockSlot();
}

uint32_t ScriptedRandom::next() {
    if (values_.empty()) return 0;
    return values_[drawn_++ % values_.size()];
}

void setRandom(std::shared_ptr<RandomSource> source) {
    randomSlot() = source ? std::move(source) : makeDefaultRandom();
}

RandomSource& randomSource() {
    return *randomSlot();
}

static_assert(RAND_MAX == 0x7fffffff, "random() answers 31 bits, like rand() here");

int random() {
    // Clearing the top bit keeps the cast from giving a negative number.
    return static_cast<int>(randomSource().next() & 0x7fffffffu);
}

float random01() {
    // 24 bits fit a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(randomSource().next() >> 8) / 16777216.0f;
}

void resetPlatform() {
    setClock(nullptr);
    setRandom(nullptr);
}

}  // namespace eng
