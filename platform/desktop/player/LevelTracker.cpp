#include "player/LevelTracker.h"

#include <algorithm>
#include <cstring>

#include "level/GameScene.h"
#include "level/Gui.h"
#include "player/SceneProbe.h"
#include "services/Utils.h"
#include "world/DeathCause.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

namespace player {

namespace {

const char* causeName(int cause) {
    switch (cause) {
        case DeathCause::Hole:
            return "fell into a hole";
        case DeathCause::Gas:
            return "gas";
        case DeathCause::Mummy:
            return "caught by a mummy";
        case DeathCause::Zombie:
            return "caught by an insect";
        case DeathCause::Ghost:
            return "caught by a ghost";
        case DeathCause::Skeleton:
            return "caught by a skeleton";
        case DeathCause::Reaper:
            return "the reaper";
        case DeathCause::Spikes:
            return "spikes";
        case DeathCause::Fire:
            return "fire";
        case DeathCause::Arrow:
            return "an arrow";
        default:
            return "died";
    }
}

// The stars of a finish by the end panel's rule: one, plus one for every gem, plus one for the time.
int starsByRule(const LevelReport& report) {
    // A level without gems earns the gem star, since 0 equals 0. With 3 of 4 gems and 10 seconds
    // left the sum is 1 + 0 + 1 = 2.
    return 1 + (report.gems == report.gemTotal ? 1 : 0) + (report.secondsLeft >= 0 ? 1 : 0);
}

}  // namespace

LevelRef selectedLevel() {
    const Utils* utils = Utils::sharedUtils();
    return {utils->selectedWorld + 1, utils->selectedLevel + 1};
}

void LevelTracker::observe() {
    left_ = false;
    // The director holds the scenes on its stack; once only this holds the level's scene, it is gone.
    if (scene_ && scene_->getReferenceCount() <= 1) {
        // Both pointers go together: layer_ is not counted and is valid only while scene_ is held.
        // With layer_ null, a new scene's layer is followed below even if it has the old address.
        scene_ = nullptr;
        layer_ = nullptr;
        left_ = true;
        if (won_)
            close(LevelResult::Won, "");
        else
            leftUnwon();
    }

    // An error layer stays up for many frames; comparing it with the last one handles it once.
    if (auto* error = runningLayer<LevelErrorLayer>(); error != nullptr && error != lastError_.get()) {
        lastError_ = error;
        const LevelRef level = selectedLevel();
        if (!open_ || reports_.back().level != level || won_) {
            if (open_) close(LevelResult::Unfinished, "left");
            openRecord(level);
        }
        close(LevelResult::NotPlayable,
              unplayableReason_.empty() ? "the level scene could not be built" : unplayableReason_);
        // Cleared so that a later error does not report this level's reason.
        unplayableReason_.clear();
    }

    GameScene* running = runningLayer<GameScene>();
    if (running != nullptr && running != layer_) follow(running);
    if (layer_ != nullptr) update();
}

namespace {
const char* const kUnplayableMarker = "cannot be played: ";
// The loader's line on a level file it refused, which says why (the level scene only says that it did).
const char* const kRefusedMarker = "level file ";
const char* const kRefusedReason = " refused: ";
// What the level scene says of such a level.
const char* const kFileRefused = "the level file was refused";
}  // namespace

bool LevelTracker::wantsLog(const char* fmt) {
    return std::strstr(fmt, kUnplayableMarker) != nullptr ||
           (std::strstr(fmt, kRefusedMarker) == fmt && std::strstr(fmt, kRefusedReason) != nullptr);
}

void LevelTracker::noteLog(const std::string& line) {
    if (line.rfind(kRefusedMarker, 0) == 0) {
        const size_t reason = line.find(kRefusedReason);
        if (reason != std::string::npos) loaderRefusal_ = line.substr(reason + std::strlen(kRefusedReason));
        return;
    }
    const std::string marker = kUnplayableMarker;
    const size_t at = line.find(marker);
    if (at == std::string::npos) return;
    const size_t level = line.find("level ");
    unplayableReason_ = level != std::string::npos && level < at ? line.substr(level) : line.substr(at);
    // The scene refuses a level whose file the loader refused just before: the loader's line says why.
    if (!loaderRefusal_.empty() && line.find(kFileRefused, at) != std::string::npos)
        unplayableReason_ += " (" + loaderRefusal_ + ")";
    loaderRefusal_.clear();
}

void LevelTracker::follow(GameScene* layer) {
    const LevelRef level = selectedLevel();
    // The same level again without a win is the next try of its record (after a give-up); anything else
    // starts a new record.
    const bool sameTry = open_ && !won_ && reports_.back().level == level;
    if (!sameTry) {
        if (open_) close(LevelResult::Unfinished, "left");
        openRecord(level);
    }
    scene_ = dynamic_cast<eng::Scene*>(layer->getParent());
    layer_ = scene_ ? layer : nullptr;
    wasDying_ = false;
    // Lets leftUnwon tell whether this scene has already had a failure, so that a death or give-up
    // followed by leaving is not counted twice.
    failuresAtEntry_ = failures_;
    ++serial_;
}

void LevelTracker::leftUnwon() {
    if (!open_) return;
    if (failures_ == failuresAtEntry_) countGiveUp("left the level");
    // With 3 attempts, the third failure closes the record as lost; after the first two it stays
    // open for follow to go on with.
    if (failures_ >= attempts_) close(LevelResult::Lost, "out of attempts: " + reports_.back().note);
}

void LevelTracker::addUnreached(const LevelRef& level, const std::string& note) {
    if (open_) close(LevelResult::Unfinished, "left");
    LevelReport report;
    report.level = level;
    report.attempts = 0;
    report.note = note;
    reports_.push_back(report);
    // The record never becomes the open one, so close() would skip it and the listener is called
    // here.
    if (onClose_) onClose_(reports_.back());
}

void LevelTracker::openRecord(const LevelRef& level) {
    LevelReport report;
    report.level = level;
    report.attempts = 1;
    for (const LevelReport& earlier : reports_) {
        if (earlier.level != level) continue;
        if (earlier.result == LevelResult::Won) report.again = true;
        report.starsBefore = std::max(report.starsBefore, earlier.stars);
    }
    reports_.push_back(report);
    open_ = true;
    won_ = false;
    wasDying_ = false;
    failures_ = 0;
}

void LevelTracker::update() {
    // After a win the figures stay as they were at the finish.
    if (!open_ || won_) return;
    LevelReport& report = reports_.back();
    const GameScene* g = layer_;
    if (g->hero != nullptr) {
        report.keys = g->hero->keysCollected;
        report.gems = g->hero->gemsCollected;
    }
    report.keyTotal = g->keysInLevel;
    report.gemTotal = g->tiledMap != nullptr ? static_cast<int>(g->tiledMap->gemNodes.size()) : 0;
    if (g->gui != nullptr) report.secondsLeft = g->gui->secondsLeft;

    const bool dying = g->hero != nullptr && (g->hero->isDying || g->hero->isDead);
    // Only the change to dying counts, as the state lasts several frames.
    if (dying && !wasDying_) {
        ++failures_;
        report.attempts = failures_ + 1;
        report.note = causeName(Utils::sharedUtils()->deathCause);
    }
    wasDying_ = dying;
    // Comes last because starsByRule needs the gems and time just stored.
    if (g->levelFinished) finishWon();
}

void LevelTracker::finishWon() {
    LevelReport& report = reports_.back();
    won_ = true;
    report.result = LevelResult::Won;
    report.attempts = failures_ + 1;
    report.note.clear();
    report.stars = Utils::sharedUtils()->levelStars;
    // Every finish earns a star; none means the level's end sequence did not run.
    if (report.stars <= 0) {
        report.stars = starsByRule(report);
        report.note = "stars by the rule: the end panel gave none";
    }
}

void LevelTracker::countGiveUp(const std::string& why) {
    if (!open_ || won_) return;
    ++failures_;
    reports_.back().attempts = failures_ + 1;
    reports_.back().note = why;
}

void LevelTracker::close(LevelResult result, const std::string& note) {
    if (!open_) return;
    LevelReport& report = reports_.back();
    if (won_) {
        report.result = LevelResult::Won;
    } else {
        report.result = result;
        if (!note.empty()) report.note = note;
        // Every failure was a try of its own; a level left on a failure had no try after it.
        if (result == LevelResult::Lost && failures_ > 0) report.attempts = failures_;
        if (result == LevelResult::NotPlayable) report.attempts = 0;
    }
    // Reset before the listener runs, so it finds no open record. Its argument refers into
    // reports_ and holds only until another record is pushed.
    open_ = false;
    won_ = false;
    if (onClose_) onClose_(report);
}

}  // namespace player
