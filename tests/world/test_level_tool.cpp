// The leveltool executable: build, dump and check, with their exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "world_support.h"

using namespace worldtest;

namespace {

// Runs the built leveltool as a separate process on files in a scratch directory and checks its
// exit status, its output and the files it leaves. A test writes its input with write, calls run,
// and then looks at output_, which holds the text of the latest run only, or at a result file
// through read. Expected bytes come from the same level code called directly in the test. Status 0
// means success, 1 a level that was refused, and 2 wrong usage, a path that cannot be used or a
// text level given where a binary one belongs.
class LevelTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("tavo-leveltool-" + std::to_string(getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A process id can come round again, so files left by an earlier run that was cut off are
        // cleared first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Runs after a failed ASSERT as well, so a failing test leaves no directory behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the tool starts. Binary mode keeps them as given.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, not an error.
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs the tool; returns its exit status and leaves what it printed in output_.
    int run(const std::string& arguments) {
        // popen passes on standard output only; 2>&1 adds the error messages to it, so output_
        // holds both.
        const std::string command = std::string(LEVELTOOL_PATH) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        output_.clear();
        char buf[512];
        // Reads until the tool closes its output, in pieces of up to 512 bytes. append takes the
        // length, so zero bytes are kept.
        while (size_t n = fread(buf, 1, sizeof buf, pipe))
            output_.append(buf, n);
        // pclose waits for the process to end and gives its wait status, from which the exit code
        // must be taken out. An end without an exit code becomes -1, which no test expects.
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir_;
    std::string output_;
};

TEST_F(LevelTool, BuildThenDumpThenBuildGivesTheSameBytes) {
    for (const char* fixture : {"small.txt", "crossing.txt", "objects.txt", "hungry.txt"}) {
        SCOPED_TRACE(fixture);
        write("level.txt", readFixture(fixture));
        ASSERT_EQ(run("build " + path("level.txt") + " " + path("a.qmproj")), 0) << output_;
        const std::string bytes = read("a.qmproj");
        const std::vector<uint8_t> expected = bytesOf(levelFromText(readFixture(fixture)));
        EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));

        ASSERT_EQ(run("dump " + path("a.qmproj") + " " + path("dumped.txt")), 0) << output_;
        ASSERT_EQ(run("build " + path("dumped.txt") + " " + path("b.qmproj")), 0) << output_;
        // Going through the text form must lose nothing: the second build has to equal the first
        // byte for byte.
        EXPECT_EQ(read("b.qmproj"), bytes);

        ASSERT_EQ(run("dump " + path("b.qmproj")), 0);
        EXPECT_EQ(output_, read("dumped.txt"));  // without an output file the text goes to stdout
    }
}

TEST_F(LevelTool, CheckPrintsEveryProblemWithItsPlace) {
    LevelFile level = levelFromText(readFixture("small.txt"));
    // The good bytes are taken before the level is changed, so both files come from the same level
    // and differ only in the two faults.
    const std::vector<uint8_t> good = bytesOf(level);
    write("good.qmproj", std::string(good.begin(), good.end()));
    level.cells[3].x = 9;
    level.tileSize = 0;
    const std::vector<uint8_t> bad = bytesOf(level);
    write("bad.qmproj", std::string(bad.begin(), bad.end()));

    EXPECT_EQ(run("check " + path("good.qmproj")), 0);
    EXPECT_EQ(output_, path("good.qmproj") + ": ok\n");

    // One bad file makes the status 1 for the whole call, yet the good file before it still gets
    // its own line.
    EXPECT_EQ(run("check " + path("good.qmproj") + " " + path("bad.qmproj")), 1);
    const std::string b = path("bad.qmproj");
    // Problems come in the order of their place in the file, not of the changes above: the tile
    // size at 16, then the record at 108. The gap at (3, 0) follows from the moved record.
    EXPECT_EQ(output_, path("good.qmproj") + ": ok\n" + b + ": offset 16: the tile size 0 is not positive\n" +
                           b + ": offset 108: cell record 3: position (9, 0) is outside the 6 x 5 grid\n" +
                           b + ": grid position (3, 0) has no cell record\n" + b + ": refused\n");
}

TEST_F(LevelTool, RefusesWhatTheGameWouldRefuse) {
    std::string text = readFixture("small.txt");
    // Takes the exit out of the objects grid. The text still parses, so it is the check of the
    // level rules that has to stop the build.
    text.replace(text.find(".@..E."), 6, ".@....");
    write("noexit.txt", text);
    EXPECT_EQ(run("build " + path("noexit.txt") + " " + path("out.qmproj")), 1);
    EXPECT_NE(output_.find("no exit door (object code 103)"), std::string::npos) << output_;
    EXPECT_NE(output_.find("not written"), std::string::npos);
    // A refused build must not leave an output file that could be taken for a good level.
    EXPECT_FALSE(std::filesystem::exists(path("out.qmproj")));

    write("broken.txt", "size 3 3 32\ntiles\n...\n");
    EXPECT_EQ(run("build " + path("broken.txt") + " " + path("out.qmproj")), 1);
    EXPECT_NE(output_.find("broken.txt: line 2: this block has no \"end\" line"), std::string::npos)
        << output_;

    // Three bytes are too few for the header, so dump has nothing to turn into text.
    write("short.qmproj", "abc");
    EXPECT_EQ(run("dump " + path("short.qmproj")), 1);
    EXPECT_NE(output_.find("the file is too short"), std::string::npos);
}

// The game takes the first level string that is not empty as the time limit: a bonus id there means the
// time limit is missing (the level would last 503 s and the shop would lose the bonus).
TEST_F(LevelTool, CheckRefusesABonusIdWhereTheTimeLimitBelongs) {
    struct Case {
        const char* name;
        std::array<std::string, 5> strings;
        const char* problem;  // nullptr when accepted
    };
    // 510 still counts as a bonus id and 511 does not, so those two cases mark the upper edge.
    // "503 s" passes because the id must be the whole string. A level whose strings are all empty
    // passes too.
    const Case cases[] = {
        {"time limit, then a bonus", {"120", "503", "", "", ""}, nullptr},
        {"no strings at all", {"", "", "", "", ""}, nullptr},
        {"no time limit before a bonus",
         {"", "503", "", "", ""},
         "level string 2 of 5 (\"503\") is a bonus id but the first string that is not empty"},
        {"a bonus in the first slot", {"510", "501", "", "", ""}, "level string 1 of 5 (\"510\")"},
        {"a time limit of 511 s", {"511", "502", "", "", ""}, nullptr},
        {"a number with more after it", {"", "503 s", "", "", ""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFile level = levelFromText(readFixture("small.txt"));
        level.strings = c.strings;
        const std::vector<uint8_t> bytes = bytesOf(level);
        write("level.qmproj", std::string(bytes.begin(), bytes.end()));
        const int status = run("check " + path("level.qmproj"));
        if (c.problem == nullptr) {
            EXPECT_EQ(status, 0) << output_;
            // An accepted level is compared with the complete output, so an extra warning would
            // fail the test. For a refused one only the problem and the closing line are looked
            // for.
            EXPECT_EQ(output_, path("level.qmproj") + ": ok\n");
        } else {
            EXPECT_EQ(status, 1) << output_;
            EXPECT_NE(output_.find(path("level.qmproj") + ": " + c.problem), std::string::npos) << output_;
            EXPECT_NE(output_.find(": refused\n"), std::string::npos) << output_;
        }
    }
}

// A level in the text form handed to check or dump is named for what it is, not read as a broken binary.
TEST_F(LevelTool, CheckAndDumpSayATextLevelIsNoProjectFile) {
    // The comment and the blank line put "size" further down, so the text form must be recognised
    // even when it does not start with that word.
    std::string commented = "# a level\n\n" + readFixture("small.txt");
    write("level.txt", commented);
    for (const char* command : {"check", "dump"}) {
        SCOPED_TRACE(command);
        // Status 2, not 1: the wrong kind of file was given, which says nothing about whether the
        // level is good.
        EXPECT_EQ(run(std::string(command) + " " + path("level.txt")), 2) << output_;
        EXPECT_EQ(output_, path("level.txt") +
                               ": this is a level in the text form, not a level project file; make one with "
                               "`leveltool build " +
                               path("level.txt") + " <level.qmproj>`\n");
    }
}

TEST_F(LevelTool, UsageAndHelp) {
    // No command and an unknown command are both usage errors, while asking for help counts as
    // success.
    EXPECT_EQ(run(""), 2);
    EXPECT_NE(output_.find("usage: leveltool build"), std::string::npos);
    EXPECT_EQ(run("frobnicate x"), 2);
    for (const char* help : {"--help", "-h", "help"}) {
        EXPECT_EQ(run(help), 0) << help;
        EXPECT_NE(output_.find("tools/README.md"), std::string::npos) << output_;
    }
}

// Every command says what is wrong with a path it cannot read, and never aborts.
TEST_F(LevelTool, PathsThatAreNoFileAreNamedWithTheirFault) {
    std::filesystem::create_directories(path("folder"));
    // The messages hold full paths, so the table is built inside the test, after SetUp has chosen
    // the directory.
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"check " + path("missing.qmproj"), path("missing.qmproj") + ": no such file"},
        {"check " + path("folder"), path("folder") + ": is a directory, not a file"},
        {"dump " + path("folder"), path("folder") + ": is a directory, not a file"},
        {"build " + path("folder") + " " + path("out.qmproj"),
         path("folder") + ": is a directory, not a file"},
        {"build " + path("missing.txt") + " " + path("out.qmproj"), path("missing.txt") + ": no such file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), 2) << c.arguments << "\n" << output_;
        EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
    }
    write("small.txt", readFixture("small.txt"));
    // The input is good here, so the fault can only lie with the output path, which names a
    // directory.
    EXPECT_EQ(run("build " + path("small.txt") + " " + path("folder")), 2);
    EXPECT_NE(output_.find(path("folder") + ": cannot write the file"), std::string::npos) << output_;
}

}  // namespace
