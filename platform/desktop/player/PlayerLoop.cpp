/*
 * Plays the game unattended, frame by frame, from a journey of errands or a recorded touch script,
 * and turns the outcome into printed lines and an exit code. In a frame the trackers look at the
 * screens first, then touches are decided and lines printed, and last the director and the clocks
 * move on, so a decision rests on what the previous step left. A journey's errands are checked,
 * passed over or marked done before the player gets its aim; a script just has its due events
 * replayed. Both ways share one Run object, which the callbacks set up in run() hold by reference.
 * The saved game, clock and random source have to be in place before the application starts.
 */
#include "player/PlayerLoop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Geometry.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "engine/UserDefault.h"
#include "fight/FightScene.h"
#include "frontend/DailyLogin.h"
#include "frontend/LevelSelectionScene.h"
#include "frontend/MenuScene.h"
#include "level/GameScene.h"
#include "player/BossTracker.h"
#include "player/GamePlayer.h"
#include "player/Journey.h"
#include "player/LevelTracker.h"
#include "player/ProgressBar.h"
#include "player/SavedStart.h"
#include "player/SceneProbe.h"
#include "player/ScreenLog.h"
#include "player/ScriptRecord.h"
#include "player/TouchInput.h"
#include "player/TouchScript.h"
#include "services/GameApplication.h"
#include "services/Utils.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// After the last scripted touch, how long the level may still take to end.
constexpr double kScriptGraceSeconds = 30.0;
// Stars to earn beyond what a closed world lacks, when levels are played again for them.
constexpr int kSpareStars = 3;
// The menu is looked at this long before an errand that ends there counts as done.
constexpr double kMenuSettleSeconds = 0.5;

// Takes zero-based indexes. A level without a saved entry reads as 0 stars and so counts as not
// won.
bool starred(int world, int level) {
    return Utils::sharedUtils()->getSavedWorldLevel(world, level, "saved_stars", 0) > 0;
}

// Why the game will not let the player start the errand now ("" when it will). A night follows a boss
// fight; there is none without one.
std::string unreachable(const Errand& errand, const std::vector<BossReport>& bosses) {
    const int world = errand.level.worldIndex();
    // Only a boss record with at least one attempt counts as a fight, so a boss that was passed
    // over brings no night.
    if (errand.kind == ErrandKind::Night) {
        for (const BossReport& boss : bosses)
            if (boss.world == errand.level.world && boss.attempts > 0) return "";
        return "no boss fought";
    }
    if (errand.kind == ErrandKind::Level) {
        if (!LevelSelectionScene::worldIsOpen(world))
            return "world " + std::to_string(errand.level.world) + " is closed";
        // Level 1 has no level before it and needs just the open world. For level 3 the saved
        // stars of level 2 decide, and level 2 is the one named in the reason.
        if (errand.level.level > 1 && !starred(world, errand.level.levelIndex() - 1))
            return "level " + LevelRef{errand.level.world, errand.level.level - 1}.name() + " is not won";
    } else if (errand.kind == ErrandKind::Boss) {
        if (!starred(world, LevelSelectionScene::kLevelCount - 1))
            return "level " + LevelRef{errand.level.world, LevelSelectionScene::kLevelCount}.name() +
                   " is not won";
    }
    // Stars and trophy room errands have no condition here and come straight to this empty answer.
    return "";
}

// The main menu is up, shown for a moment, with no daily reward waiting on it.
bool menuSettled(double shownFor) {
    const MenuScene* menu = runningLayer<MenuScene>();
    if (menu == nullptr || shownFor < kMenuSettleSeconds) return false;
    // The daily reward is a child of the menu layer, so the menu counts as unsettled for as long
    // as that child is attached, however long the menu has been up.
    for (const eng::Node* child : menu->getChildren())
        if (dynamic_cast<const DailyLogin*>(child) != nullptr) return false;
    return true;
}

int storedWallet() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
}

}  // namespace

