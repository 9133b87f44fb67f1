#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Data/AppDelegate.h"
#include "Data/LoadingSaveData.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// 2026-12-27 00:00:00 UTC: a fixed day, so that every run of an input is the same.
constexpr int64_t kFixedTime = 1'798'329'600;

struct Scratch {
    fs::path root;
    fs::path assets;
    fs::path writable;

    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "bulamo-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        root = pattern;
        assets = root / "assets";
        writable = root / "writable";
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Scratch& scratch() {
    static Scratch folders;
    return folders;
}

void emptied(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
}

void installLogSink() {
    static const bool shown = std::getenv("FUZZ_LOG") != nullptr;
    eng::setLogSink([](const std::string& line) {
        if (shown) std::fprintf(stderr, "%s\n", line.c_str());
        if (line.starts_with("assert failed")) fail(line);
    });
}

}  // namespace

void freshState(Fresh options) {
    Scratch& folders = scratch();
    eng::resetEngine();
    AppDelegate::resetGameForTests();
    emptied(folders.assets);
    emptied(folders.writable);
    installLogSink();

    eng::EngineSettings settings;
    settings.assetRoot = folders.assets.string();
    settings.writablePath = folders.writable.string();
    settings.fixedTime = kFixedTime;
    settings.assertionsThrow = false;  // the log sink aborts first
    eng::startEngine(settings);
    if (options.persistence) LoadingSaveData::installHooks();
    eng::Director::instance().runScene(eng::Scene::create());
}

std::string assetDir() { return scratch().assets.string(); }
std::string writableDir() { return scratch().writable.string(); }

void writeAsset(const std::string& name, std::string_view bytes) {
    const fs::path file = scratch().assets / name;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + file.string());
}

void saveEverything() {
    LoadingSaveData* saver = LoadingSaveData::getInstance();
    saver->saveCommonInfo();
    saver->saveLevelConfigure();
    saver->saveItemDetail();
    saver->saveLeadCharItem();
    saver->saveLeadCharLevel();
}

void step(int frames) { eng::Director::instance().step(frames); }

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
