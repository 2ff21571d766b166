#include "player/PlayerLoop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Geometry.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "fight/FightScene.h"
#include "level/GameScene.h"
#include "level/LevelErrorLayer.h"
#include "player/AutoPlayer.h"
#include "player/LevelTracker.h"
#include "player/ProgressBar.h"
#include "player/SceneProbe.h"
#include "player/TouchInput.h"
#include "player/TouchScript.h"
#include "services/GameApplication.h"
#include "services/Utils.h"
#include "store/ShopScene.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// How long a won level's end panel may take to answer before the run goes on without it.
constexpr double kEndPanelSeconds = 10.0;
// How long a give-up through the pause panel may take before the level is left the short way.
constexpr double kGiveUpSeconds = 15.0;
// A level that shows no change at all for this long (a panel whose buttons never answer, a fight that
// never ends) is left: the try counts as failed.
constexpr double kWatchdogSeconds = 90.0;
// How long a fight may run before the run gives its level up.
constexpr double kFightSeconds = 240.0;
// After the last scripted touch, how long the level may still take to end.
constexpr double kScriptGraceSeconds = 30.0;
constexpr float kLevelTransitionSeconds = 0.5f;

// Loads every atlas of the asset directories that nothing has loaded yet. The splash screen does this on
// a device; until the game's own splash does, the run does it, or every sprite would be empty.
void loadAtlases() {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (const std::string& dir : eng::FileUtils::getInstance()->getSearchPaths()) {
        std::error_code error;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            if (entry.path().extension() == ".plist") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (!cache->isSpriteFramesWithFileLoaded(name)) cache->addSpriteFramesWithFile(name);
    }
}

bool followsInWorld(const LevelRef& from, const LevelRef& to) {
    return from.world == to.world && to.level == from.level + 1;
}

}  // namespace

struct PlayerLoop::Run {
    explicit Run(const PlayerOptions& options)
        : input([this] { return now; }),
          player(input, options.attempts),
          progress(options.progress == ProgressMode::On ||
                       (options.progress == ProgressMode::Auto && isatty(STDERR_FILENO) != 0),
                   stderr) {}

    std::shared_ptr<eng::FixedClock> clock = std::make_shared<eng::FixedClock>();
    double now = 0;  // seconds of game time since the start of the run
    TouchInput input;
    AutoPlayer player;
    LevelTracker tracker;
    TouchScript script;
    bool scripted = false;
    std::ofstream record;
    ProgressBar progress;
    size_t printed = 0;      // reports printed so far
    size_t next = 0;         // the next level of the selection to play
    size_t seenRecords = 0;  // records the tracker had last frame
    double wonAt = -1;
    double givingUpSince = -1;
    double fightSince = -1;
    int levelSerial = 0;
    double lastActivity = 0;
    int activityMark = -1;
    eng::Vec2 activityPoint;
    std::string stopReason;
    std::unique_ptr<GameApplication> app;  // the entry hook's object: lives as long as the run
};

