/*
 * Keeps one boss record open over several fights, until one is won or the attempts run out. Each
 * frame observe first settles a fight whose scene is gone, then takes up a new one, then copies
 * clock and energy into the open record, so the last copy stands as the fight's end.
 */
#include "player/BossTracker.h"

#include "fight/FightScene.h"
#include "player/SceneProbe.h"
#include "services/Utils.h"

namespace player {

void BossTracker::observe() {
    // A count of one means only the tracker still holds the scene. This is settled before looking
    // for a running fight, so a loss is counted before the next try joins the record.
    if (scene_ && scene_->getReferenceCount() <= 1) {
        scene_ = nullptr;
        layer_ = nullptr;
        fightEnded();
    }
    FightScene* running = runningLayer<FightScene>();
    if (running != nullptr && running != layer_ && running->fightOpponent > 0) follow(running);
    if (layer_ != nullptr && open_) {
        BossReport& report = reports_.back();
        report.secondsLeft = layer_->clockSeconds;
        report.energy = layer_->heroEnergy;
    }
}

void BossTracker::follow(FightScene* fight) {
    const int world = fight->fightOpponent;
    // Another fight of the boss not beaten yet is the next try of its record.
    if (!open_ || reports_.back().world != world) {
        if (open_) close(LevelResult::Unfinished, "left");
        BossReport report;
        report.world = world;
        reports_.push_back(report);
        open_ = true;
        failures_ = 0;
    }
    ++reports_.back().attempts;
    scene_ = dynamic_cast<eng::Scene*>(fight->getParent());
    layer_ = scene_ ? fight : nullptr;
}

void BossTracker::fightEnded() {
    if (!open_) return;
    // The fight's way out hands its outcome over before the scene goes: a quit counts as lost.
    const Utils* utils = Utils::sharedUtils();
    if (utils->fightFinished && utils->fightWon) {
        close(LevelResult::Won, "");
        return;
    }
    ++failures_;
    reports_.back().note = "lost the fight";
    // With three attempts, two losses leave the record open and the third closes it.
    if (failures_ >= attempts_) close(LevelResult::Lost, "out of attempts: lost every fight");
}

void BossTracker::close(LevelResult result, const std::string& note) {
    if (!open_) return;
    BossReport& report = reports_.back();
    report.result = result;
    report.note = note;
    // Cleared before the listener runs, so open() already gives nullptr there.
    open_ = false;
    if (onClose_) onClose_(report);
}

void BossTracker::addUnreached(int world, const std::string& note) {
    BossReport report;
    report.world = world;
    report.note = note;
    reports_.push_back(report);
    if (onClose_) onClose_(reports_.back());
}

}  // namespace player
