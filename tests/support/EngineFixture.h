// The test fixture for everything that runs on the engine: a clean engine per test (fresh director,
// caches, audio records, in-memory saved-game store, fixed clock and random source, captured log) and
// helpers that drive it the way the host does: fixed-time frames and injected touches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Platform.h"

namespace eng {
class MenuItem;
class Node;
class Scene;
}  // namespace eng

class EngineFixture : public ::testing::Test {
  protected:
    // One frame of 1/60 s, in the engine's microseconds.
    static constexpr int64_t kFrameMicros = 16667;

    void SetUp() override;
    void TearDown() override;

    // Drops every engine singleton and restores the device seams; safe to call at any time.
    static void resetEngine();

    // Steps `frames` frames of `dt` seconds; the fixed clock advances with them.
    void step(int frames = 1, float dt = 1.f / 60.f);
    // As many 1/60 s frames as it takes for `seconds` to have passed (0.5 s -> 30 frames).
    void stepSeconds(double seconds);
    // Frames stepped through this fixture since SetUp.
    int framesStepped() const { return _frames; }

    // Runs `scene` (a new empty scene when nullptr) as the first scene and returns it.
    eng::Scene* runScene(eng::Scene* scene = nullptr);
    // A different window, e.g. 1136 x 640; the design resolution stays 960 x 640 fixed height.
    void setFrameSize(float width, float height);

    // Touches in design points, delivered at once (no frame is stepped).
    void touchBegin(const eng::Vec2& point, int id = 0);
    void touchMove(const eng::Vec2& point, int id = 0);
    void touchEnd(const eng::Vec2& point, int id = 0);
    void touchCancel(const eng::Vec2& point, int id = 0);
    void tap(const eng::Vec2& point, int id = 0);
    // Begins at the first point, moves through the others and ends at the last, stepping
    // `framesPerPoint` frames after each move.
    void drag(const std::vector<eng::Vec2>& points, int framesPerPoint = 1, int id = 0);
    // Taps the centre of the item's content in world space.
    void tapMenuItem(const eng::MenuItem* item, int id = 0);

    // The scene tree as text (the running scene when `root` is nullptr; "" when there is none).
    std::string dumpTree(const eng::Node* root = nullptr) const;

    const std::vector<std::string>& logLines() const { return *_log; }
    // True when some captured line contains `text`.
    bool logContains(const std::string& text) const;
    void clearLog() { _log->clear(); }
    // The parameters of every analytics event of that name that the activity stand-in has logged so far, as
    // "key=value, ..." texts.
    std::vector<std::string> events(const std::string& name) const;
    // How often the audio engine was asked for `op` with `file` ("playEffect", "playBackgroundMusic").
    static int audioCalls(const std::string& op, const std::string& file);

    eng::FixedClock& fixedClock() { return *_clock; }
    // Per-test directory used as the writable path (removed in TearDown).
    const std::string& tempDir() const { return _tempDir; }

  private:
    std::shared_ptr<std::vector<std::string>> _log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<eng::FixedClock> _clock;
    std::string _tempDir;
    int _frames = 0;
};
