// The two seams to the device that would make runs differ: the wall clock and the random source.
// Game code reads time and draws random numbers only through these, so tests can install fixed ones.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace eng {

struct WallTime {
    int64_t seconds = 0;  // since the Unix epoch
    int32_t micros = 0;   // 0..999999
};

// The default clock is the real one: the only place the game may read it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual WallTime now() const;
    // Broken-down local time of `t` (seconds since the epoch).
    virtual std::tm localTime(std::time_t t) const;

    std::time_t seconds() const { return static_cast<std::time_t>(now().seconds); }
    int64_t millis() const;
    std::tm localNow() const { return localTime(seconds()); }
};

// A clock that moves only when told to. Its local time is UTC, so it does not depend on the machine.
class FixedClock : public Clock {
  public:
    // Default start: 2024-01-01 12:00:00 UTC.
    explicit FixedClock(int64_t seconds = 1704110400, int32_t micros = 0);
    WallTime now() const override { return now_; }
    std::tm localTime(std::time_t t) const override;

    void set(int64_t seconds, int32_t micros = 0);
    void advance(double seconds);
    void advanceMicros(int64_t micros);

  private:
    WallTime now_;
};

// Installs the clock (shared with the caller, who may keep advancing it); nullptr restores the real one.
void setClock(std::shared_ptr<Clock> clock);
const Clock& clock();

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0;
};

// The default source: std::mt19937 with the given seed.
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(uint32_t seed) : engine_(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(engine_()); }

  private:
    std::mt19937 engine_;
};

// Returns the given values in order and then starts over; an empty script always gives 0.
class ScriptedRandom : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<uint32_t> values) : values_(std::move(values)) {}
    uint32_t next() override;
    size_t drawn() const { return drawn_; }

  private:
    std::vector<uint32_t> values_;
    size_t drawn_ = 0;
};

// Installs the random source; nullptr restores a default one seeded from the device.
void setRandom(std::shared_ptr<RandomSource> source);
RandomSource& randomSource();

// The next draw as an int in [0, RAND_MAX] (the low 31 bits), the way the C library's rand() answers.
int random();
// The next draw as a float in [0, 1).
float random01();

// Restores the real clock and a default random source (engine reset between tests).
void resetPlatform();

}  // namespace eng