// The state of one run, made anew by each run(). The input's time source captures this object's
// address, so a Run must stay where it was built. Members are built in declaration order: the
// player needs the input and the screen log, which therefore stand before it.
struct PlayerLoop::Run {
    explicit Run(const PlayerOptions& options)
        : journey(options.levels),
          input([this] { return now; }),
          player(input, screens),
          tracker(options.attempts),
          bosses(options.attempts),
          progress(options.progress == ProgressMode::On ||
                       (options.progress == ProgressMode::Auto && isatty(STDERR_FILENO) != 0),
                   stderr) {}

    std::shared_ptr<eng::FixedClock> clock = std::make_shared<eng::FixedClock>();
    double now = 0;  // seconds of game time since the start of the run
    Journey journey;
    TouchInput input;
    ScreenLog screens;
    GamePlayer player;
    LevelTracker tracker;
    BossTracker bosses;
    TouchScript script;
    bool scripted = false;
    ScriptRecord record;
    ProgressBar progress;
    bool errandBegun = false;        // the journey's current errand has been checked and started
    size_t errandRecords = 0;        // level records when the current errand began
    std::vector<LevelRef> replayed;  // levels played again for stars, once each
    bool nightDone = false;          // the current night errand's night has passed
    // The tracker's serial at the last level start passed to the player; a different number there
    // means a new level scene.
    int levelSerial = 0;
    RunTotals totals;
    // The balance seen on the last frame, against which countCrystals measures the next one.
    int wallet = 0;
    double lastActivity = 0;
    // Real marks are zero or more, so -1 makes the first look into a level count as activity.
    int activityMark = -1;
    eng::Vec2 activityPoint;
    std::string stopReason;
    std::unique_ptr<GameApplication> app;  // the entry hook's object: lives as long as the run
};

