/*
 * Keeps a log of sound requests and the state they leave behind, without producing any sound. A
 * request such as play, stop or a volume change is first appended to the log, then its file is
 * checked if it names one, and only then does the state change, so a request that fails still
 * shows up in callsOf. Effects are tracked by id while they loop; music is one current file with
 * playing, paused and loop flags. All of it sits in one shared instance that is built on demand
 * and can be dropped to start again from defaults.
 */
#include "engine/Audio.h"

#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {
namespace {

std::unique_ptr<Audio>& slot() {
    static std::unique_ptr<Audio> instance;
    return instance;
}

}  // namespace

Audio* Audio::getInstance() {
    // After a reset this builds a new object with an empty log and ids starting at 1 again, so
    // pointers from before the reset must not be kept.
    if (!slot()) slot().reset(new Audio());
    return slot().get();
}

void Audio::resetInstance() {
    slot().reset();
}

void Audio::record(const char* op, const std::string& file, std::vector<double> values) {
    calls_.push_back(AudioCall{op, file, std::move(values)});
}

bool Audio::checkFile(const char* op, const std::string& file) const {
    if (FileUtils::getInstance()->isFileExist(file)) return true;
    log("Audio: %s: file not found: %s", op, file.c_str());
    return false;
}

std::vector<AudioCall> Audio::callsOf(const std::string& op) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : calls_) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

void Audio::preloadEffect(const std::string& file) {
    record("preloadEffect", file, {});
    if (checkFile("preloadEffect", file)) preloaded_.insert(file);
}

void Audio::unloadEffect(const std::string& file) {
    record("unloadEffect", file, {});
    preloaded_.erase(file);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    record("playEffect", file, {loop ? 1.0 : 0.0, pitch, pan, gain});
    if (!checkFile("playEffect", file)) return 0;
    const unsigned id = nextEffectId_++;
    // Id 0 means failure, so the counter skips it: once the largest unsigned value has been handed
    // out, the increment wraps to 0 and the next id becomes 1.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    if (loop) looping_[id] = file;
    return id;
}

void Audio::stopEffect(unsigned id) {
    record("stopEffect", "", {static_cast<double>(id)});
    // Erasing an id that is not in the map does nothing, so 0 or the id of a one-shot effect is
    // harmless here.
    looping_.erase(id);
}

void Audio::pauseAllEffects() {
    record("pauseAllEffects", "", {});
    effectsPaused_ = true;
}

void Audio::resumeAllEffects() {
    record("resumeAllEffects", "", {});
    effectsPaused_ = false;
}

void Audio::stopAllEffects() {
    record("stopAllEffects", "", {});
    looping_.clear();
}

void Audio::preloadBackgroundMusic(const std::string& file) {
    record("preloadBackgroundMusic", file, {});
    if (checkFile("preloadBackgroundMusic", file)) loadedMusic_.insert(file);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", file, {loop ? 1.0 : 0.0});
    // Starting music replaces what played before, whether or not the new file can be found.
    music_.clear();
    musicPlaying_ = false;
    musicPaused_ = false;
    musicLoop_ = false;
    if (!checkFile("playBackgroundMusic", file)) return;
    loadedMusic_.insert(file);
    music_ = file;
    musicPlaying_ = true;
    musicLoop_ = loop;
}

void Audio::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic", "", {releaseData ? 1.0 : 0.0});
    // Must run before music_ is cleared, because music_ is the key of the entry to drop.
    if (releaseData && !music_.empty()) loadedMusic_.erase(music_);
    music_.clear();
    musicPlaying_ = false;
    musicPaused_ = false;
    musicLoop_ = false;
}

void Audio::pauseBackgroundMusic() {
    record("pauseBackgroundMusic", "", {});
    if (musicPlaying_) musicPaused_ = true;
}

void Audio::resumeBackgroundMusic() {
    record("resumeBackgroundMusic", "", {});
    musicPaused_ = false;
}

void Audio::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", "", {volume});
    // The log keeps the value as passed while the state keeps the clamped one: 1.5 is recorded as
    // 1.5 but stored as 1.
    musicVolume_ = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

void Audio::setEffectsVolume(float volume) {
    record("setEffectsVolume", "", {volume});
    effectsVolume_ = volume < 0.0f ? 0.0f : volume;
}

}  // namespace eng
