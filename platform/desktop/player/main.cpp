// The headless player: runs the real game on the headless engine with the sample assets, the way a device
// would (the application object starts, the engine's frame loop runs, input arrives only as touches), and
// plays it. See PlayerOptions for the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "player/PlayerLoop.h"
#include "player/PlayerOptions.h"

namespace {

// What was printed must have reached the standard output: a report lost on a full device is a failure,
// whatever the run's own status.
int finishOutput(int status) {
    errno = 0;
    std::cout.flush();
    const bool written = std::cout.good() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (written) return status;
    const int code = errno;
    std::cerr << "tavo_player: cannot write the report to the standard output"
              << (code != 0 ? std::string(" (") + std::strerror(code) + ")" : std::string()) << "\n";
    return 2;
}

int run(int argc, char** argv) {
    const std::string defaultAssetDir = eng::FileUtils::defaultSearchPaths().front();
    player::PlayerOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!player::parsePlayerOptions(args, options, error)) {
        std::cerr << "tavo_player: " << error << "\n" << player::playerUsage(defaultAssetDir);
        return 2;
    }
    if (options.help) {
        std::cout << player::playerUsage(defaultAssetDir);
        return 0;
    }
    const std::string assetDir = options.assetDir.empty() ? defaultAssetDir : options.assetDir;
    if (!player::checkAssetDir(assetDir, options.levels, error)) {
        std::cerr << "tavo_player: " << (options.assetDir.empty() ? "assets " : "--assets ") << assetDir
                  << ": " << error
                  << (options.assetDir.empty() ? " (name the pack with --assets or TAVO_ASSETS)" : "")
                  << "\n";
        return 2;
    }
    player::PlayerLoop loop(options, std::cout, std::cerr);
    return loop.run();
}

}  // namespace

int main(int argc, char** argv) {
    return finishOutput(run(argc, argv));
}
