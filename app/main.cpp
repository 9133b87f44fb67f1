// Host program: starts the game headless on the engine's fixed-step loop, runs it for a
// number of frames and prints the scene tree and what the game asked of the audio engine
// and the host bridge.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "Data/AppDelegate.h"
#include "Data/HostSettings.h"
#include "Data/UsageReport.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/HostBridge.h"
#include "engine/Scene.h"

namespace {

struct Options {
    long frames = 600;
    bool lifecycle = false;
    std::optional<std::string> saltFile;
};

void usage(FILE* out) {
    std::fputs(
        "usage: bulamo [--assets DIR] [--writable DIR] [--server URL] [--salt-file FILE]\n"
        "              [--frames N] [--lifecycle]\n"
        "  --assets DIR      asset root (default \"assets\")\n"
        "  --writable DIR    saved data (default $XDG_STATE_HOME/bulamo, else bulamo in the temp dir)\n"
        "  --server URL      game server base URL (default http://127.0.0.1:2016/)\n"
        "  --salt-file FILE  request-signing salt: the file's first line; else $BULAMO_SIGNING_SALT\n"
        "  --frames N        frames to run (default 600)\n"
        "  --lifecycle       go to the background and back once, halfway\n",
        out);
}

std::optional<long> parseFrames(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < 0) return std::nullopt;
    return value;
}

// The exit code when the program is to stop here.
std::optional<int> parse(int argc, char** argv, Options& options) {
    HostSettings& host = HostSettings::instance();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--lifecycle") {
            options.lifecycle = true;
            continue;
        }
        const bool takesValue = arg == "--assets" || arg == "--writable" || arg == "--server" ||
                                arg == "--salt-file" || arg == "--frames";
        if (!takesValue || i + 1 >= argc) {
            std::fprintf(stderr, "bulamo: %s %s\n", arg.c_str(), takesValue ? "needs a value" : "is not an option");
            usage(stderr);
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--assets") {
            host.setAssetRoot(value);
        } else if (arg == "--writable") {
            host.setWritableDir(value);
        } else if (arg == "--server") {
            if (!host.setServerUrl(value)) return 2;
        } else if (arg == "--salt-file") {
            options.saltFile = value;
        } else if (auto frames = parseFrames(value)) {
            options.frames = *frames;
        } else {
            std::fprintf(stderr, "bulamo: --frames takes a whole number of 0 or more, not %s\n", value.c_str());
            return 2;
        }
    }
    // A salt given but unusable is a mistake to stop on; none at all only turns the
    // server requests off.
    if (options.saltFile) {
        if (!host.readSaltFile(*options.saltFile)) return 2;
    } else if (!host.readSaltFromEnvironment() && std::getenv(HostSettings::kSaltVariable)) {
        return 2;
    }
    if (!host.hasSalt()) {
        std::fprintf(stderr, "bulamo: no signing salt (--salt-file or %s): server requests will not be sent\n",
                     HostSettings::kSaltVariable);
    }
    if (host.writableDir().empty()) host.setWritableDir(HostSettings::defaultWritableDir());
    return std::nullopt;
}

void printCallSummary() {
    std::map<std::pair<std::string, std::string>, int> audio;
    for (const eng::AudioCall& call : eng::AudioEngine::instance().calls()) ++audio[{call.op, call.path}];
    std::printf("audio calls: %zu\n", eng::AudioEngine::instance().calls().size());
    for (const auto& [key, count] : audio) {
        const auto& [op, path] = key;
        std::printf("  %s%s%s x%d\n", op.c_str(), path.empty() ? "" : " ", path.c_str(), count);
    }

    std::map<std::string, int> bridge;
    for (const eng::HostCall& call : eng::HostBridge::instance().calls()) {
        ++bridge[call.className + "." + call.methodName + " " + call.signature];
    }
    std::printf("host bridge calls: %zu\n", eng::HostBridge::instance().calls().size());
    for (const auto& [method, count] : bridge) std::printf("  %s x%d\n", method.c_str(), count);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::optional<int> code = parse(argc, argv, options)) return *code;

    const HostSettings& host = HostSettings::instance();
    eng::EngineSettings settings;
    settings.assetRoot = host.assetRoot();
    settings.writablePath = host.writableDir();
    settings.seed = std::random_device()();
    eng::startEngine(settings);

    usageReportAttach(nullptr);
    AppDelegate app;
    app.applicationDidFinishLaunching();

    eng::Director& director = eng::Director::instance();
    long ran = 0;
    if (options.lifecycle) {
        ran += static_cast<long>(director.step(options.frames / 2));
        app.applicationDidEnterBackground();
        const long inBackground = static_cast<long>(director.step(options.frames / 2));
        app.applicationWillEnterForeground();
        std::printf("background: %ld frames ran while stopped\n", inBackground);
        ran += static_cast<long>(director.step(options.frames - options.frames / 2));
    } else {
        ran = static_cast<long>(director.step(options.frames));
    }

    std::printf("ran %ld frames (%.2f s of game time)\n", ran, director.getTotalSeconds());
    if (eng::Scene* scene = director.getRunningScene()) std::fputs(scene->describeTree().c_str(), stdout);
    printCallSummary();
    eng::resetEngine();
    return 0;
}