PlayerLoop::PlayerLoop(PlayerOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

PlayerLoop::~PlayerLoop() {
    eng::setLogSink(nullptr);
}

const std::vector<LevelReport>& PlayerLoop::reports() const {
    static const std::vector<LevelReport> none;
    return run_ ? run_->tracker.reports() : none;
}

void PlayerLoop::startLevel(const LevelRef& level) {
    Utils::sharedUtils()->setLevel(level.worldIndex(), level.levelIndex());
    eng::Director::getInstance()->pushScene(
        eng::TransitionMoveInR::create(kLevelTransitionSeconds, GameScene::scene()));
    run_->wonAt = -1;
    run_->givingUpSince = -1;
    run_->lastActivity = run_->now;
}

bool PlayerLoop::screenSettled() const {
    eng::Director* director = eng::Director::getInstance();
    return !director->isInTransition() && !director->hasPendingSceneChange() &&
           runningLayer<GameScene>() == nullptr && runningLayer<ShopScene>() == nullptr &&
           runningLayer<LevelErrorLayer>() == nullptr;
}

void PlayerLoop::printReports(bool all) {
    Run& r = *run_;
    const std::vector<LevelReport>& reports = r.tracker.reports();
    const size_t closed = all || r.tracker.open() == nullptr ? reports.size() : reports.size() - 1;
    for (; r.printed < closed; ++r.printed) {
        r.progress.clear();
        out_ << formatLevelLine(reports[r.printed]) << "\n";
        out_.flush();
    }
}

void PlayerLoop::noteActivity() {
    Run& r = *run_;
    const GameScene* level = r.tracker.level();
    const LevelReport* open = r.tracker.open();
    if (level == nullptr || open == nullptr || level->hero == nullptr) {
        r.lastActivity = r.now;
        return;
    }
    const int mark = open->keys + open->gems + 100 * r.tracker.failures() + (r.tracker.won() ? 10000 : 0);
    const eng::Vec2 at = level->hero->getPosition();
    const float tile = level->tiledMap != nullptr ? static_cast<float>(level->tiledMap->tileSize) : 32.f;
    if (mark != r.activityMark || at.distance(r.activityPoint) > tile) {
        r.activityMark = mark;
        r.activityPoint = at;
        r.lastActivity = r.now;
    }
}

bool PlayerLoop::scriptFrame() {
    Run& r = *run_;
    for (const TouchEvent& event : r.script.take(r.now))
        r.input.inject(event);
    if (!r.script.finished()) return false;
    const GameScene* level = r.tracker.level();
    const bool ended =
        r.tracker.open() == nullptr || (r.tracker.won() && level != nullptr && level->endPanelReady);
    if (ended || r.now > r.script.endTime() + kScriptGraceSeconds) {
        r.stopReason = "end of the script";
        return true;
    }
    return false;
}

bool PlayerLoop::playerFrame() {
    Run& r = *run_;
    eng::Director* director = eng::Director::getInstance();
    const std::vector<LevelRef>& levels = options_.levels;
    LevelReport* open = r.tracker.open();
    const GameScene* level = r.tracker.level();

    // The level's scene went away without a win: try it again, or count it lost.
    if (open != nullptr && !r.tracker.won() && level == nullptr && screenSettled()) {
        if (r.tracker.failures() < options_.attempts && r.tracker.failures() > 0) {
            startLevel(open->level);
        } else {
            r.tracker.close(LevelResult::Lost,
                            r.tracker.failures() > 0 ? "out of attempts: " + open->note : "left");
            open = nullptr;
        }
    }
    const bool more = r.next < levels.size();
    if (open != nullptr && r.tracker.won()) {
        const bool ready = level != nullptr && level->endPanelReady;
        if (!more && (ready || r.now - r.wonAt > kEndPanelSeconds)) {
            r.stopReason = "every level played";
            return true;
        }
        // An end panel whose buttons never answer: go on without it, as the map would.
        if (more && level != nullptr && r.now - r.wonAt > kEndPanelSeconds) {
            open->note = "the end panel's buttons did not answer: left without them";
            r.tracker.close(LevelResult::Won, "");
            open = nullptr;
            director->popScene();
            r.wonAt = -1;
            return false;
        }
    }
    if (open == nullptr && screenSettled()) {
        if (!more) {
            r.stopReason = "every level played";
            return true;
        }
        startLevel(levels[r.next]);
        return false;
    }
    // A fight ends by its clock at the latest (two minutes, with hints and events on top); one that has had
    // far longer without ending leaves the level unplayable.
    if (runningLayer<FightScene>() != nullptr) {
        if (r.fightSince < 0) r.fightSince = r.now;
        if (open != nullptr && r.now - r.fightSince > kFightSeconds) {
            r.tracker.close(LevelResult::NotPlayable, "the reaper fight did not end within " +
                                                          std::to_string(static_cast<int>(kFightSeconds)) +
                                                          " s");
            director->popScene();  // the fight, then the level below it
            director->popScene();
            r.fightSince = -1;
            return false;
        }
        r.lastActivity = r.now;  // a fight in play is no standstill of its level
        r.player.frame(r.now, r.tracker.failures(), FollowUp::Stay);
        return false;
    }
    r.fightSince = -1;
    // A give-up that the pause panel does not carry out: leave the level the short way.
    if (r.givingUpSince >= 0 && level != nullptr && r.now - r.givingUpSince > kGiveUpSeconds) {
        if (open != nullptr) open->note += " (the pause panel did not take the player out)";
        director->popScene();
        r.givingUpSince = -1;
        return false;
    }
    // Nothing has changed for far too long: leave the level the short way; the try counts as failed.
    if (open != nullptr && level != nullptr && !r.tracker.won() &&
        r.now - r.lastActivity > kWatchdogSeconds) {
        r.tracker.countGiveUp("stuck: the level showed no change for " +
                              std::to_string(static_cast<int>(kWatchdogSeconds)) + " s");
        director->popScene();
        r.lastActivity = r.now;
        return false;
    }
    FollowUp followUp = FollowUp::Stay;
    if (open != nullptr && more)
        followUp = followsInWorld(open->level, levels[r.next]) ? FollowUp::Next : FollowUp::Leave;
    r.player.frame(r.now, r.tracker.failures(), followUp);
    return false;
}

int PlayerLoop::run() {
    run_ = std::make_unique<Run>(options_);
    Run& r = *run_;
    frames_ = 0;

    // A replay plays with the seed it was recorded with, unless one is named.
    uint32_t seed = options_.seed;
    if (!options_.scriptPath.empty()) {
        std::string error;
        if (!r.script.load(options_.scriptPath, error)) {
            err_ << "tavo_player: " << error << "\n";
            return 2;
        }
        r.scripted = true;
        if (r.script.hasSeed && !options_.seedGiven) seed = r.script.seed;
        if (r.script.hasSeed && options_.seedGiven && options_.seed != r.script.seed)
            err_ << "tavo_player: playing with seed " << options_.seed
                 << "; the script was recorded with seed " << r.script.seed
                 << ", so the run may differ from the recording\n";
    }
    if (!options_.recordPath.empty()) {
        r.record.open(options_.recordPath);
        if (!r.record) {
            err_ << "tavo_player: cannot write " << options_.recordPath << "\n";
            return 2;
        }
        r.record << TouchScript::header(seed) << "\n";
        r.input.setListener(
            [&r](const TouchEvent& event) { r.record << TouchScript::format(event) << "\n"; });
    }

    // The seams of a device, made repeatable: the game's clock moves with the frames, the saved game
    // starts empty every run, and the random source has the chosen seed.
    if (!options_.assetDir.empty()) eng::FileUtils::getInstance()->setSearchPaths({options_.assetDir});
    eng::UserDefault::openInMemory();
    eng::setClock(r.clock);
    eng::setRandom(std::make_shared<eng::SeededRandom>(seed));
    const bool showLog = options_.showLog;
    std::ostream& err = err_;
    eng::setLogSink(
        [&r, showLog, &err](const std::string& line) {
            r.tracker.noteLog(line);
            if (!showLog) return;
            r.progress.clear();
            err << line << "\n";
        },
        showLog ? eng::LogFilter() : eng::LogFilter(&LevelTracker::wantsLog));
    r.player.setGiveUpListener([&r](const std::string& why) {
        r.tracker.countGiveUp(why);
        r.givingUpSince = r.now;
    });

    // The entry hook's work on a device: one application object, which starts the game.
    r.app = std::make_unique<GameApplication>();
    if (r.app->run() != 0) {
        err_ << "tavo_player: launching failed\n";
        return 1;
    }
    loadAtlases();

    eng::Director* director = eng::Director::getInstance();
    const int64_t frameMicros = eng::toMicros(director->getAnimationInterval());
    const auto started = std::chrono::steady_clock::now();
    const std::vector<LevelRef>& levels = options_.levels;
    if (r.scripted && !levels.empty()) {
        startLevel(levels.front());
        r.next = 1;
    }

    while (true) {
        if (director->isEnded()) {
            r.stopReason = "the game ended";
            break;
        }
        if (options_.frameLimit > 0 && frames_ >= options_.frameLimit) {
            r.stopReason = "frame limit";
            break;
        }
        r.tracker.observe();
        // A level reached through the end panel's next button is the next one of the selection.
        if (r.tracker.reports().size() > r.seenRecords) {
            r.seenRecords = r.tracker.reports().size();
            if (r.next < levels.size() && r.tracker.reports().back().level == levels[r.next]) ++r.next;
        }
        if (r.tracker.levelSerial() != r.levelSerial) {
            // A new level scene, by the loop or by the game's next-level button.
            r.levelSerial = r.tracker.levelSerial();
            r.player.levelStarted();
            r.wonAt = -1;
            r.givingUpSince = -1;
        }
        noteActivity();
        if (r.tracker.won() && r.wonAt < 0) r.wonAt = r.now;
        const bool done = r.scripted ? scriptFrame() : playerFrame();
        printReports(false);
        if (done) break;

        director->stepMicros(frameMicros);
        r.clock->advanceMicros(frameMicros);
        ++frames_;
        r.now = static_cast<double>(frames_ * frameMicros) / 1e6;
        if (options_.realTime)
            std::this_thread::sleep_until(started + std::chrono::microseconds(frames_ * frameMicros));
        if (frames_ % 30 == 0) {
            const LevelReport* current = r.tracker.open();
            r.progress.update(static_cast<int>(r.printed),
                              static_cast<int>(std::max(levels.size(), r.printed + 1)),
                              current != nullptr ? current->level.name() : "",
                              current != nullptr ? current->attempts : 0, r.now);
        }
    }

    if (r.tracker.open() != nullptr) r.tracker.close(LevelResult::Unfinished, r.stopReason);
    printReports(true);
    r.progress.clear();
    out_ << formatSummary(r.tracker.reports(), frames_, r.now) << "\n";
    if (options_.dumpTree) {
        if (eng::Scene* scene = director->getRunningScene()) {
            if (options_.dumpAll) {
                out_ << eng::dumpTree(scene);
            } else {
                int leftOut = 0;
                out_ << eng::dumpVisibleTree(scene, leftOut);
                if (leftOut > 0)
                    out_ << "(" << leftOut << " hidden nodes left out; --dump-all prints them)\n";
            }
        }
    }
    out_.flush();

    bool allWon = !r.tracker.reports().empty();
    for (const LevelReport& report : r.tracker.reports())
        allWon = allWon && report.result == LevelResult::Won;
    // Levels of the selection that never came up count as not won.
    if (!r.scripted && r.next < levels.size()) allWon = false;
    eng::setLogSink(nullptr);
    return allWon ? 0 : 1;
}

}  // namespace player
