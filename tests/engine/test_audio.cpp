// The headless audio engine: recorded calls, music state, volumes and missing files.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "leaf_helpers.h"

namespace {

// Drives the audio engine through its public calls and reads the results from two places: the list
// of recorded calls and the state queries for music, effects and volumes. The engine finds sounds
// through the file lookup, so each test writes small files to a temporary folder and makes it the
// only search path before taking the engine pointer. Both singletons are reset before and after
// each test, which keeps recorded calls, volumes and the folder's path from reaching the next one.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Audio::resetInstance();
        eng::FileUtils::resetInstance();
        // One byte is enough: the engine looks the file up but does not decode it, so these names
        // only have to exist.
        dir.write("hit.mp3", "x");
        dir.write("menu.mp3", "x");
        dir.write("world1.mp3", "x");
        eng::FileUtils::getInstance()->setSearchPaths({dir.path()});
        audio = eng::Audio::getInstance();
    }
    void TearDown() override {
        eng::Audio::resetInstance();
        // Drops the search path before the temporary folder member is destroyed, so the lookup
        // doesn't keep pointing at it.
        eng::FileUtils::resetInstance();
    }

    leaftest::TempDir dir;
    eng::Audio* audio = nullptr;
};

TEST_F(AudioTest, EveryCallIsRecordedInOrderWithItsValues) {
    audio->preloadEffect("hit.mp3");
    const unsigned id = audio->playEffect("hit.mp3", false, 1.5f, -0.5f, 0.25f);
    audio->setEffectsVolume(3.0f);
    audio->playBackgroundMusic("menu.mp3", true);
    audio->stopBackgroundMusic();
    EXPECT_NE(id, 0u);
    const auto& calls = audio->calls();
    // Stops the test on a wrong count, because the lines below index up to calls[4].
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].op, "preloadEffect");
    EXPECT_EQ(calls[0].file, "hit.mp3");
    EXPECT_EQ(calls[1].op, "playEffect");
    // The loop flag comes first as 0 or 1, then the three floats in argument order. They are exact
    // in binary, so they equal the doubles here without rounding.
    EXPECT_EQ(calls[1].values, (std::vector<double>{0.0, 1.5, -0.5, 0.25}));
    EXPECT_EQ(calls[2].values, std::vector<double>{3.0});
    EXPECT_EQ(calls[3].values, std::vector<double>{1.0});
    EXPECT_EQ(calls[4].op, "stopBackgroundMusic");
    // A stop without an argument is recorded as 0, the value for keeping the music data.
    EXPECT_EQ(calls[4].values, std::vector<double>{0.0});
    EXPECT_EQ(audio->callsOf("playEffect").size(), 1u);
    audio->clearCalls();
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_TRUE(audio->isEffectPreloaded("hit.mp3"));  // clearing the record keeps the state
}

TEST_F(AudioTest, MissingFilesAreLoggedRecordedAndDoNotPlay) {
    leaftest::LogCapture capture;
    audio->preloadEffect("shorter");
    // Id 0 means that nothing was started; a real effect gets another value.
    EXPECT_EQ(audio->playEffect("gone.mp3"), 0u);
    // Valid music runs first, so that the failed request after it has something to replace.
    audio->playBackgroundMusic("menu.mp3", true);
    audio->playBackgroundMusic("nomusic.mp3", true);
    EXPECT_TRUE(capture.contains("shorter"));
    EXPECT_TRUE(capture.contains("gone.mp3"));
    EXPECT_TRUE(capture.contains("nomusic.mp3"));
    // Two of the four calls are for effects and two for music; the three that failed are recorded
    // too.
    EXPECT_EQ(audio->calls().size(), 4u);
    EXPECT_FALSE(audio->isEffectPreloaded("shorter"));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());  // the old music was replaced by nothing
    EXPECT_EQ(audio->currentMusic(), "");
}

TEST_F(AudioTest, MusicPausesResumesAndStopsKeepingData) {
    audio->playBackgroundMusic("world1.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicLoop());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // false stops the music but keeps its data loaded, so world1.mp3 still counts as loaded after
    // other music has played.
    audio->stopBackgroundMusic(false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_TRUE(audio->isMusicDataLoaded("world1.mp3"));
    audio->resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("menu.mp3", false);
    EXPECT_FALSE(audio->isBackgroundMusicLoop());
    // true unloads the data of the current music only, which is menu.mp3 here.
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isMusicDataLoaded("menu.mp3"));
    EXPECT_TRUE(audio->isMusicDataLoaded("world1.mp3"));
}

TEST_F(AudioTest, PauseBeforeAnyMusicThenPlayStartsUnpaused) {
    audio->pauseBackgroundMusic();
    // Pausing with no music must not leave a paused flag behind, or the next music would start
    // silent.
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    audio->playBackgroundMusic("menu.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->playBackgroundMusic("world1.mp3", true);  // new music plays even if the old one was paused
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "world1.mp3");
}

TEST_F(AudioTest, VolumesAreClampedButEffectsMayExceedOne) {
    // 3.0 becomes 1.0 for music but stays 3.0 for effects, while -1.0 becomes 0.0 for both.
    const struct {
        float set, music, effects;
    } cases[] = {{0.3f, 0.3f, 0.3f}, {3.0f, 1.0f, 3.0f}, {-1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio->setBackgroundMusicVolume(c.set);
        audio->setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.music) << c.set;
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.effects) << c.set;
    }
}

TEST_F(AudioTest, EffectsPauseResumeAndLoopingOnesRunUntilStopped) {
    const unsigned a = audio->playEffect("hit.mp3", true);
    const unsigned b = audio->playEffect("hit.mp3", true);
    audio->playEffect("hit.mp3");  // one-shot: over at once, headless
    // The same file played twice gets two ids, so each loop can be stopped by itself.
    EXPECT_NE(a, b);
    // Two of the three effects count, as the one-shot is not kept.
    EXPECT_EQ(audio->loopingEffectCount(), 2u);
    audio->pauseAllEffects();
    EXPECT_TRUE(audio->areEffectsPaused());
    audio->resumeAllEffects();
    EXPECT_FALSE(audio->areEffectsPaused());
    audio->stopEffect(a);
    EXPECT_EQ(audio->loopingEffectCount(), 1u);
    audio->stopAllEffects();
    EXPECT_EQ(audio->loopingEffectCount(), 0u);
}

TEST_F(AudioTest, ResetInstanceStartsClean) {
    audio->playBackgroundMusic("menu.mp3", true);
    audio->setEffectsVolume(3.0f);
    eng::Audio::resetInstance();
    // Fetched again because audio still points to the instance that was reset.
    eng::Audio* fresh = eng::Audio::getInstance();
    EXPECT_TRUE(fresh->calls().empty());
    EXPECT_FALSE(fresh->isBackgroundMusicPlaying());
    // 1.0 is the starting volume, so the 3.0 set before the reset is gone.
    EXPECT_FLOAT_EQ(fresh->getEffectsVolume(), 1.0f);
}

}  // namespace
