// Engine fixture: reset, frames and touches.
#include "EngineFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/UserDefault.h"
#include "engine/View.h"

// The order matters: the director goes first, then the three caches. The pool is drained after
// each of these steps, so objects that either one leaves autoreleased are gone before audio, the
// store and the device are reset.
void EngineFixture::resetEngine() {
    eng::Director::resetInstance();
    eng::PoolManager::drain();
    eng::AnimationCache::destroyInstance();
    eng::SpriteFrameCache::resetInstance();
    eng::TextureCache::resetInstance();
    eng::PoolManager::drain();
    eng::Audio::resetInstance();
    eng::UserDefault::close();
    eng::FileUtils::resetInstance();
    eng::Application::resetDevice();
    eng::resetPlatform();
}

// Begins with its own reset, so a test does not depend on how an earlier one ended. The clock, the
// random source and the store are then replaced before the director and view are built on top of
// them.
void EngineFixture::SetUp() {
    resetEngine();
    // The sink holds its own reference to the shared line list rather than the fixture, so the
    // list outlives any late log call.
    auto log = _log;
    eng::setLogSink([log](const std::string& line) { log->push_back(line); });
    _clock = std::make_shared<eng::FixedClock>();
    eng::setClock(_clock);
    // The fixed seed gives each test the same random sequence from its start.
    eng::setRandom(std::make_shared<eng::SeededRandom>(1));

    // mkdtemp writes the chosen name into this array, so it cannot be a string literal. On failure
    // _tempDir stays empty, the writable path is left alone and TearDown has nothing to remove.
    char pattern[] = "/tmp/tavo-test-XXXXXX";
    if (char* dir = mkdtemp(pattern)) _tempDir = std::string(dir) + "/";
    if (!_tempDir.empty()) eng::FileUtils::getInstance()->setWritablePath(_tempDir);
    eng::UserDefault::openInMemory();

    eng::Director* director = eng::Director::getInstance();
    eng::View* view = eng::View::create("tests");
    view->setFrameSize(960.f, 640.f);
    view->setDesignResolutionSize(960.f, 640.f, eng::ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0 / 60.0);
    eng::PoolManager::drain();
    _frames = 0;
}

void EngineFixture::TearDown() {
    // The engine is reset while the log sink and the temporary directory still exist, so closing
    // the store comes before its folder is deleted.
    resetEngine();
    eng::setLogSink(nullptr);
    _clock.reset();
    if (!_tempDir.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(_tempDir, ignored);
    }
}

void EngineFixture::step(int frames, float dt) {
    const int64_t micros = eng::toMicros(dt);
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the director, so code run in the frame reads the time at the
        // frame's end. Both get the same whole microseconds and cannot drift apart.
        if (_clock) _clock->advanceMicros(micros);
        eng::Director::getInstance()->stepMicros(micros);
        ++_frames;
    }
}

void EngineFixture::stepSeconds(double seconds) {
    const int64_t total = eng::toMicros(seconds);
    if (total <= 0) return;
    // Division rounded up: 0.5 s gives (500000 + 16666) / 16667 = 30 frames, and 0.02 s gives
    // 36666 / 16667 = 2.
    const int64_t frames = (total + kFrameMicros - 1) / kFrameMicros;
    step(static_cast<int>(frames));
}

eng::Scene* EngineFixture::runScene(eng::Scene* scene) {
    if (!scene) scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    return scene;
}

void EngineFixture::setFrameSize(float width, float height) {
    eng::View* view = eng::Director::getInstance()->getOpenGLView();
    if (view) view->setFrameSize(width, height);
}

void EngineFixture::touchBegin(const eng::Vec2& point, int id) {
    eng::Director::getInstance()->injectTouchBegan(id, point);
}
void EngineFixture::touchMove(const eng::Vec2& point, int id) {
    eng::Director::getInstance()->injectTouchMoved(id, point);
}
void EngineFixture::touchEnd(const eng::Vec2& point, int id) {
    eng::Director::getInstance()->injectTouchEnded(id, point);
}
void EngineFixture::touchCancel(const eng::Vec2& point, int id) {
    eng::Director::getInstance()->injectTouchCancelled(id, point);
}

void EngineFixture::tap(const eng::Vec2& point, int id) {
    touchBegin(point, id);
    touchEnd(point, id);
}

// The last point gets both a move and the end, with the frames stepped between them: three points
// at 2 frames each step 4 frames. A single point is a plain tap, and framesPerPoint 0 sends the
// whole drag without a frame.
void EngineFixture::drag(const std::vector<eng::Vec2>& points, int framesPerPoint, int id) {
    if (points.empty()) return;
    touchBegin(points.front(), id);
    for (std::size_t i = 1; i < points.size(); ++i) {
        touchMove(points[i], id);
        if (framesPerPoint > 0) step(framesPerPoint);
    }
    touchEnd(points.back(), id);
}

void EngineFixture::tapMenuItem(const eng::MenuItem* item, int id) {
    if (!item) {
        // Marks the test as failed but does not stop it; the caller carries on without a tap.
        ADD_FAILURE() << "tapMenuItem: null item";
        return;
    }
    const eng::Size size = item->getContentSize();
    // The centre is taken in the item's own space and then converted, so the position and scale of
    // its parents count.
    tap(item->convertToWorldSpace(eng::Vec2{size.width / 2, size.height / 2}), id);
}

std::string EngineFixture::dumpTree(const eng::Node* root) const {
    if (!root) root = eng::Director::getInstance()->getRunningScene();
    return eng::dumpTree(root);
}

bool EngineFixture::logContains(const std::string& text) const {
    for (const std::string& line : *_log) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> EngineFixture::events(const std::string& name) const {
    // The closing " {" makes the match exact: asking for "level" does not also return "level_up".
    const std::string head = "activity: sendFlurryMap " + name + " {";
    std::vector<std::string> found;
    for (const std::string& line : logLines()) {
        if (line.compare(0, head.size(), head) != 0) continue;
        // The last "} dropped" is searched for, so a brace inside a value does not cut the text
        // short. A line without that ending gives everything after the head.
        const size_t end = line.rfind("} dropped");
        found.push_back(
            line.substr(head.size(), end == std::string::npos ? std::string::npos : end - head.size()));
    }
    return found;
}

int EngineFixture::audioCalls(const std::string& op, const std::string& file) {
    int count = 0;
    for (const eng::AudioCall& call : eng::Audio::getInstance()->calls())
        count += call.op == op && call.file == file;
    return count;
}
