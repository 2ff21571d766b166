// The headless player: starts the game's application object on the headless engine and runs the
// frame loop as fast as the machine allows (virtual time), the way a device would drive it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "services/GameApplication.h"

namespace {

struct Options {
    long frames = 600;  // ten seconds of game time
    unsigned seed = 1;
    bool dump = false;
    std::string assets;
};

void usage() {
    std::puts(
        "usage: tavo_player [--frames N] [--seed S] [--assets DIR] [--dump]\n"
        "  --frames N    frames of 1/60 s to run (default 600)\n"
        "  --seed S      seed of the game's random source (default 1)\n"
        "  --assets DIR  asset directory (default: the project's assets/)\n"
        "  --dump        print the scene tree at the end");
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(arg, "--frames") && hasValue) {
            options.frames = std::strtol(argv[++i], nullptr, 10);
        } else if (!std::strcmp(arg, "--seed") && hasValue) {
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(arg, "--assets") && hasValue) {
            options.assets = argv[++i];
        } else if (!std::strcmp(arg, "--dump")) {
            options.dump = true;
        } else {
            return false;
        }
    }
    return options.frames >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (!options.assets.empty()) eng::FileUtils::getInstance()->setSearchPaths({options.assets});
    eng::setRandom(std::make_shared<eng::SeededRandom>(options.seed));

    // The entry hook's work on a device: one application object for the life of the process.
    auto* app = new GameApplication();
    if (app->run() != 0) {
        std::fprintf(stderr, "tavo_player: launching failed\n");
        return 1;
    }
    auto* director = eng::Director::getInstance();
    const double frameTime = director->getAnimationInterval();
    long frame = 0;
    for (; frame < options.frames && !director->isEnded(); ++frame)
        director->step(static_cast<float>(frameTime));

    eng::Scene* scene = director->getRunningScene();
    std::printf("frames %ld, game time %.2f s, scenes %d, running %s\n", frame, frame * frameTime,
                director->getSceneStackDepth(), scene ? scene->describe().c_str() : "none");
    if (options.dump && scene) std::fputs(eng::dumpTree(scene).c_str(), stdout);
    return 0;
}