// The streams are used for the whole run and must outlive this object. There is no Run until run()
// is called, which the accessors below allow for.
PlayerLoop::PlayerLoop(PlayerOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

// The log sink refers to the Run, and run() can return after a failed launch with the sink still
// set. Clearing it here keeps a later log line from reaching a destroyed Run.
PlayerLoop::~PlayerLoop() {
    eng::setLogSink(nullptr);
}

// Before run() this is a shared empty list. Afterwards the reference points into the current Run,
// so another run() invalidates it.
const std::vector<LevelReport>& PlayerLoop::reports() const {
    static const std::vector<LevelReport> none;
    return run_ ? run_->tracker.reports() : none;
}

const std::vector<BossReport>& PlayerLoop::bossReports() const {
    static const std::vector<BossReport> none;
    return run_ ? run_->bosses.reports() : none;
}

const RunTotals& PlayerLoop::totals() const {
    static const RunTotals none;
    return run_ ? run_->totals : none;
}

// Moves the game to the next day: the clock jumps while the application is in the background, so
// the game finds the time gone when it returns. The run's own time, r.now, does not jump, so
// standstill checks and script times are unaffected.
void PlayerLoop::night() {
    Run& r = *run_;
    r.app->applicationDidEnterBackground();
    r.clock->advance(static_cast<double>(kNightSeconds));
    r.app->applicationWillEnterForeground();
    r.nightDone = true;
    r.screens.event("night: the game rests in the background until the next day");
    // The night is recorded beside the touches, so that a replay reaches the same day change
    // through scriptFrame.
    if (r.record.isOpen()) r.record.write({r.now, TouchPhase::Night, {}});
}

// Passes over finished and unreachable errands within one frame, and returns at the first one
// still under way or when the journey is empty. A started errand is not checked for reachability
// again.
void PlayerLoop::followErrands() {
    Run& r = *run_;
    while (const Errand* errand = r.journey.current()) {
        if (!r.errandBegun) {
            const std::string why = unreachable(*errand, r.bosses.reports());
            // When replays were put into the journey, the current errand has to be read again, and
            // errandBegun stays false so that it gets its own check. The closed level is checked
            // anew when its turn comes. This cannot go on forever, since playForStars picks a
            // level once at most.
            if (!why.empty() && errand->kind == ErrandKind::Level && playForStars(errand->level)) continue;
            if (!why.empty()) {
                if (errand->kind == ErrandKind::Level)
                    r.tracker.addUnreached(errand->level, "not reached: " + why);
                if (errand->kind == ErrandKind::Boss)
                    r.bosses.addUnreached(errand->level.world, "not reached: " + why);
                // A night that cannot happen is dropped here without a record; levels and bosses
                // leave one that says why.
                r.journey.advance();
                continue;
            }
            r.errandBegun = true;
            // Marks where the records of this errand start, which a replay for stars needs to tell
            // its own record from the level's earlier win.
            r.errandRecords = r.tracker.reports().size();
            r.nightDone = false;
            if (errand->kind == ErrandKind::TrophyRoom) r.player.trophies().reset();
        }
        bool done = false;
        switch (errand->kind) {
            case ErrandKind::Level: {
                // Each level is played in one record: the errand is done once it is closed.
                const std::vector<LevelReport>& reports = r.tracker.reports();
                // Looks through the records from the start of the run, so a level whose record
                // closed before its errand began counts too. The open record is left out, because
                // its tries may still go on.
                for (size_t i = 0; i < reports.size(); ++i)
                    if (reports[i].level == errand->level && &reports[i] != r.tracker.open()) done = true;
                if (!done && !r.player.map().blocked().empty()) {
                    r.tracker.addUnreached(errand->level, "not reached: " + r.player.map().blocked());
                    done = true;
                }
                break;
            }
            case ErrandKind::Stars: {
                const std::vector<LevelReport>& reports = r.tracker.reports();
                // Starts at the errand's first record: the level's earlier win is also in the list
                // and would end the errand at once.
                for (size_t i = r.errandRecords; i < reports.size(); ++i)
                    if (reports[i].level == errand->level && &reports[i] != r.tracker.open()) done = true;
                break;
            }
            case ErrandKind::Boss:
                for (const BossReport& report : r.bosses.reports())
                    if (report.world == errand->level.world && &report != r.bosses.open()) done = true;
                // The map hand's reason matters only while no closed record exists, so a boss
                // already fought does not get a second, unreached record.
                if (!done && !r.player.map().blocked().empty()) {
                    r.bosses.addUnreached(errand->level.world, "not reached: " + r.player.map().blocked());
                    done = true;
                }
                break;
            case ErrandKind::Night:
                // The player stops on the map after the boss, and goes back to the menu the next day.
                if (!r.nightDone && runningLayer<LevelSelectionScene>() != nullptr &&
                    r.player.shownFor() >= kMenuSettleSeconds)
                    night();
                // The night alone is not enough: the errand lasts until the menu is back and a
                // daily reward on it is gone.
                done = r.nightDone && menuSettled(r.player.shownFor());
                break;
            case ErrandKind::TrophyRoom:
                done = r.player.trophies().done() && menuSettled(r.player.shownFor());
                break;
        }
        if (!done) return;
        // A reason left standing would be taken for the next errand's and end it before it was
        // tried.
        r.player.map().clearBlocked();
        r.journey.advance();
        r.errandBegun = false;
        // The next errand gets the full standstill time, however long this one went without a
        // change.
        r.lastActivity = r.now;
    }
}

// Puts replays of won levels into the journey when a lack of stars is what keeps the level's world
// closed. Returns false when replays cannot help or no candidate is left; the caller then records
// the level as not reached.
bool PlayerLoop::playForStars(const LevelRef& level) {
    Run& r = *run_;
    const int world = level.worldIndex();
    const int margin = LevelSelectionScene::starMargin(world);
    // A negative margin is the number of stars missing. With enough stars, or with the previous
    // world incomplete, more stars would not open this world.
    if (margin >= 0 || !LevelSelectionScene::previousWorldComplete(world)) return false;
    // The won levels that lack stars, those that lack the most first, each played again once.
    struct Candidate {
        LevelRef level;
        int gain;
    };
    std::vector<Candidate> candidates;
    for (const LevelReport& report : r.tracker.reports()) {
        if (report.result != LevelResult::Won || report.again) continue;
        if (std::find(r.replayed.begin(), r.replayed.end(), report.level) != r.replayed.end()) continue;
        // The saved stars count here, not the report's, so the gain is measured against what the
        // game has stored.
        const int stars = Utils::sharedUtils()->getSavedWorldLevel(
            report.level.worldIndex(), report.level.levelIndex(), "saved_stars", 0);
        if (stars < 3) candidates.push_back({report.level, 3 - stars});
    }
    // The stable sort keeps levels with equal gain in the order they were played, which keeps the
    // choice repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.gain > b.gain; });
    // Enough of them to make up for what is missing, with some to spare: not every play earns them all.
    std::vector<Errand> replays;
    int gain = 0;
    for (const Candidate& c : candidates) {
        // With a margin of -4 the goal is 4 + 3 = 7. Gains of 2, 2, 2, 1, 1 add up to 2, 4, 6, 7,
        // so four levels are taken and the fifth is left. If the candidates run out first, those
        // found are played anyway.
        if (gain >= -margin + kSpareStars) break;
        replays.push_back({ErrandKind::Stars, c.level});
        r.replayed.push_back(c.level);
        gain += c.gain;
    }
    if (replays.empty()) return false;
    r.screens.event("stars: " + std::to_string(-margin) + " more needed to open world " +
                    std::to_string(level.world) + "; " + std::to_string(replays.size()) +
                    (replays.size() == 1 ? " level" : " levels") + " played again");
    r.journey.insert(replays);
    return true;
}

// Keeps lastActivity up to date, which playerFrame compares with the clock to tell a run that is
// stuck.
void PlayerLoop::noteActivity() {
    Run& r = *run_;
    // A screen just come up, or a fight in play (fights end by their clock, or by the player's quit).
    if (r.player.shownFor() <= 0 || runningLayer<FightScene>() != nullptr) r.lastActivity = r.now;
    const GameScene* level = r.tracker.level();
    const LevelReport* open = r.tracker.open();
    if (level == nullptr || open == nullptr || level->hero == nullptr) return;
    // In a level: a key, a gem, a failure or the win, or the hero a tile away from where he was.
    const int mark = open->keys + open->gems + 100 * r.tracker.failures() + (r.tracker.won() ? 10000 : 0);
    const eng::Vec2 at = level->hero->getPosition();
    const float tile = level->tiledMap != nullptr ? static_cast<float>(level->tiledMap->tileSize) : 32.f;
    // Two keys, one gem and one failure give 2 + 1 + 100 = 103, and a win on top gives 10103, so a
    // change in one of them normally shows. The distance is taken from the last noted point, not
    // from the last frame: a slow walk adds up, while pacing within one tile does not count.
    if (mark != r.activityMark || at.distance(r.activityPoint) > tile) {
        r.activityMark = mark;
        r.activityPoint = at;
        r.lastActivity = r.now;
    }
}

// Compares balances between frames, so gains and costs within one frame are netted: from 100,
// earning 30 and paying 50 in the same frame counts as 20 spent.
void PlayerLoop::countCrystals() {
    Run& r = *run_;
    const int wallet = storedWallet();
    if (wallet > r.wallet) r.totals.crystalsEarned += wallet - r.wallet;
    if (wallet < r.wallet) r.totals.crystalsSpent += r.wallet - wallet;
    r.wallet = wallet;
}

void PlayerLoop::printLines() {
    Run& r = *run_;
    for (const ScreenLog::Line& line : r.screens.take()) {
        // Screen lines that were not asked for are still taken out of the log, so they do not pile
        // up or appear later.
        if (line.screen && !options_.screens) continue;
        // The progress bar is wiped before a line is written, or the two would mix on a terminal.
        r.progress.clear();
        out_ << line.text << "\n";
    }
    out_.flush();
}

// Replays the events due by now and returns true when the run should end. The checks for the end
// start only once the script has no events left.
bool PlayerLoop::scriptFrame() {
    Run& r = *run_;
    for (const TouchEvent& event : r.script.take(r.now)) {
        // A night is not a touch: it has to go through the application and the clock instead of
        // the input.
        if (event.phase == TouchPhase::Night)
            night();
        else
            r.input.inject(event);
    }
    if (!r.script.finished()) return false;
    const GameScene* level = r.tracker.level();
    // Without an open record nothing is left to wait for. A won level is waited on until its end
    // panel is ready.
    const bool ended =
        r.tracker.open() == nullptr || (r.tracker.won() && level != nullptr && level->endPanelReady);
    // The grace time bounds the wait: a script ending at 50 s is given up once the run is past 80
    // s.
    if (ended || r.now > r.script.endTime() + kScriptGraceSeconds) {
        r.stopReason = "end of the script";
        return true;
    }
    return false;
}

// Settles the errands first, so that the player is aimed at one that is still to be done, and
// returns true when the run should end. The standstill check comes after that, because a finished
// errand renews lastActivity.
bool PlayerLoop::playerFrame() {
    Run& r = *run_;
    followErrands();
    if (r.journey.finished()) {
        r.stopReason = "every errand done";
        return true;
    }
    if (r.now - r.lastActivity > kStandstillSeconds) {
        r.stopReason = "stuck: the screen showed no change for " +
                       std::to_string(static_cast<int>(kStandstillSeconds)) + " s";
        return true;
    }
    Aim aim;
    aim.errand = r.journey.current();
    aim.attempts = aim.is(ErrandKind::Stars) ? 1 : options_.attempts;
    // Walks the later errands until it meets a level; the flag is true if one lies anywhere ahead,
    // not just next.
    for (const Errand* later = r.journey.following(); later != nullptr && !aim.levelsAhead;
         later = r.journey.after(later))
        aim.levelsAhead = later->kind == ErrandKind::Level;
    // The tracker needs the same limit as the player, since it closes a level as lost by it: a
    // single try for a replay, the chosen number otherwise.
    r.tracker.setAttempts(aim.attempts);
    if (aim.is(ErrandKind::Stars)) {
        const LevelReport* open = r.tracker.open();
        // Only failures in the replay's own record count. Until that record is open the number is
        // 0, whatever another level's open record holds.
        aim.failures =
            open != nullptr && open->level == aim.errand->level && open->again ? r.tracker.failures() : 0;
    } else if (aim.is(ErrandKind::Level)) {
        const LevelReport* open = r.tracker.open();
        aim.failures = open != nullptr && open->level == aim.errand->level ? r.tracker.failures() : 0;
        const Errand* next = r.journey.following();
        const LevelRef& at = aim.errand->level;
        const bool nextLevel = next != nullptr && next->kind == ErrandKind::Level &&
                               next->level.world == at.world && next->level.level == at.level + 1;
        const bool boss = next != nullptr && next->kind == ErrandKind::Boss;
        // Level 3 followed by level 4 of the same world goes on by the next button. If level 5 or
        // another world comes next, the level is left instead, as that button would lead
        // elsewhere.
        aim.followUp = nextLevel || boss ? FollowUp::Next : FollowUp::Leave;
    } else if (aim.is(ErrandKind::Boss)) {
        const BossReport* open = r.bosses.open();
        aim.failures = open != nullptr && open->world == aim.errand->level.world ? r.bosses.failures() : 0;
    }
    r.player.frame(aim);
    return false;
}

bool PlayerLoop::allWon() const {
    const Run& r = *run_;
    // A level played again for its stars was won before: how that replay ends wins or loses nothing.
    size_t played = 0;
    // Starts true and is spoiled by the first record not won; the check on played keeps a run
    // without records from passing as a success.
    bool won = true;
    for (const LevelReport& report : r.tracker.reports()) {
        if (report.again) continue;
        ++played;
        won = won && report.result == LevelResult::Won;
    }
    won = won && played > 0;
    // A script has no journey to be measured against, so its level records alone decide.
    if (r.scripted) return won;
    for (const BossReport& report : r.bosses.reports())
        won = won && report.result == LevelResult::Won;
    // Everything the journey leads to must be there.
    return won && played == r.journey.levels().size() &&
           r.bosses.reports().size() == static_cast<size_t>(r.journey.bossCount());
}

// Returns 0 when everything was won, 1 when it was not or the launch failed, and 2 when the script
// or recording cannot be opened, or the report or recording cannot be written.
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
        // The script's seed has to be settled before the recording is opened and the random source
        // made, as both take the final value.
        if (r.script.hasSeed && !options_.seedGiven) seed = r.script.seed;
        if (r.script.hasSeed && options_.seedGiven && options_.seed != r.script.seed)
            err_ << "tavo_player: playing with seed " << options_.seed
                 << "; the script was recorded with seed " << r.script.seed
                 << ", so the run may differ from the recording\n";
    }
    if (!options_.recordPath.empty()) {
        std::string error;
        if (!r.record.open(options_.recordPath, seed, error)) {
            err_ << "tavo_player: --record " << error << "\n";
            return 2;
        }
        r.input.setListener([&r](const TouchEvent& event) { r.record.write(event); });
    }

    // The seams of a device, made repeatable: the game's clock moves with the frames, the saved game
    // starts empty every run, and the random source has the chosen seed.
    if (!options_.assetDir.empty()) eng::FileUtils::getInstance()->setSearchPaths({options_.assetDir});
    eng::UserDefault::openInMemory();
    // The game shares this clock object with the loop, so advancing r.clock is what moves the
    // game's time.
    eng::setClock(r.clock);
    eng::setRandom(std::make_shared<eng::SeededRandom>(seed));
    const bool showLog = options_.showLog;
    std::ostream& err = err_;
    // The tracker gets the line before the showLog test, because it needs the reason for an
    // unplayable level even when no log is shown. In that case the filter admits just the lines it
    // can use.
    eng::setLogSink(
        [&r, showLog, &err](const std::string& line) {
            r.tracker.noteLog(line);
            if (!showLog) return;
            r.progress.clear();
            err << line << "\n";
        },
        showLog ? eng::LogFilter() : eng::LogFilter(&LevelTracker::wantsLog));
    r.player.levelPlayer().setGiveUpListener([&r](const std::string& why) { r.tracker.countGiveUp(why); });
    r.tracker.setCloseListener(
        [&r](const LevelReport& report) { r.screens.record(formatLevelLine(report)); });
    r.bosses.setCloseListener([&r](const BossReport& report) { r.screens.record(formatBossLine(report)); });

    // What the player did before this run, when the selection starts later in the game.
    const SavedStart& saved = r.journey.savedStart();
    if (!saved.empty()) {
        // Has to follow openInMemory, which sets up the storage it writes to, and come before the
        // launch, so that the game starts with this progress.
        writeSavedStart(saved);
        out_ << "saved game: " << saved.describe()
             << " done, written before the launch (three stars a level)\n";
    }
    // Read after the saved start is written, so that nothing already in the wallet counts as
    // earned in this run.
    r.wallet = storedWallet();
    r.totals.bosses = r.journey.bossCount();

    // The entry hook's work on a device: one application object, which starts the game on its splash.
    r.app = std::make_unique<GameApplication>();
    if (r.app->run() != 0) {
        err_ << "tavo_player: launching failed\n";
        return 1;
    }

    eng::Director* director = eng::Director::getInstance();
    const int64_t frameMicros = eng::toMicros(director->getAnimationInterval());
    const auto started = std::chrono::steady_clock::now();
    // At least 1, so that the progress bar has no total of zero when the journey names no levels.
    const size_t levelCount = std::max<size_t>(r.journey.levels().size(), 1);

    while (true) {
        if (director->isEnded()) {
            r.stopReason = "the game ended";
            break;
        }
        if (options_.frameLimit > 0 && frames_ >= options_.frameLimit) {
            r.stopReason = "frame limit";
            break;
        }
        // The trackers look before anything is decided: activity, errands and the player's aim all
        // read the records they update here.
        r.screens.observe();
        r.tracker.observe();
        r.bosses.observe();
        r.player.observe(r.now);
        // Compared by serial and not by address, since a new level scene may lie where an old one
        // was.
        if (r.tracker.levelSerial() != r.levelSerial) {
            // A new level scene, from the map, the shop or the previous level's next button.
            r.levelSerial = r.tracker.levelSerial();
            r.player.levelStarted(selectedLevel());
        }
        countCrystals();
        noteActivity();
        const bool done = r.scripted ? scriptFrame() : playerFrame();
        r.totals.trophiesClaimed = r.player.trophies().claimed();
        // Printed before the loop can break, so the lines of the last frame are not held back.
        printLines();
        if (!out_) {
            // Nothing the run does would be seen.
            r.stopReason = "the report cannot be written";
            break;
        }
        if (done) break;

        director->stepMicros(frameMicros);
        r.clock->advanceMicros(frameMicros);
        ++frames_;
        // Worked out from the whole frame count, so rounding does not build up: with frames of
        // 16667 microseconds, frame 60 is at 1.00002 s.
        r.now = static_cast<double>(frames_ * frameMicros) / 1e6;
        // Sleeps until a time counted from the start, so a late frame is caught up by shorter
        // sleeps. Otherwise the frames run as fast as they can.
        if (options_.realTime)
            std::this_thread::sleep_until(started + std::chrono::microseconds(frames_ * frameMicros));
        if (frames_ % 30 == 0) {
            const LevelReport* current = r.tracker.open();
            const Errand* errand = r.journey.current();
            // An open record is already in the list but not finished, so it is taken off the
            // count.
            r.progress.update(static_cast<int>(r.tracker.reports().size() - (r.tracker.open() ? 1 : 0)),
                              static_cast<int>(levelCount),
                              current != nullptr ? "level " + current->level.name()
                                                 : (errand != nullptr ? errand->name() : ""),
                              current != nullptr ? current->attempts : 0, r.now);
        }
    }

    // A level already won but still on its end panel is closed as won; the tracker then ignores
    // the result and note given here.
    if (r.tracker.open() != nullptr) r.tracker.close(LevelResult::Unfinished, r.stopReason);
    if (r.bosses.open() != nullptr) r.bosses.close(LevelResult::Unfinished, r.stopReason);
    if (!r.scripted) {
        // What the journey still held when the run ended.
        for (; !r.journey.finished(); r.journey.advance()) {
            const Errand* errand = r.journey.current();
            // Levels and bosses count as played when they have a record, which keeps them from
            // getting a second one. Other errands always do, as they have no unreached record to
            // add.
            const bool played = [&] {
                if (errand->kind == ErrandKind::Level) {
                    for (const LevelReport& report : r.tracker.reports())
                        if (report.level == errand->level) return true;
                } else if (errand->kind == ErrandKind::Boss) {
                    for (const BossReport& report : r.bosses.reports())
                        if (report.world == errand->level.world) return true;
                }
                return errand->kind != ErrandKind::Level && errand->kind != ErrandKind::Boss;
            }();
            if (played) continue;
            if (errand->kind == ErrandKind::Level)
                r.tracker.addUnreached(errand->level, "not reached: " + r.stopReason);
            else
                r.bosses.addUnreached(errand->level.world, "not reached: " + r.stopReason);
        }
    }
    // Comes after the last records are closed or added, so that their lines are still printed
    // below.
    r.screens.finish();
    printLines();
    r.progress.clear();
    out_ << formatSummary(r.tracker.reports(), r.bosses.reports(), r.totals, frames_, r.now) << "\n";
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
    // The Run stays alive for the accessors after this returns, but log lines should no longer
    // reach it or the error stream.
    eng::setLogSink(nullptr);
    std::string error;
    // Closing tells whether the recording was written in full; a failure turns the exit code to 2
    // even when everything was won.
    const bool recorded = r.record.close(error);
    if (!recorded) err_ << "tavo_player: --record " << error << "; the recording is incomplete\n";
    if (!out_ || !recorded) return 2;
    return allWon() ? 0 : 1;
}

}  // namespace player
