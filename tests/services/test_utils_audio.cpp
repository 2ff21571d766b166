// Sound through the sound switch: what reaches the audio engine with sound on, off and never set.
#include "services_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class UtilsAudioTest : public ServicesFixture {
  protected:
    // Writes the switch straight to the store, so it also takes effect when changed in the middle
    // of a test.
    void setSound(bool on) { store()->setBoolForKey("saved_sound", on); }
};

TEST_F(UtilsAudioTest, WithSoundOnMusicLoopsAtLowVolumeAndEffectsPlayOnce) {
    setSound(true);
    // The second argument is false, yet the play line in the log still ends in 1. The whole log is
    // compared, so the order counts too: stop the old track, start the new one, then set the
    // volume.
    EXPECT_TRUE(utils()->playMusic("menu.mp3", false));
    EXPECT_TRUE(utils()->playSound("click.mp3"));
    EXPECT_EQ(audioLog(), (Lines{"stopBackgroundMusic 0", "playBackgroundMusic menu.mp3 1",
                                 "setBackgroundMusicVolume 0.3", "playEffect click.mp3 0,1,0,1"}));
}

TEST_F(UtilsAudioTest, NoStoredSwitchMeansSoundOn) {
    // Nothing is stored under the switch's key here, so the effect plays only if the default is
    // on.
    EXPECT_TRUE(utils()->playSound("click.mp3"));
    EXPECT_EQ(audioLog(), (Lines{"playEffect click.mp3 0,1,0,1"}));
}

TEST_F(UtilsAudioTest, WithSoundOffNothingPlays) {
    setSound(false);
    // With sound off not even the stop call goes out. World 1 has a track, so its false below
    // comes from the switch and not from the number.
    EXPECT_FALSE(utils()->playMusic("menu.mp3", true));
    EXPECT_FALSE(utils()->playSound("click.mp3"));
    EXPECT_FALSE(utils()->playWorldMusic(1));
    EXPECT_TRUE(audioLog().empty());
}

TEST_F(UtilsAudioTest, StopMusicPausesWhateverTheSwitch) {
    for (bool on : {true, false}) {
        setSound(on);
        // Drops the calls of the previous pass, so each pass must produce exactly one pause.
        eng::Audio::getInstance()->clearCalls();
        utils()->stopMusic();
        EXPECT_EQ(audioLog(), (Lines{"pauseBackgroundMusic"})) << on;
    }
}

TEST_F(UtilsAudioTest, AReturningScreenRestartsOnlyAnotherOrAStoppedTrack) {
    setSound(true);
    for (const char* track : {"menu.mp3", "level_selection.mp3"})
        std::ofstream(tempDir() + track) << "mp3";
    eng::FileUtils::getInstance()->setSearchPaths({tempDir()});
    utils()->playMusic("menu.mp3", true);
    // Forgets the calls of the first start, so the empty log below means that the running track
    // was left alone. The answer is still true, since the music is playing.
    eng::Audio::getInstance()->clearCalls();
    EXPECT_TRUE(utils()->playMusicUnlessPlaying("menu.mp3"));
    EXPECT_TRUE(audioLog().empty());

    // Another name goes through the full stop, play and volume sequence.
    EXPECT_TRUE(utils()->playMusicUnlessPlaying("level_selection.mp3"));
    EXPECT_EQ(audioLog(), (Lines{"stopBackgroundMusic 0", "playBackgroundMusic level_selection.mp3 1",
                                 "setBackgroundMusicVolume 0.3"}));

    // After a stop the same track no longer counts as playing, so asking for it again makes the
    // three start calls.
    utils()->stopMusic();
    eng::Audio::getInstance()->clearCalls();
    utils()->playMusicUnlessPlaying("level_selection.mp3");
    EXPECT_EQ(audioLog().size(), 3u);
}

TEST_F(UtilsAudioTest, WorldMusicFollowsTheWorldNumber) {
    // Tracks repeat every three worlds: 4 plays what 1 plays, and 5 what 2 plays. The range needs
    // a check besides the remainder, because 0, 6 and -3 leave remainder 0 just as world 3 does
    // and must stay silent.
    const struct {
        int32_t world;
        const char* file;  // nullptr: nothing plays
    } cases[] = {
        {1, "world1.mp3"}, {2, "world3.mp3"}, {3, "world2.mp3"}, {4, "world1.mp3"}, {5, "world3.mp3"},
        {0, nullptr},      {6, nullptr},      {-1, nullptr},     {-3, nullptr},     {100, nullptr},
    };
    for (const auto& c : cases) {
        eng::Audio::getInstance()->clearCalls();
        const bool played = utils()->playWorldMusic(c.world);
        if (c.file != nullptr) {
            EXPECT_TRUE(played) << c.world;
            EXPECT_EQ(audioLog(),
                      (Lines{"stopBackgroundMusic 0", std::string("playBackgroundMusic ") + c.file + " 1",
                             "setBackgroundMusicVolume 0.3"}))
                << c.world;
        } else {
            EXPECT_FALSE(played) << c.world;
            EXPECT_TRUE(audioLog().empty()) << c.world;
        }
    }
}

}  // namespace
