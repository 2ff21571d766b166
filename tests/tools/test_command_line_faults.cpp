// The command-line programs as a user runs them: the level tool, the asset generator and the headless player,
// each started as a child process. Output that cannot be written (a full device, a folder, a place that
// takes no writing) and input that cannot be read whole (far beyond any real file, a FIFO without a writer,
// a device that never ends) are named with their reason and end with a status that is not 0, instead of
// output lost without a word, a read that blocks forever or an allocation that aborts.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

struct FaultCase {
    const char* name;
    const char* program;    // "leveltool", "assetgen" or "tavo_player"
    const char* arguments;  // {names} stand for the fixture's files (see CommandLineFaults::SetUpTestSuite)
    bool stdoutFull;        // the standard output goes to /dev/full
    int status;
    const char* message;  // part of what the program prints, with the same {names}
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name << ": " << c.program << " " << c.arguments << (c.stdoutFull ? " > /dev/full" : "");
}

class CommandLineFaults : public ::testing::TestWithParam<FaultCase> {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tavo-command-line-XXXXXX";
        dir_ = mkdtemp(pattern);
        const fs::path dir = dir_;
        fs::copy_file(fs::path(ASSET_DIR) / "lev1-0.qmproj", dir / "lev1-0.qmproj");
        fs::copy_file(fs::path(ASSET_DIR) / "levels" / "lev1-0.txt", dir / "lev1-0.txt");
        fs::create_directories(dir / "folder");
        // Three gigabytes that take no room on the disk; a program that read them whole would need more.
        std::ofstream(dir / "big").close();
        fs::resize_file(dir / "big", uintmax_t(3) << 30);
        mkfifo((dir / "fifo").c_str(), 0600);
        // Asset packs whose first level is one of them.
        for (const char* pack : {"bigpack", "fifopack", "devicepack"})
            fs::create_directories(dir / pack);
        std::ofstream(dir / "bigpack" / "lev1-0.qmproj").close();
        fs::resize_file(dir / "bigpack" / "lev1-0.qmproj", uintmax_t(3) << 30);
        mkfifo((dir / "fifopack" / "lev1-0.qmproj").c_str(), 0600);
        fs::create_symlink("/dev/zero", dir / "devicepack" / "lev1-0.qmproj");
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // The text with every {name} replaced by the fixture's path of that name.
    static std::string expand(std::string text) {
        const std::map<std::string, std::string> names = {
            {"{level}", dir_ + "/lev1-0.qmproj"}, {"{text}", dir_ + "/lev1-0.txt"},
            {"{folder}", dir_ + "/folder"},       {"{big}", dir_ + "/big"},
            {"{fifo}", dir_ + "/fifo"},           {"{dir}", dir_},
        };
        for (const auto& [name, path] : names)
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + path.size()))
                text.replace(at, name.size(), path);
        return text;
    }

    static std::string programPath(const std::string& program) {
        if (program == "leveltool") return LEVELTOOL_PATH;
        if (program == "assetgen") return ASSETGEN_PATH;
        return TAVO_PLAYER_PATH;
    }

    static std::string dir_;
};

std::string CommandLineFaults::dir_;

