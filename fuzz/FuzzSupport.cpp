/*
 * Gives each fuzz input the same start: a scratch folder with an asset half and a writable half,
 * engine and game state built anew, and a log sink that turns failed assertions into aborts.
 * freshState has to run first, because it empties the folders that writeAsset and writeSaved fill
 * and starts the engine that step drives. installedFiles takes one whole install and save through
 * that same path and keeps the bytes, which writeSaved can put back and startFromSaved can load.
 * The folders and the cached texts are function-local statics, shared by the whole process.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Data/AppDelegate.h"
#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/KeyValueStore.h"
#include "server/DemoData.h"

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
        // mkdtemp replaces the X's in place, so root can only be taken from pattern after this
        // call.
        if (!::mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        root = pattern;
        assets = root / "assets";
        writable = root / "writable";
    }
    // Runs at a normal exit only: abort skips static destructors, so a failed check leaves the
    // folder on disk. The error code keeps a failed removal from throwing out of a destructor.
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Scratch& scratch() {
    static Scratch folders;
    return folders;
}

// A file that cannot be opened reads as an empty text, not as an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parent folders made.
void writeFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + file.string());
}

void emptied(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
}

void installLogSink() {
    // Read once per process; being static, it can be used in the lambda below without a capture.
    static const bool shown = std::getenv("FUZZ_LOG") != nullptr;
    eng::setLogSink([](const std::string& line) {
        if (shown) std::fprintf(stderr, "%s\n", line.c_str());
        // Depends on the wording of the engine's assertion line: with another prefix the line
        // would be dropped like the rest and the run would go on.
        if (line.starts_with("assert failed")) fail(line);
    });
}

}  // namespace

// The old engine and game go before the folders are emptied, and the new engine starts only once
// they are empty, so it finds no file of the previous input.
void freshState(Fresh options) {
    Scratch& folders = scratch();
    eng::resetEngine();
    AppDelegate::resetGameForTests();
    emptied(folders.assets);
    emptied(folders.writable);
    installLogSink();

    eng::EngineSettings settings;
    settings.assetRoot = options.gameAssets ? std::string(BULAMO_ASSET_DIR) : folders.assets.string();
    if (options.gameAssets) settings.searchPaths = AppDelegate::searchPaths();
    settings.writablePath = folders.writable.string();
    settings.fixedTime = kFixedTime;
    settings.assertionsThrow = false;  // the log sink aborts first
    eng::startEngine(settings);
    if (options.persistence) LoadingSaveData::installHooks();
    // An empty scene, so that a harness can add nodes to the running scene at once.
    eng::Director::instance().runScene(eng::Scene::create());
}

const std::string& demoLoginReply() {
    static const std::string text = [] {
        DemoData demo;
        std::string error;
        if (!demo.load(std::string(BULAMO_ASSET_DIR) + "/demo", error)) fail("demo data: " + error);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The configurations are written out as JSON and spliced in below as the value of
        // update_configs.
        demo.configs().Accept(writer);
        return R"({"error_code":0,"data":{"last_update_time":1717200000,"user_info":{"account":"guest123456789",)"
               R"("uid":"123456789","password":"0badf00d","roleName":"玩家6789","updateTime":1717200000},)"
               R"("show_sign":true,"update_configs":)" +
               std::string(buffer.GetString(), buffer.GetSize()) + R"(},"update_userInfo":{"flags":{"new_mail_num":2}}})";
    }();
    return text;
}

// The first call goes through freshState and so wipes engine, game and folders: call it before
// setting up an input of your own. Later calls return the kept bytes and touch nothing.
const SavedFiles& installedFiles() {
    static const SavedFiles files = [] {
        freshState({.persistence = true});
        RequestData::getInstance()->PareJson(demoLoginReply(), IF_UpdateInfo);
        saveEverything();
        // The settings are read back from disk next, so the store has to write them out first.
        eng::KeyValueStore::instance().flush();
        return SavedFiles{readFile(scratch().writable / eng::KeyValueStore::kFileName),
                          readFile(scratch().writable / SQLManager::kFileName)};
    }();
    return files;
}

void writeSaved(const std::string& name, std::string_view bytes) { writeFile(scratch().writable / name, bytes); }

// The store, the open database and the player are dropped before the load, so that it reads the
// files as writeSaved left them and not what is still in memory.
void startFromSaved() {
    eng::KeyValueStore::reset();
    SQLManager::getInstance()->closeDataBase();
    UserData::resetForTests();
    LoadingSaveData::getInstance()->loadSavedState();
}

std::string assetDir() { return scratch().assets.string(); }
std::string writableDir() { return scratch().writable.string(); }

void writeAsset(const std::string& name, std::string_view bytes) { writeFile(scratch().assets / name, bytes); }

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
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
