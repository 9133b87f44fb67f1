// Host program: runs the library headless on the engine's fixed-step loop and prints the
// scene tree at the end.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

struct Options {
    std::string assets = "assets";
    std::string writable;
    long frames = 600;
};

void usage() {
    std::puts("usage: bulamo [--assets DIR] [--writable DIR] [--frames N]");
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--assets" && hasValue) {
            options.assets = argv[++i];
        } else if (arg == "--writable" && hasValue) {
            options.writable = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            options.frames = std::strtol(argv[++i], nullptr, 10);
        } else {
            usage();
            return arg == "--help";
        }
    }
    if (options.writable.empty()) {
        options.writable = (std::filesystem::temp_directory_path() / "bulamo").string();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;

    eng::EngineSettings settings;
    settings.assetRoot = options.assets;
    settings.writablePath = options.writable;
    eng::startEngine(settings);

    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    scene->setName("BuLaMo");
    eng::Label* label = eng::Label::createWithSystemFont("BuLaMo", "Arial", 32);
    label->setPosition(375, 667);
    scene->addChild(label);
    director.runScene(scene);

    const long ran = static_cast<long>(director.step(options.frames));
    std::printf("ran %ld frames (%.2f s of game time)\n", ran, director.getTotalSeconds());
    std::fputs(director.getRunningScene()->describeTree().c_str(), stdout);
    eng::resetEngine();
    return 0;
}
