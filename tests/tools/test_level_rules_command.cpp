// `assetgen rules` on the command line: the rules that depend on the world are checked only for a file named
// like a level slot (lev<world>-<level>.qmproj), and a file named otherwise says that they were not.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

TEST(LevelRulesCommand, AFileNotNamedLikeASlotSaysTheWorldsRulesWereNotChecked) {
    char pattern[] = "/tmp/tavo-rules-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const struct {
        const char* name;
        bool worldChecked;
    } cases[] = {
        {"lev2-3.qmproj", true},
        {"lev2-3-try.qmproj", true},  // the name still begins as the slot's
        {"my-level.qmproj", false},
        {"lev9-3.qmproj", false},  // no such world
    };
    const std::string note =
        ": not named like a level slot (lev<world>-<level>.qmproj), so the world's rules "
        "on shop suggestions were not checked\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        fs::copy_file(fs::path(ASSET_DIR) / "lev2-3.qmproj", file);
        const toolstest::Outcome outcome =
            toolstest::runCommand(std::string(ASSETGEN_PATH) + " rules " + file.string() + " 2>&1");
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        const std::string expected =
            (c.worldChecked ? "" : file.string() + note) + file.string() + ": follows the level rules\n";
        EXPECT_EQ(outcome.output, expected);
    }
    fs::remove_all(dir);
}

}  // namespace
