// The clock and random seams, the log sink and the application base.
#include <gtest/gtest.h>

#include <thread>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "leaf_helpers.h"

namespace {

// Checks the replaceable clock and random source, the log's sink and filter, and the application
// base with its language and opened links. The clock, the random source and the device state are
// global: a test installs its own and reads it back through free functions or static calls, and
// TearDown puts the defaults back so that nothing carries over into the next test. The log is
// global too, but its tests use a plain suite without that reset, so each has to leave logging to
// stderr when it ends.
class PlatformTest : public ::testing::Test {
  protected:
    void TearDown() override {
        eng::resetPlatform();
        eng::Application::resetDevice();
    }
};

TEST_F(PlatformTest, FixedClockAdvancesWithCarryBothWays) {
    eng::FixedClock c(100, 999000);
    // 999000 + 2000 = 1001000 microseconds, which becomes one more second and 1000 left over.
    // Going back by 2000 must borrow that second again.
    c.advance(0.002);  // 2000 us over a second boundary
    EXPECT_EQ(c.now().seconds, 101);
    EXPECT_EQ(c.now().micros, 1000);
    c.advanceMicros(-2000);
    EXPECT_EQ(c.now().seconds, 100);
    EXPECT_EQ(c.now().micros, 999000);
    c.advance(86400.5);
    // 100.999 + 86400.5 = 86501.499 seconds, so the fraction carries here as well.
    EXPECT_EQ(c.now().seconds, 86501);
    EXPECT_EQ(c.now().micros, 499000);
    EXPECT_EQ(c.millis(), 86501499);
    c.set(5, 1500000);  // micros past a second are carried
    EXPECT_EQ(c.now().seconds, 6);
    EXPECT_EQ(c.now().micros, 500000);
}

TEST_F(PlatformTest, FixedClockLocalTimeIsUtc) {
    auto c = std::make_shared<eng::FixedClock>();
    eng::setClock(c);
    std::tm t = eng::clock().localNow();  // default start 2024-01-01 12:00:00
    // std::tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 12);
    // The test and the engine share one clock object, so advancing c moves the engine's time
    // without installing it again. Twelve hours after noon is midnight of the next day.
    c->advance(12 * 3600);  // the caller keeps driving the installed clock
    t = eng::clock().localNow();
    EXPECT_EQ(t.tm_mday, 2);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(eng::clock().seconds(), 1704110400 + 12 * 3600);
}

TEST_F(PlatformTest, NullClockRestoresTheRealOne) {
    eng::setClock(std::make_shared<eng::FixedClock>(7));
    EXPECT_EQ(eng::clock().seconds(), 7);
    eng::setClock(nullptr);
    EXPECT_GT(eng::clock().seconds(), 1600000000);  // any real date after 2020
}

TEST_F(PlatformTest, ScriptedRandomRepeatsItsScriptInRange) {
    auto r = std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{5, 0xffffffffu, 0});
    eng::setRandom(r);
    EXPECT_EQ(eng::random(), 5);
    EXPECT_EQ(eng::random(), RAND_MAX);  // a 32-bit draw is cut to the 31 bits rand() gives
    EXPECT_EQ(eng::random(), 0);
    // The script has three values, so the fourth draw starts over with the first, while drawn()
    // goes on counting.
    EXPECT_EQ(eng::random(), 5);
    EXPECT_EQ(r->drawn(), 4u);
    // An empty script has nothing to repeat and gives 0.
    EXPECT_EQ(eng::ScriptedRandom({}).next(), 0u);
}

TEST_F(PlatformTest, SeededRandomIsReproducible) {
    eng::setRandom(std::make_shared<eng::SeededRandom>(42));
    std::vector<int> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(eng::random());
    // A new generator with the same seed has to start the sequence again from its first value.
    eng::setRandom(std::make_shared<eng::SeededRandom>(42));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(eng::random(), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        const float f = eng::random01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST_F(PlatformTest, Random01NeverReachesOne) {
    eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{0xffffffffu, 0}));
    // A float keeps 24 significant bits, so dividing the largest draw by the size of its range
    // would round up to exactly 1. Code that scales the result to an index relies on it staying
    // below 1.
    EXPECT_LT(eng::random01(), 1.0f);
    EXPECT_EQ(eng::random01(), 0.0f);
}

TEST(LogTest, SinkReceivesFormattedLinesAndNullRestoresStderr) {
    {
        leaftest::LogCapture capture;
        eng::log("%s has %d keys\n", "level", 3);
        // An empty message still counts as a line and reaches the sink.
        eng::log("%s", "");
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0], "level has 3 keys");  // the trailing newline is the log's business
        EXPECT_EQ(capture.lines()[1], "");
    }
    // The capture went out of scope above, which gave the log back to stderr. The log adds the
    // newline itself, as the format string here has none.
    testing::internal::CaptureStderr();
    eng::log("to stderr %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 1\n");
}

