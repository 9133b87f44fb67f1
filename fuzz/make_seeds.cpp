// Writes the generated seeds of the kept corpus: the login reply the local game server
// builds from the demo data, and what the game's own savers write once it is installed
// (the settings file, every saved document in it and in the database), with requests
// signed the way the game signs them. Asset seeds are copied from the repository's files.
//   make_seeds <repository> <corpus folder>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Data/HostSettings.h"
#include "Data/SQLManager.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Data/UserData.h"
#include "FuzzSupport.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/KeyValueStore.h"
#include "server/DemoData.h"
#include "server/GameServer.h"

namespace {

namespace fs = std::filesystem;

// Root of every seed path. main sets it from its second argument before the first call of seed(),
// which builds its folder from it, so no seed can be written earlier than that.
fs::path corpus;

// Numbered lists keep their first two entries as seeds: the rest add nothing new.
bool firstOfList(std::string_view name) {
    // Walks back over the trailing digits: "bead12" stops at 4 and leaves the suffix 12, which is
    // dropped, while "bead2" is kept. A name without trailing digits belongs to no list and is
    // kept too.
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    // The size test comes first because std::stoi throws on an empty string. It also throws on a
    // suffix past the int range, so the names passed in must end in a number that fits.
    return digits == name.size() || std::stoi(std::string(name.substr(digits))) <= 2;
}

// Writes one file, <corpus>/<harness>/seed-<name>, replacing one of the same name: names must
// differ within a harness, and a rerun refreshes the seeds but does not delete those no longer
// made. Binary mode matters, as seeds carry line ends and zero bytes that must reach the disk
// unchanged.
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

// Wraps the data by plain joining, without escaping or checks, so the argument must be a complete
// JSON value: "{}" gives {"error_code":0,"data":{}}.
std::string withData(const std::string& data) { return R"({"error_code":0,"data":)" + data + "}"; }

// Replies at the edges of what the screens hold: amounts past the int range and below 0,
// ids the save cannot hold, counts past the month and the head pictures, lists longer than
// the screens show.
void edgeReplies() {
    // The reply harness gives the player 1000 gold before the reply, so this award would make
    // 2147484647, past INT_MAX. The item list mixes a huge and a negative count with ids that
    // differ in number or prefix.
    seed("reply", "sign-in-edges",
         reply(IF_getCheckInInfo, withData(R"({"award":{"gold":2147483647,"diamond":-5,"item":[["item_5",2147483647],)"
                                           R"(["item_99",1],["item_0",1],["xitem",1],["item_18",-3]]}})")));
    seed("reply", "check-in-calendar",
         reply(IF_getCheckInConfig, withData(R"({"month":12,"signed_days_len":2147483647,"remain_days":-1,)"
                                             R"("sign_awards":{"1":{"award":{"gold":50}},"2":{"award":{"diamond":5,)"
                                             R"("item":[["item_3",1],["item_17",2]]},"picture_type":2}}})")));
    // One mail serves as both a new and an old one below, so its award is met in either list.
    const std::string mail =
        R"({"sender":"s","title":"t","content":"c","create_time":"1","type":"1","award":{"gold":2147483647,"item":[["item_25",1]]}})";
    seed("reply", "mail-list", reply(IF_getEmailInfo, withData(R"({"new_mails":[)" + mail + R"(],"old_mails":[)" + mail + "]}")));
    seed("reply", "mail-taken",
         reply(IF_ReadEmail, withData(R"({"new_mails":[],"old_mails":[)" + mail + R"(],"award":{"gold":2147483647,"diamond":1}})")));
    std::string tops;
    // Scores fall from 2147483647 to 2147483528 over the 120 entries. Odd entries get the largest
    // int as head index, even ones i % 3, so 0, 2 and 4 give 0, 2 and 1.
    for (int i = 0; i < 120; ++i) {
        // The parentheses make the right side a std::string before the comma is joined on; without
        // them two character pointers would be added, which does not compile.
        tops += (i ? "," : "") + (R"({"uid":"u)" + std::to_string(i) + R"(","score":)" + std::to_string(2147483647 - i) +
                                  R"(,"headIndex":)" + std::to_string(i % 2 ? 2147483647 : i % 3) + "}");
    }
    seed("reply", "ranking", reply(IF_rankListInfo, withData(R"({"tops":[)" + tops + "]}")));
    std::string boxes;
    for (int p = 1; p <= 30; ++p) boxes += (p > 1 ? "," : "") + ("\"" + std::to_string(p) + "\":" + std::to_string(p % 2));
    seed("reply", "chest-list-long", reply(IF_ChestItemList, withData(R"({"refresh_time_remain":-1,"boxes":{)" + boxes + "}}")));
    // Power and cost are pasted in as JSON numbers, so they must be valid number text. The space
    // at the end of the key "fight_power " is part of the key: trimming it would name another
    // field.
    const auto hero = [](const char* power, const char* cost) {
        return std::string(R"({"skill":"1","fight_power ":)") + power +
               R"(,"addition_score_pct":1e300,"addition_gold_pct":-1,"skill_desc":"d","lvup_need_gold":)" + cost +
               R"(,"lead_conquer":0,"skill_param":[2147483647,-2147483648]})";
    };
    // Built without withData(), because the groups "0" and "1" sit beside error_code at the top
    // level rather than under "data".
    seed("reply", "heroes",
         reply(IF_skillConfigureLayer, R"({"error_code":0,"0":{"1":)" + hero("2147483647", "-2147483648") + R"(,"2":)" +
                                           hero("2100000000", "2147483647") + R"(},"1":{"1":)" + hero("1", "-1") + "}}"));
    seed("reply", "store-edges",
         reply(IF_storeConfig,
               withData(R"({"item":{"1":{"cost_diamond":10,"award":{"item":[["vip_card",1]]}},"2":{"cost_diamond":2147483647,)"
                        R"("award":{"item":[["item_3",2147483647]]}},"3":{"cost_diamond":-5,"award":{"item":[["item_4",1]]}}},)"
                        R"("gold":{"1":{"cost_CNY":6,"award":{"gold":2147483647}},"2":{"cost_CNY":1,"award":{"gold":-2147483648}}},)"
                        R"("diamond":{"1":{"cost_CNY":6,"award":{"diamond":2147483647}}}})")));
}

// Requests of every kind the local server answers, the player's uid marked.
void serverRequests() {
    GameServer::Options options;
    options.salt = "Te5tSa1tAbCd";
    options.admin = true;
    // The list is kept by value, so it outlives the temporary server. Its order is part of the
    // seed format: a path's position becomes the first byte of a request, so the seeds must be
    // written again when the order changes.
    const std::vector<std::string> paths = GameServer(options).endpointPaths();
    const auto request = [&](const std::string& path, const std::string& json) {
        const auto at = std::find(paths.begin(), paths.end(), path);
        if (at == paths.end()) fuzz::fail("the server has no endpoint " + path);
        // The third path gives the byte 2, followed by the JSON. One byte can tell apart no more
        // than 256 endpoints.
        return std::string(1, static_cast<char>(at - paths.begin())) + json;
    };
    const struct {
        const char* name;
        const char* path;
        // The body as sent. In "scores" the info field is a string that itself holds JSON, hence
        // the escaped quotes inside it.
        const char* json;
    } single[] = {
        {"login", "api/login/login", R"({"uid":"","timestamp":"1798329600","last_update_time":0,"platform":"IOS"})"},
        {"open-box", "api/box/open_box", R"({"uid":"player","box_id":"1"})"},
        {"keys", "api/charactor/refresh", R"({"uid":"player","boxkeys":{"goldkey_num":2147483647,"silverkey_num":-1}})"},
        {"mail-receive", "api/mail/receive", R"({"uid":"player","mail_index":0})"},
        {"ranking", "api/dungeon/score_rank_info", R"({"uid":"player","dungeon_id":2147483647})"},
        {"scores", "api/dungeon/update", R"({"uid":"player","info":"{\"1\":{\"score\":900,\"star\":3}}"})"},
        {"rename", "api/charactor/rename", R"({"uid":"player","new_name":"新名字"})"},
        {"friend", "api/friend/send_request", R"({"uid":"player","friend_uid":"123"})"},
        {"board", "admin/update_conquer_config", R"({"uid":"player","conquer_id":"1","info":{}})"},
        {"level-terms", "admin/get_conquer_term_config", R"({"uid":"player","conquer_id":"-1"})"},
    };
    for (const auto& [name, path, json] : single) seed("server_request", name, request(path, json));
    // A day of the meta game on one server.
    std::string day;
    // The order is that of play: the second sign-in meets a day already asked for, and the mails
    // are received before they are cleaned.
    for (const char* path : {"api/sign/info", "api/sign/signin", "api/sign/signin", "api/box/info", "api/box/refresh_boxes",
                             "api/mail/info", "api/mail/receive_all", "api/mail/clean", "api/friend/show_friends",
                             "admin/get_conquer_config", "admin/get_userlv_config"}) {
        // A zero byte ends each request, the last included. It is built as a one-character string
        // because appending the literal "\0" would add nothing.
        day += request(path, R"({"uid":"player"})") + std::string(1, '\0');
    }
    seed("server_request", "day", day);
}

// Typing as the keyboard delivers it: the maximum of 10 code points, then steps.
void typing() {
    // Encodes a step as kind, length, bytes. The length counts bytes, not characters: the three
    // Chinese characters below take 9 in UTF-8. It is a single byte, so a step can carry at most
    // 255.
    const auto step = [](int kind, const std::string& bytes) {
        return std::string(1, static_cast<char>(kind)) + std::string(1, static_cast<char>(bytes.size())) + bytes;
    };
    // The first two steps offer 3 and then 10 code points against the maximum of 10. Later ones
    // bring bytes that are not valid UTF-8, a line break inside the text, and a four-byte
    // character followed by an encoded surrogate.
    seed("text_field", "typing",
         std::string(1, '\x0a') + step(0, "布拉莫") + step(0, "abcdefghij") + step(2, "") + step(3, "\xff\xc0\xaf ok") +
             step(0, "x\ny") + step(5, "") + step(4 + 8 * 6, "") + step(0, "\xf0\x9f\x98\x80\xed\xa0\x80"));
    seed("text_field", "password", std::string(1, '\x25') + step(0, "secret1") + step(2, "") + step(3, "") + step(0, "p"));
}

// Every text of the settings file and the database that is a saved document.
void savedDocuments() {
    // Reads the file on disk, not the store in memory, so main flushes the store before calling
    // this.
    const std::string settings = readFile(fs::path(fuzz::writableDir()) / eng::KeyValueStore::kFileName);
    seed("key_value_store", "installed", settings);
    rapidjson::Document file;
    file.Parse(settings.data(), settings.size());
    for (const auto& entry : file.GetObject()) {
        const auto text = entry.value.FindMember("string");
        // The tests rely on their order: the member must exist before its length is read, and the
        // text must not be empty before its first character is. An entry such as {"string":"7"} is
        // passed over, as its text does not open an object.
        if (text == entry.value.MemberEnd() || text->value.GetStringLength() == 0 || text->value.GetString()[0] != '{' ||
            !firstOfList(entry.name.GetString())) {
            continue;
        }
        seed("saved_document", std::string("key-") + entry.name.GetString(),
             std::string_view(text->value.GetString(), text->value.GetStringLength()));
    }

    sqlite3* db = nullptr;
    const std::string path = (fs::path(fuzz::writableDir()) / SQLManager::kFileName).string();
    // Opened read-only, so a missing database is reported rather than created empty.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fuzz::fail("no database");
    for (const char* table : {"Common", "Level", "Lead1"}) {
        const std::string sql = std::string("select * from ") + table;
        sqlite3_stmt* rows = nullptr;
        // A table that does not exist fails here and is skipped, so a database without it still
        // yields the other seeds.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK) continue;
        // The row limit is tested before the step, so a third row is never fetched.
        for (int row = 1; row <= 2 && sqlite3_step(rows) == SQLITE_ROW; ++row) {
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                // The text is fetched before its byte count, so that the count is that of the
                // UTF-8 form. The pointer holds only until the next step or the finalize, and
                // seed() writes the bytes out before either. A NULL column gives a null pointer.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
                if (!text || text[0] != '{') continue;
                const std::string_view document(text, static_cast<size_t>(sqlite3_column_bytes(rows, column)));
                seed("saved_document", std::string("row-") + table + "-" + std::to_string(row), document);
                // The late_common_info harness stores its input as the Common row "1", so the
                // first row found here suits it as it stands.
                if (std::string_view(table) == "Common" && row == 1) seed("late_common_info", "row", document);
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
}

// The journal row of a grant as the game writes it: the serial, a newline, the changes.
void journal() {
    {
        // The braces end the group's life before the journal is read below, so both item changes
        // and the save are made within it.
        SaveGroup group;
        UserData::getInstance()->updateItemDetailList("item_5", 2, true);
        UserData::getInstance()->updateItemDetailList("gold", 100, true);
        SaveLoadData::getInstance()->saveleadCharLevelToJson();
    }
    std::string serial;
    std::string changes;
    SQLManager::Session session;
    if (!SQLManager::getInstance()->readSaveJournal(serial, changes)) fuzz::fail("no save journal");
    seed("save_journal", "grant", serial + "\n" + changes);
    // Appending a digit gives a larger serial, 12 becoming 129, so this row counts as newer than
    // the grant. Null marks the keys to be removed.
    seed("save_journal", "removal", serial + "9\n" + R"({"item_5":null,"pendingGrant":null})");
    seed("save_journal", "foreign-key", "5\n" + std::string(R"({"item_5":{"string":"7"},"uuid":{"string":"1"}})"));
    // Older than the harness's settings file (the last serial before the wrap).
    seed("save_journal", "older", "2147483646\n" + changes);
}

// Seeds are named by file name alone, without the folder, so two files listed for one harness must
// not share a name. A listed file that cannot be read is reported through fuzz::fail.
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
    // A reference, so demo has to stay alive until the shop configuration is read from it below.
    const rapidjson::Value& configs = demo.configs();
    const std::string& login = fuzz::demoLoginReply();
    seed("reply", "login", reply(IF_UpdateInfo, login));
    edgeReplies();
    serverRequests();
    typing();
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
    // Demo data without a shop section just leaves this seed out.
    if (const auto shop = configs.FindMember("shop_config"); shop != configs.MemberEnd()) {
        seed("reply", "store", reply(IF_storeConfig, R"({"error_code":0,"data":)" + toText(shop->value) + "}"));
    }

    // From here on the order matters: an empty state, the salt, the login reply handled as if it
    // had arrived from the network, every save, the flush, and only then the reading of the files.
    fuzz::freshState({.persistence = true});
    // The same salt as the server options above and the reply harness use, so it must be changed
    // in all of them together.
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
    // Runs after savedDocuments(), so the 2 items and 100 gold it grants are not in the document
    // seeds, while the database image read next is taken after them.
    journal();
    // The database the game wrote, whole and cut short.
    const std::string database = readFile(fs::path(fuzz::writableDir()) / SQLManager::kFileName);
    seed("start_database", "installed", database);
    // Keeps the first third, rounded down: 12288 bytes leave 4096. The file then begins as a
    // database but ends before its content does.
    seed("start_database", "cut-short", std::string_view(database).substr(0, database.size() / 3));

    const std::string request = R"({"uid":"123456789","timestamp":"1798329600","last_update_time":0,"platform":"IOS"})";
    // The result is picked up from requestBody, so it has to be read before another request is
    // created.
    network->createRequesData(request, false);
    seed("signed_form", "login", network->requestBody);
    seed("url_encoding", "login", request);
    seed("url_encoding", "text", "quote \" back\\slash 布拉莫 & = + %");
    seed("request_envelope", "uid", "123456789");
    // Mixes the line ends \r\n, \n and \r\r\n, puts a comma inside a quoted field, and leaves the
    // last line without an end.
    seed("csv_table", "lines", "id,name\r\n1,布拉莫\n2,\"quoted, text\"\r\r\nlast");

    copied(repository);
    std::printf("seeds written to %s\n", corpus.c_str());
    return 0;
}