const FaultCase kFaultCases[] = {
    // Output that cannot be written.
    {"LeveltoolCheckOnAFullDevice", "leveltool", "check {level}", true, 2,
     "leveltool: cannot write the standard output (No space left on device)"},
    {"LeveltoolDumpOnAFullDevice", "leveltool", "dump {level}", true, 2,
     "leveltool: cannot write the standard output (No space left on device)"},
    {"LeveltoolBuildOntoAFullDevice", "leveltool", "build {text} /dev/full", false, 2,
     "/dev/full: cannot write the file (No space left on device)"},
    {"AssetgenRulesOnAFullDevice", "assetgen", "rules {level}", true, 2,
     "assetgen: cannot write the standard output (No space left on device)"},
    {"PlayerReportOnAFullDevice", "tavo_player", "--levels 1-1 --frames 60 --no-progress", true, 2,
     "tavo_player: cannot write the report to the standard output"},
    {"PlayerHelpOnAFullDevice", "tavo_player", "--help", true, 2,
     "tavo_player: cannot write the report to the standard output (No space left on device)"},
    {"PlayerRecordOnAFullDevice", "tavo_player", "--levels 1-1 --frames 60 --no-progress --record /dev/full",
     false, 2, "tavo_player: --record /dev/full: cannot write the file (No space left on device)"},
    {"PlayerRecordIntoAFolder", "tavo_player", "--levels 1-1 --frames 60 --no-progress --record {folder}",
     false, 2, "tavo_player: --record {folder}: cannot write the file (Is a directory)"},
    {"PlayerRecordInAMissingFolder", "tavo_player",
     "--levels 1-1 --frames 60 --no-progress --record {dir}/none/run.script", false, 2,
     "tavo_player: --record {dir}/none/run.script: cannot write the file (No such file or directory)"},
    // The kernel's own files take no writing (from anyone, root too).
    {"PlayerRecordInAPlaceThatTakesNoWriting", "tavo_player",
     "--levels 1-1 --frames 60 --no-progress --record /proc/version", false, 2,
     "tavo_player: --record /proc/version: cannot write the file ("},

    // Input far beyond any real file: refused from its size, unread.
    {"LeveltoolCheckAHugeFile", "leveltool", "check {big}", false, 2,
     "{big}: is 3221225472 bytes, more than a level project file may be (67108864 at most)"},
    {"LeveltoolDumpAHugeFile", "leveltool", "dump {big}", false, 2,
     "{big}: is 3221225472 bytes, more than a level project file may be"},
    {"LeveltoolBuildAHugeText", "leveltool", "build {big} {dir}/out.qmproj", false, 2,
     "{big}: is 3221225472 bytes, more than a level in the text form may be (268435456 at most)"},
    {"AssetgenRulesAHugeFile", "assetgen", "rules {big}", false, 2,
     "{big}: is 3221225472 bytes, more than a level project file may be"},
    {"AssetgenPictureOfAHugeFile", "assetgen", "picture {big} {dir}/out.jpg", false, 2,
     "{big}: is 3221225472 bytes, more than a level project file may be"},
    {"AssetgenAtlasesOfAHugeList", "assetgen", "atlases {big} {folder}", false, 2,
     "{big}: is 3221225472 bytes, more than a frame list may be (16777216 at most)"},
    {"AssetgenFilesOfAHugeList", "assetgen", "files {big} {folder}", false, 2,
     "{big}: is 3221225472 bytes, more than a file list may be"},
    {"PlayerScriptAHugeFile", "tavo_player", "--script {big}", false, 2,
     "tavo_player: {big}: is 3221225472 bytes, more than a touch script may be (67108864 at most)"},
    {"PlayerPackWithAHugeLevel", "tavo_player", "--assets {dir}/bigpack --levels 1-1", false, 2,
     "--assets {dir}/bigpack: level 1-1 is not playable: lev1-0.qmproj is 3221225472 bytes, more than a "
     "level "
     "project file may be"},

    // A device that never ends.
    {"LeveltoolCheckADevice", "leveltool", "check /dev/zero", false, 2,
     "/dev/zero: is a character device, not a regular file"},
    {"LeveltoolBuildADevice", "leveltool", "build /dev/zero {dir}/out.qmproj", false, 2,
     "/dev/zero: is a character device, not a regular file"},
    {"AssetgenAtlasesOfADevice", "assetgen", "atlases /dev/zero {folder}", false, 2,
     "/dev/zero: is a character device, not a regular file"},
    {"PlayerScriptADevice", "tavo_player", "--script /dev/zero", false, 2,
     "tavo_player: /dev/zero: is a character device, not a regular file"},
    {"PlayerPackWithALevelOnADevice", "tavo_player", "--assets {dir}/devicepack --levels 1-1", false, 2,
     "level 1-1 is not playable: lev1-0.qmproj is a character device, not a regular file"},

    // A FIFO that no one writes to.
    {"LeveltoolCheckAFifo", "leveltool", "check {fifo}", false, 2, "{fifo}: is a FIFO, not a regular file"},
    {"LeveltoolDumpAFifo", "leveltool", "dump {fifo}", false, 2, "{fifo}: is a FIFO, not a regular file"},
    {"LeveltoolBuildAFifo", "leveltool", "build {fifo} {dir}/out.qmproj", false, 2,
     "{fifo}: is a FIFO, not a regular file"},
    {"AssetgenRulesAFifo", "assetgen", "rules {fifo}", false, 2, "{fifo}: is a FIFO, not a regular file"},
    {"AssetgenFilesOfAFifo", "assetgen", "files {fifo} {folder}", false, 2,
     "{fifo}: is a FIFO, not a regular file"},
    {"PlayerScriptAFifo", "tavo_player", "--script {fifo}", false, 2,
     "tavo_player: {fifo}: is a FIFO, not a regular file"},
    {"PlayerPackWithALevelOnAFifo", "tavo_player", "--assets {dir}/fifopack --levels 1-1", false, 2,
     "level 1-1 is not playable: lev1-0.qmproj is a FIFO, not a regular file"},
};

TEST_P(CommandLineFaults, SaysWhatCannotBeReadOrWrittenAndFails) {
    const FaultCase& c = GetParam();
    // With stdout on the full device, only stderr comes back through the pipe.
    const std::string command =
        programPath(c.program) + " " + expand(c.arguments) + (c.stdoutFull ? " 2>&1 >/dev/full" : " 2>&1");
    const toolstest::Outcome outcome = toolstest::runCommand(command);
    EXPECT_EQ(outcome.status, c.status) << command << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(expand(c.message)), std::string::npos) << command << "\n" << outcome.output;
    // Nothing was played or written as if all were well.
    EXPECT_EQ(outcome.output.find("summary:"), std::string::npos) << outcome.output;
    EXPECT_FALSE(fs::exists(dir_ + "/out.qmproj"));
    EXPECT_FALSE(fs::exists(dir_ + "/out.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineFaults, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
