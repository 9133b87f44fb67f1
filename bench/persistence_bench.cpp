// Loading and saving the player's whole local save: 125 levels with progress, configuration
// and board layout, 3 heroes, 20 bosses, the item catalogue, the inventory and the shop.
// The loading screen spreads the loading over 36 frames (0.6 s).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Data/LoadingSaveData.h"
#include "Data/SaveLoadData.h"
#include "Data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/io/KeyValueStore.h"

namespace {

// fillPlayer() writes levels 1 to this number and loadEverything() asks for the same range, so
// both follow this constant.
constexpr int kLevels = 125;
constexpr int kHeroes = 3;
constexpr int kBosses = 20;
// The purchase tables and shop rows name items up to item_15, so this must not fall below 15 if
// they are to stay in the catalogue.
constexpr int kItems = 18;

// Derives a whole row from the section and n, so rows differ but are the same in every run. For
// "gold" and 4: tag 1, cost_CNY 24, cost_diamond 240, gold 4000, and three goods with 5, 10 and
// 15.
StoreValue shopRow(const std::string& section, int n) {
    StoreValue row;
    row.goodName = section;
    row.goodsID = std::to_string(n);
    row.tag = n % 3;
    row.cost_CNY = 6.0f * static_cast<float>(n);
    row.shopid = "com.game." + section + std::to_string(n);
    row.cost_diamond = 60 * n;
    row.gold = 1000.0f * static_cast<float>(n);
    row.name = section + " offer " + std::to_string(n);
    row.desc = "A generous offer of goods for the player";
    row.icon = section + ".png";
    for (int k = 1; k <= 3; ++k) row.dict.push_back(ItemDetail{"", "", "item_" + std::to_string(k), k * 5, 0, 0, ""});
    return row;
}

// Appends to the lists without clearing them, so it expects an empty player; a second call would
// double every list.
void fillPlayer(UserData& u) {
    u.account = "player@example";
    u.roleName = "Nickname";
    u.goldNum = 12'345'678;
    u.diamondNum = 4321;
    for (int n = 1; n <= kLevels; ++n) {
        checkpointState progress;
        progress.level = n;
        // Levels 1 to 99 get state 4 and three stars, the remaining 26 state 1 and none.
        progress.state = n < 100 ? 4 : 1;
        progress.starNum = n < 100 ? 3 : 0;
        progress.score = 1'000'000 + n;
        progress.step = 25;
        u.cpStateList.push_back(progress);

        auto level = std::make_shared<levelConfigureItem>();
        level->level = std::to_string(n);
        level->step = "25";
        level->recommand = std::to_string(n % 3);
        level->open = "1";
        level->enemyId = std::to_string(n % kBosses);
        level->picture = "bg_" + std::to_string(n % 7);
        // The three scores rise with the level: level 5 gets 50,000, 100,000 and 200,000.
        level->ScoreTable = {10'000 * n, 20'000 * n, 40'000 * n};
        level->ConditionTable = {{"1", "30", 0, false}, {"23", "12", 0, false}, {"50", "1", 0, false}};
        level->PurchaseTable = {{"item_13", "300", false}, {"item_14", "450", false}, {"item_15", "600", false}};
        level->TypeTable = {"0", "1", "2", "3", "4"};
        level->goldNum = "100";
        level->diamondNum = "1";
        u.levelConItemList.push_back(level);

        auto layout = std::make_shared<battleBead>();
        for (int i = 0; i < kBoardCells; ++i) {
            const auto cell = static_cast<size_t>(i);
            // The remainders mix cell and level, so neighbouring levels get different layouts. The
            // values run from -2 to 5 here, from -1 to 2 in DownTable and both MidTable edges, and
            // from -1 to 23 in UpTable. Cell 0 of level 1 gets -1 here and 0 in the other tables.
            layout->TableTable[cell] = (i * 7 + n) % 8 - 2;
            layout->DownTable[cell] = (i + n) % 4 - 1;
            layout->UpTable[cell] = (i * 3 + n) % 25 - 1;
            layout->MidTable[cell] = midcell{(i + n) % 4 - 1, (i * 5 + n) % 4 - 1};
        }
        u.battleBeadList.push_back(layout);
    }
    for (int b = 0; b < kBosses; ++b) {
        // The last boss, b = 19, gets 200,000, then 4, and "25" as its fifth value.
        u.enemyInfoList.push_back({10'000 * (b + 1),
                                   b % 4 + 1,
                                   "Boss " + std::to_string(b),
                                   "boss" + std::to_string(b),
                                   std::to_string(16 + b % 10),
                                   {3, 2}});
        u.enemyDesList.push_back({b + 1, "The boss " + std::to_string(b) + " puts venom on the board"});
    }
    for (int k = 0; k < kHeroes; ++k) {
        leadCharacter hero;
        hero.curInfo = {k + 1, "hero" + std::to_string(k)};
        for (int level = 1; level <= 30; ++level) {
            // Thirty rows for each hero, growing with the level: for k = 2 and level 10 the
            // numbers are 1000, 10, 15, 5, 10000 and 11.
            hero.lcInfoTable.push_back(
                {k, level, 100 * level, level, 1.5 * level, 0.5 * level, 1000 * level, 1 + k * 5, "", {level, 2, 3}});
        }
        u.leadCharList.push_back(hero);
    }
    for (int i = 1; i <= kItems; ++i) {
        const std::string id = "item_" + std::to_string(i);
        // Each id goes into both the catalogue and the inventory, so every item held has a
        // catalogue entry.
        u.itemConfigList.push_back(
            {id, "Item " + std::to_string(i), "What item " + std::to_string(i) + " does", id + ".png"});
        u.itemDetailList.push_back(ItemDetail{"", "", id, i, 0, 0, ""});
    }
    for (int n = 1; n <= 8; ++n) u.propShopList.push_back(shopRow("item", n));
    for (int n = 1; n <= 6; ++n) {
        u.diamondShopList.push_back(shopRow("diamond", n));
        u.goldShopList.push_back(shopRow("gold", n));
    }
    for (int n = 1; n <= 4; ++n) u.packageShopList.push_back(shopRow("package", n));
    u.specialShopList.push_back(shopRow("special", 1));
    for (int n = 1; n <= 30; ++n) {
        ConverInfo talk;
        // The ids are 4, 8 and so on up to 120, with gaps between them, and each talk has six
        // lines.
        talk.id = n * 4;
        for (int line = 1; line <= 6; ++line) talk.lines.push_back({line, line % 2, line % 7, "A line of the story"});
        u.converInfoList.push_back(talk);
    }
}

// Takes no player: the two singletons do the saving, so UserData must be filled and the writable
// directory set before the call.
void saveEverything() {
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    SaveLoadData* saver = SaveLoadData::getInstance();
    loader->saveCommonInfo();
    loader->saveLevelConfigure();
    loader->saveLeadCharItem();
    loader->saveItemDetail();
    saver->SaveCheckPointStateJson();
    saver->SaveEnemyInfoJson();
    saver->saveItemConfigInfoToJson();
    saver->SaveBattleBeadInfoToJson();
    saver->SaveConversationJson();
    saver->SaveEnemyDesListToJson();
    saver->saveleadCharLevelToJson();
    saver->savePropShopIfToJson();
    saver->saveDiamondShopIfToJson();
    saver->saveGoldShopIfToJson();
    saver->clearpackageShopIfToJson();
    saver->clearSpecialShopIfToJson();
}

// The loaders of the loading screen, then every level's layout once.
void loadEverything() {
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    loader->loadSavedState();
    // Layouts are asked for one level at a time, by a number counted from 1.
    for (int level = 1; level <= kLevels; ++level) loader->getBattleBeadItemJson(level);
}

class SavedPlayer : public benchmark::Fixture {
public:
    // The process id in the directory name keeps two runs at the same time apart, and whatever an
    // earlier run left there is removed. The engine starts before the hooks are installed and the
    // player is filled, since starting it resets the engine's state. The save at the end gives
    // LoadAtStartUp its files.
    void SetUp(benchmark::State&) override {
        dir_ = std::filesystem::temp_directory_path() / ("persistence-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::EngineSettings settings;
        settings.writablePath = dir_.string();
        settings.fixedTime = 1'798'329'600;
        eng::startEngine(settings);
        LoadingSaveData::installHooks();
        fillPlayer(*UserData::getInstance());
        saveEverything();
    }
    // The directory goes last, because resetting the engine may still flush settings into it.
    void TearDown(benchmark::State&) override {
        UserData::resetForTests();
        eng::resetEngine();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

BENCHMARK_DEFINE_F(SavedPlayer, LoadAtStartUp)(benchmark::State& state) {
    for (auto _ : state) {
        // A new process: the settings file is read again and the player starts empty.
        eng::KeyValueStore::reset();
        // Both resets are part of the measured time. The engine itself is not restarted, so the
        // writable directory is still the one SetUp() saved into.
        UserData::resetForTests();
        loadEverything();
        benchmark::DoNotOptimize(UserData::getInstance()->levelConItemList.size());
    }
}
BENCHMARK_REGISTER_F(SavedPlayer, LoadAtStartUp)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SavedPlayer, SaveEverything)(benchmark::State& state) {
    // The player doesn't change between iterations, and SetUp() has saved once already, so this
    // times saving over an existing save rather than creating a first one.
    for (auto _ : state) saveEverything();
}
BENCHMARK_REGISTER_F(SavedPlayer, SaveEverything)->Unit(benchmark::kMillisecond);

}  // namespace
