// Writes the generated seeds of the kept corpus: the login reply the local game server
// builds from the demo data, and what the game's own savers write once it is installed
// (the settings file, every saved document in it and in the database), with requests
// signed the way the game signs them. Asset seeds are copied from the repository's files.
//   make_seeds <repository> <corpus folder>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Data/HostSettings.h"
#include "Data/SQLManager.h"
#include "FuzzSupport.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/KeyValueStore.h"
#include "server/DemoData.h"

namespace {

namespace fs = std::filesystem;

fs::path corpus;

// Numbered lists keep their first two entries as seeds: the rest add nothing new.
bool firstOfList(std::string_view name) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    return digits == name.size() || std::stoi(std::string(name.substr(digits))) <= 2;
}

void seed(const std::string& harness, const std::string& name, std::string_view bytes) {
    const fs::path dir = corpus / harness;
    fs::create_directories(dir);
    std::ofstream out(dir / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fuzz::fail("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The reply harness takes the interface code as its first byte.
std::string reply(enum_Interface code, const std::string& body) { return std::string(1, char(code)) + body; }

std::string loginReply(const std::string& configs) {
    return R"({"error_code":0,"data":{"last_update_time":1717200000,"user_info":{"account":"guest123456789",)"
           R"("uid":"123456789","password":"0badf00d","roleName":"玩家6789","updateTime":1717200000},)"
           R"("show_sign":true,"update_configs":)" +
           configs + R"(},"update_userInfo":{"flags":{"new_mail_num":2}}})";
}

// Every text of the settings file and the database that is a saved document.
void savedDocuments() {
    const std::string settings = readFile(fs::path(fuzz::writableDir()) / eng::KeyValueStore::kFileName);
    seed("key_value_store", "installed", settings);
    rapidjson::Document file;
    file.Parse(settings.data(), settings.size());
    for (const auto& entry : file.GetObject()) {
        const auto text = entry.value.FindMember("string");
        if (text == entry.value.MemberEnd() || text->value.GetStringLength() == 0 || text->value.GetString()[0] != '{' ||
            !firstOfList(entry.name.GetString())) {
            continue;
        }
        seed("saved_document", std::string("key-") + entry.name.GetString(),
             std::string_view(text->value.GetString(), text->value.GetStringLength()));
    }

    sqlite3* db = nullptr;
    const std::string path = (fs::path(fuzz::writableDir()) / SQLManager::kFileName).string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fuzz::fail("no database");
    for (const char* table : {"Common", "Level", "Lead1"}) {
        const std::string sql = std::string("select * from ") + table;
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK) continue;
        for (int row = 1; row <= 2 && sqlite3_step(rows) == SQLITE_ROW; ++row) {
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
                if (!text || text[0] != '{') continue;
                seed("saved_document", std::string("row-") + table + "-" + std::to_string(row),
                     std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(rows, column))));
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
}

void copied(const fs::path& repository) {
    const struct {
        const char* harness;
        const char* file;
    } files[] = {
        {"screen_file", "assets/studioRes/UI/CSD/Tips/tishi00.csb"},
        {"screen_file", "assets/studioRes/UI/CSD/zhandou/Node.csb"},
        {"screen_file", "tests/fixtures/ui/anim.csb"},
        {"screen_file", "tests/fixtures/ui/widgets.csb"},
        {"screen_file", "tests/fixtures/ui/odd.csb"},
        {"skeleton", "assets/spineAnimation/baozhazhu_1.json"},
        {"skeleton", "tests/fixtures/media/figure.json"},
        {"property_list", "assets/effect/blade_sparkle.plist"},
        {"property_list", "tests/fixtures/media/gs.xml"},
        {"asset_manifest", "tests/fixtures/ui/pictures.json"},
        {"asset_manifest", "tests/fixtures/media/videos.json"},
    };
    for (const auto& [harness, file] : files) {
        seed(harness, fs::path(file).filename().string(), readFile(repository / file));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds <repository> <corpus folder>\n");
        return 2;
    }
    const fs::path repository = argv[1];
    corpus = argv[2];

    DemoData demo;
    std::string error;
    if (!demo.load((repository / "assets/demo").string(), error)) fuzz::fail("demo data: " + error);
    const rapidjson::Value& configs = demo.configs();
    const std::string login = loginReply(toText(configs));
    seed("reply", "login", reply(IF_UpdateInfo, login));
    seed("reply", "error", reply(IF_UpdateInfo, R"({"error_code":2,"error_msg":"bad signature"})"));
    // The chest screen opens on the list and grants what a chest holds.
    seed("reply", "chest-list",
         reply(IF_ChestItemList, R"({"error_code":0,"data":{"refresh_time_remain":3600,"boxes":{"1":1,"2":0,"3":0,)"
                                 R"("4":0,"5":0,"6":0,"7":0,"8":0,"9":0}}})"));
    seed("reply", "chest-opened",
         reply(IF_openChest, R"({"error_code":0,"data":{"gold":100,"diamond":1,"item":[["item_2",1],["item_99",1]]}})"));
    seed("reply", "friend-request", reply(IF_Friend_request, R"({"error_code":0,"data":{}})"));
    // Lists asked for again refill what is open; a sign-in ends today's offer.
    seed("reply", "calendar-again",
         reply(IF_rereadCheckInConfig, R"({"error_code":0,"data":{"month":1,"signed_days_len":1,"remain_days":30,)"
                                        R"("show_sign":false,"sign_awards":{"1":{"award":{"gold":110}}}}})"));
    seed("reply", "sign-in", reply(IF_getCheckInInfo, R"({"error_code":0,"data":{"award":{"gold":110}}})"));
    if (const auto shop = configs.FindMember("shop_config"); shop != configs.MemberEnd()) {
        seed("reply", "store", reply(IF_storeConfig, R"({"error_code":0,"data":)" + toText(shop->value) + "}"));
    }

    fuzz::freshState({.persistence = true});
    HostSettings::instance().setSalt("Te5tSa1tAbCd");
    eng::HttpResponse response;
    response.code = 200;
    response.succeeded = true;
    response.body = login;
    NetworkManager* network = NetworkManager::getInstance();
    network->onHttpRequestCompleted(response, IF_UpdateInfo, 0);
    fuzz::saveEverything();
    RequestData::getInstance()->ConvertConverInfoToJson();
    eng::KeyValueStore::instance().flush();
    savedDocuments();

    const std::string request = R"({"uid":"123456789","timestamp":"1798329600","last_update_time":0,"platform":"IOS"})";
    network->createRequesData(request, false);
    seed("signed_form", "login", network->requestBody);
    seed("url_encoding", "login", request);
    seed("url_encoding", "text", "quote \" back\\slash 布拉莫 & = + %");
    seed("request_envelope", "uid", "123456789");
    seed("csv_table", "lines", "id,name\r\n1,布拉莫\n2,\"quoted, text\"\r\r\nlast");

    copied(repository);
    std::printf("seeds written to %s\n", corpus.c_str());
    return 0;
}