// The filter is asked with the format string, before any formatting: lines it refuses, and every line while
// the log discards, never reach the sink (nor stderr).
TEST(LogTest, UnwantedLinesAreDroppedBeforeTheyAreFormatted) {
    std::vector<std::string> asked, lines;
    eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); },
                    [&asked](const char* fmt) {
                        asked.push_back(fmt);
                        return std::string(fmt).find("keep") != std::string::npos;
                    });
    eng::log("keep %d", 1);
    eng::log("drop %d", 2);
    // The filter saw both raw format strings, with %d still in them, but only the accepted one was
    // formatted and passed on.
    EXPECT_EQ(asked, (std::vector<std::string>{"keep %d", "drop %d"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"keep 1"}));

    testing::internal::CaptureStderr();
    eng::discardLog();
    eng::log("keep %d", 3);
    // The filter given here would refuse everything, yet the next line is printed, so a null sink
    // drops the filter as well. This also ends the use of the two lambdas above, which refer to
    // locals of this test.
    eng::setLogSink(nullptr, [](const char*) { return false; });  // no sink: stderr, and no filter with it
    eng::log("to stderr %d", 4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 4\n");
    EXPECT_EQ(lines.size(), 1u);
}

TEST(LogTest, LongLinesAreNotCut) {
    leaftest::LogCapture capture;
    const std::string big(5000, 'x');
    // The mark after the 5000 characters shows that the very end of the line survives.
    eng::log("%s!", big.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], big + "!");
}

TEST(LogTest, LinesFromSeveralThreadsArriveWhole) {
    leaftest::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                eng::log("thread %d line %d", t, i);
        });
    }
    for (auto& th : threads)
        th.join();
    // The lines are read only after all threads have joined: 4 * 200 = 800. Their order across
    // threads is left open.
    ASSERT_EQ(capture.lines().size(), 800u);
    // rfind with position 0 can match only at the start, so this tests that the line begins with
    // "thread ".
    for (const std::string& l : capture.lines())
        ASSERT_EQ(l.rfind("thread ", 0), 0u) << l;
}

// Records the life-cycle calls in the order they arrive; the constructor's flag decides whether
// the launch reports success.
class TestApp : public eng::Application {
  public:
    explicit TestApp(bool launchOk) : launchOk_(launchOk) {}
    bool applicationDidFinishLaunching() override {
        events.push_back("launch");
        return launchOk_;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;

  private:
    bool launchOk_;
};

TEST_F(PlatformTest, ApplicationRegistersItselfAndIsDrivenByTheHost) {
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    {
        // The application registers itself when constructed and unregisters when destroyed, so the
        // inner scope lets the test see both ends.
        TestApp app(true);
        EXPECT_EQ(eng::Application::getInstance(), &app);
        // run() launches and returns at once, with 0 for success; the host then makes the
        // background and foreground calls itself. A launch that reports false makes it return 1,
        // as at the end of this test.
        EXPECT_EQ(app.run(), 0);
        app.enterBackground();
        app.enterForeground();
        EXPECT_EQ(app.events, (std::vector<std::string>{"launch", "background", "foreground"}));
    }
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    TestApp failing(false);
    EXPECT_EQ(failing.run(), 1);
}

TEST_F(PlatformTest, LanguageIsSettableWithCodes) {
    EXPECT_EQ(eng::Application::getCurrentLanguage(), eng::LanguageType::ENGLISH);
    const struct {
        eng::LanguageType language;
        const char* code;
    } cases[] = {
        {eng::LanguageType::ENGLISH, "en"},    {eng::LanguageType::FRENCH, "fr"},
        {eng::LanguageType::ITALIAN, "it"},    {eng::LanguageType::GERMAN, "de"},
        {eng::LanguageType::SPANISH, "es"},    {eng::LanguageType::RUSSIAN, "ru"},
        {eng::LanguageType::PORTUGUESE, "pt"},
    };
    for (const auto& c : cases) {
        eng::Application::setCurrentLanguage(c.language);
        EXPECT_EQ(eng::Application::getCurrentLanguageCode(), c.code);
        EXPECT_EQ(eng::languageFromCode(c.code), c.language);
    }
    // Only the language part at the front decides; a region or encoding after it is ignored.
    // Unknown and empty codes fall back to English.
    EXPECT_EQ(eng::languageFromCode("pt_BR.UTF-8"), eng::LanguageType::PORTUGUESE);
    EXPECT_EQ(eng::languageFromCode("ru-RU"), eng::LanguageType::RUSSIAN);
    EXPECT_EQ(eng::languageFromCode("xx"), eng::LanguageType::ENGLISH);
    EXPECT_EQ(eng::languageFromCode(""), eng::LanguageType::ENGLISH);
}

TEST_F(PlatformTest, OpenUrlIsRecordedAndLogged) {
    leaftest::LogCapture capture;
    EXPECT_TRUE(eng::Application::openURL("https://example.org/a"));
    EXPECT_TRUE(eng::Application::openURL("market://details"));
    // The links are kept in the order of the calls, whatever their scheme, until resetDevice()
    // clears them.
    EXPECT_EQ(eng::Application::openedURLs(),
              (std::vector<std::string>{"https://example.org/a", "market://details"}));
    EXPECT_TRUE(capture.contains("https://example.org/a"));
    eng::Application::resetDevice();
    EXPECT_TRUE(eng::Application::openedURLs().empty());
}

}  // namespace
