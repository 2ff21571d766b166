// The headless audio engine: keeps the state a real one would (music, volumes, paused effects) and records
// every call in order so tests can check what the game asked for. Missing files give a log line; the call is
// still recorded.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

struct AudioCall {
    std::string op;              // the method name, e.g. "playEffect", "setEffectsVolume"
    std::string file;            // "" for calls without a file
    std::vector<double> values;  // the other arguments in order (bools as 0/1)
};

class Audio {
  public:
    // Created on first use; lives until resetInstance() (tests) or the end of the process.
    static Audio* getInstance();
    static void resetInstance();

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // Returns the effect's id (never 0), or 0 when the file is missing. Headless, a one-shot effect ends at
    // once; a looping one plays until stopped.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // Keeps the music's data loaded unless releaseData.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }

    // Music volume is kept in [0, 1]; effects volume only >= 0 (the game boosts effects to 3.0).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // State for tests.
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Recorded calls with the given op, in order.
    std::vector<AudioCall> callsOf(const std::string& op) const;
    const std::string& currentMusic() const { return music_; }  // "" when none
    bool isBackgroundMusicPaused() const { return musicPlaying_ && musicPaused_; }
    bool isBackgroundMusicLoop() const { return musicLoop_; }
    bool isMusicDataLoaded(const std::string& file) const { return loadedMusic_.count(file) != 0; }
    bool isEffectPreloaded(const std::string& file) const { return preloaded_.count(file) != 0; }
    bool areEffectsPaused() const { return effectsPaused_; }
    size_t loopingEffectCount() const { return looping_.size(); }

  private:
    Audio() = default;
    void record(const char* op, const std::string& file, std::vector<double> values);
    bool checkFile(const char* op, const std::string& file) const;

    std::vector<AudioCall> calls_;
    std::set<std::string> preloaded_;
    std::set<std::string> loadedMusic_;
    std::map<unsigned, std::string> looping_;  // looping effects still playing, by id
    unsigned nextEffectId_ = 1;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    bool effectsPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng
