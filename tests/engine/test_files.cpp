// Asset lookup through the search paths, whole-file reads and the writable directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/FileUtils.h"
#include "leaf_helpers.h"

namespace {

// Every test starts from a new FileUtils singleton and its own temporary tree, where folders a and
// b hold some of the same names with different contents, so the text read back tells which folder
// answered. A test sets its search paths or environment variables first, then looks names up,
// reads them and, for failures, checks the captured log. The singleton is dropped after each test,
// but the environment belongs to the whole process, so tests that change a variable keep its old
// value and put it back at the end.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::FileUtils::resetInstance();
        files = eng::FileUtils::getInstance();
        dir.write("a/shared.txt", "from a");
        dir.write("b/shared.txt", "from b");
        dir.write("b/only_b.txt", "only b");
        // The length is given because the data starts with a zero byte; built from the bare
        // literal, the string would be empty.
        dir.write("b/sub/deep.bin", std::string("\x00\x01\xff", 3));
        std::filesystem::create_directories(dir.file("a/only_b.txt"));  // a directory is not a file
    }
    // Runs before the fixture's members are destroyed, so the instance holding paths into `dir`
    // goes before the folder does.
    void TearDown() override { eng::FileUtils::resetInstance(); }

    leaftest::TempDir dir;
    // Not owned, and stale after resetInstance(): a test that resets must fetch it again before
    // using it.
    eng::FileUtils* files = nullptr;
};

TEST_F(FilesTest, FirstSearchPathHoldingTheFileWins) {
    files->setSearchPaths({dir.file("a"), dir.file("b")});
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"shared.txt", dir.file("a/shared.txt")},
        {"only_b.txt", dir.file("b/only_b.txt")},  // a's directory of that name is skipped
        {"sub/deep.bin", dir.file("b/sub/deep.bin")},
        {"missing.txt", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
        // An empty path is the answer for "not found", so the one expected column drives both
        // checks.
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty()) << c.name;
    }
}

TEST_F(FilesTest, AddSearchPathAtFrontOrBack) {
    files->setSearchPaths({dir.file("b")});
    EXPECT_EQ(files->getStringFromFile("shared.txt"), "from b");
    files->addSearchPath(dir.file("a"));
    EXPECT_EQ(files->getStringFromFile("shared.txt"), "from b");
    // The list is now a, b, a: the front entry wins the lookup, and the folder added twice is kept
    // twice, hence the size of 3.
    files->addSearchPath(dir.file("a") + "/", true);  // a trailing slash is fine
    EXPECT_EQ(files->getStringFromFile("shared.txt"), "from a");
    EXPECT_EQ(files->getSearchPaths().size(), 3u);
}

TEST_F(FilesTest, AbsoluteNamesBypassTheSearchPaths) {
    // With no search paths, a hit can come only from the absolute name itself.
    files->setSearchPaths({});
    EXPECT_EQ(files->fullPathForFilename(dir.file("b/only_b.txt")), dir.file("b/only_b.txt"));
    EXPECT_EQ(files->fullPathForFilename(dir.file("b/none.txt")), "");
    EXPECT_EQ(files->fullPathForFilename(dir.file("a/only_b.txt")), "");  // a directory
}

TEST_F(FilesTest, ReadsWholeFilesAndMissingGivesEmptyWithALogLine) {
    files->setSearchPaths({dir.file("b")});
    const std::vector<uint8_t> data = files->getDataFromFile("sub/deep.bin");
    EXPECT_EQ(data, (std::vector<uint8_t>{0x00, 0x01, 0xff}));
    dir.write("b/empty.txt", "");
    // Both an empty and a missing file read as empty; only the log tells them apart, so the empty
    // one is read first, while no line may exist yet.
    leaftest::LogCapture capture;
    EXPECT_TRUE(files->getDataFromFile("empty.txt").empty());
    EXPECT_TRUE(capture.lines().empty());  // an empty file is not an error
    EXPECT_TRUE(files->getDataFromFile("nothing.bin").empty());
    EXPECT_EQ(files->getStringFromFile("nothing.txt"), "");
    EXPECT_TRUE(capture.contains("file not found: nothing.bin"));
}

// A relative search path names a folder from where the program runs, as a relative --assets or TAVO_ASSETS
// does: the paths the lookup hands out read as they are, and again through the lookup.
TEST_F(FilesTest, ARelativeSearchPathIsTakenFromTheWorkingDirectory) {
    const std::string relative = std::filesystem::relative(dir.file("b")).string();
    ASSERT_NE(relative.front(), '/');
    const char* old = std::getenv("TAVO_ASSETS");
    // Copied because a later setenv may invalidate the pointer getenv returned; `old` itself then
    // only tells unset from set.
    const std::string saved = old ? old : "";
    setenv("TAVO_ASSETS", relative.c_str(), 1);
    const struct {
        const char* how;
        std::function<void()> set;
    } ways[] = {
        {"setSearchPaths", [&] { files->setSearchPaths({relative}); }},
        {"addSearchPath",
         [&] {
             files->setSearchPaths({});
             files->addSearchPath(relative);
         }},
        {"TAVO_ASSETS",
         [&] {
             eng::FileUtils::resetInstance();
             files = eng::FileUtils::getInstance();
         }},
    };
    // The third way replaces the fixture's `files` through its reference capture, so the checks
    // below run on the new instance.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.set();
        ASSERT_EQ(files->getSearchPaths().size(), 1u);
        EXPECT_EQ(files->getSearchPaths()[0].front(), '/');
        // Compares the folders themselves rather than their spelling, so a path that still
        // contains ".." passes.
        EXPECT_TRUE(std::filesystem::equivalent(files->getSearchPaths()[0], dir.file("b")));
        const std::string found = files->fullPathForFilename("only_b.txt");
        EXPECT_EQ(found.front(), '/') << found;
        EXPECT_EQ(files->getStringFromFile("only_b.txt"), "only b");
        // Were the found path relative, this second lookup would join it to the search path again
        // and miss.
        EXPECT_EQ(files->getStringFromFile(found), "only b");
    }
    if (old) {
        setenv("TAVO_ASSETS", saved.c_str(), 1);
    } else {
        unsetenv("TAVO_ASSETS");
    }
}

// An asset read has a bound far beyond any asset: a broken pack's huge file is refused from its size.
TEST_F(FilesTest, AFileBeyondTheAssetBoundIsRefusedUnreadWithALogLine) {
    files->setSearchPaths({dir.file("b")});
    dir.write("b/huge.png", "");
    // The cast comes before the shift because 3 << 30 = 3221225472 does not fit a 32-bit int.
    std::filesystem::resize_file(dir.file("b/huge.png"), uintmax_t(3) << 30);
    leaftest::LogCapture capture;
    EXPECT_TRUE(files->getDataFromFile("huge.png").empty());
    EXPECT_TRUE(capture.contains("FileUtils: cannot read " + dir.file("b/huge.png") +
                                 ": is 3221225472 bytes, more than an asset file may be (268435456 at most)"))
        << (capture.lines().empty() ? "" : capture.lines().front());
}

TEST_F(FilesTest, DefaultSearchPathIsThePackBesideTheProgramUnlessTavoAssetsIsSet) {
    const char* old = std::getenv("TAVO_ASSETS");
    const std::string saved = old ? old : "";
    // This test program lives in a build tree, which holds a copy of the pack at its top.
    const std::string beside = eng::FileUtils::assetDirBeside(eng::FileUtils::executableDir());
    // An empty folder would turn the next check into a look at the file system root.
    ASSERT_FALSE(beside.empty());
    EXPECT_TRUE(std::filesystem::exists(beside + "/lev1-0.qmproj"));
    unsetenv("TAVO_ASSETS");
    EXPECT_EQ(eng::FileUtils::defaultSearchPaths(), std::vector<std::string>{beside});
    setenv("TAVO_ASSETS", "", 1);  // empty counts as unset
    EXPECT_EQ(eng::FileUtils::defaultSearchPaths(), std::vector<std::string>{beside});
    setenv("TAVO_ASSETS", dir.file("b").c_str(), 1);
    // The instance from SetUp took its paths before the variable changed. `files` is not fetched
    // again, so the checks below go through getInstance().
    eng::FileUtils::resetInstance();
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{dir.file("b")});
    EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile("only_b.txt"), "only b");
    if (old) {
        setenv("TAVO_ASSETS", saved.c_str(), 1);
    } else {
        unsetenv("TAVO_ASSETS");
    }
}

TEST_F(FilesTest, ThePackBesideAProgramIsFoundGoingUpFromItsFolder) {
    std::filesystem::create_directories(dir.file("prefix/bin"));
    std::filesystem::create_directories(dir.file("prefix/share/tavo/assets"));
    std::filesystem::create_directories(dir.file("prefix/lib/deep/er"));
    std::filesystem::create_directories(dir.file("elsewhere/bin"));
    const std::string pack = dir.file("prefix/share/tavo/assets");
    EXPECT_EQ(eng::FileUtils::assetDirBeside(dir.file("prefix/bin")), pack);
    // Three steps up, from er through deep and lib to prefix, whose share/tavo/assets is the
    // match.
    EXPECT_EQ(eng::FileUtils::assetDirBeside(dir.file("prefix/lib/deep/er")), pack);
    // The starting folder itself is tried too, not just its parents.
    EXPECT_EQ(eng::FileUtils::assetDirBeside(dir.file("prefix")), pack);
    EXPECT_EQ(eng::FileUtils::assetDirBeside(""), "");
    // A temp folder has no pack above it.
    EXPECT_EQ(eng::FileUtils::assetDirBeside(dir.file("elsewhere/bin")), "");
}

TEST_F(FilesTest, WritablePathIsCreatedOnDemand) {
    files->setWritablePath(dir.file("save/slot"));
    // Must come before getWritablePath(), which is the call that creates both missing levels;
    // setting the path creates nothing.
    EXPECT_FALSE(std::filesystem::exists(dir.file("save/slot")));
    EXPECT_EQ(files->getWritablePath(), dir.file("save/slot/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("save/slot")));
}

TEST_F(FilesTest, DefaultWritablePathFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    // Set before the first getWritablePath() on this instance, which also keeps the test out of
    // the user's real data folder.
    setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    EXPECT_EQ(files->getWritablePath(), dir.file("xdg/tavo/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/tavo")));
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
