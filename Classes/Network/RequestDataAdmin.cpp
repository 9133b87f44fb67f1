// The administration requests of the level design tools: built only with BULAMO_ADMIN.
// They are signed like every request, with the player's salt.

#include "Network/RequestData.h"

#if BULAMO_ADMIN

#include <array>
#include <string>

#include "Data/UserData.h"
#include "Network/ReplyReader.h"
#include "engine/core/Log.h"

namespace {

using Json = rapidjson::Value;

// All 81 cells as ints, or false.
bool readCells(const Json& reply, const char* name, std::array<int, kBoardCells>& cells) {
    const Json* table = ReplyReader::find(reply, name);
    // The size must be exactly kBoardCells, so a longer table is refused like a shorter one and
    // the loops below can index both sides without further checks.
    if (!table || !table->IsArray() || table->Size() != kBoardCells) return false;
    for (rapidjson::SizeType k = 0; k < kBoardCells; ++k) {
        // A bad cell stops the read with the earlier cells already overwritten. On false the array
        // is therefore half filled, and callers must read into scratch arrays.
        if (!(*table)[k].IsInt()) return false;
        cells[k] = (*table)[k].GetInt();
    }
    return true;
}

// All 81 cells as [up, left] int pairs, or false.
bool readEdges(const Json& reply, std::array<midcell, kBoardCells>& cells) {
    const Json* table = ReplyReader::find(reply, "MidTable");
    if (!table || !table->IsArray() || table->Size() != kBoardCells) return false;
    for (rapidjson::SizeType k = 0; k < kBoardCells; ++k) {
        const Json& pair = (*table)[k];
        if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsInt() || !pair[1].IsInt()) return false;
        cells[k] = midcell{pair[0].GetInt(), pair[1].GetInt()};
    }
    return true;
}

}  // namespace

void RequestData::send_levelConfigureLayer(const std::string& conquerId) {
    sendMember(IF_levelConfigureLayer, "admin/get_conquer_term_config", "conquer_id", conquerId);
}

// The leading slash is the server's path as given; the base URL's own slash doubles it.
void RequestData::send_ZzLayer() { sendEnvelope(IF_ZzLayer, "/admin/update_conquer_config/"); }

void RequestData::send_ChooseConquer(const std::string& conquerId) {
    sendMember(IF_ChooseConquer, "admin/get_conquer_config", "conquer_id", conquerId);
}

// The id is ignored. This request and send_enemyConfigure use the same path and differ only in the
// interface number.
void RequestData::send_skillConfigureLayer(const std::string&) {
    sendEnvelope(IF_skillConfigureLayer, "admin/get_userlv_config");
}

void RequestData::send_enemyConfigure() { sendEnvelope(IF_enemyConfigure, "admin/get_userlv_config"); }

void RequestData::sendCommonInfo() {
    ConvertCommonInfoToJson();
    sendMember(IF_None, "admin/get_userlv_config", "data", UserData::getInstance()->commonInfoJson);
}

void RequestData::sendCheckPointStateInfo() {
    // Rebuilds the text just before it is sent. With an empty cpStateList the converter returns
    // early, so what goes out is the text checkPointJson already held.
    ConvertCheckpointStateListToJson();
    sendMember(IF_None, "admin/get_userlv_config", "data", UserData::getInstance()->checkPointJson);
}

void RequestData::pare_levelConfigureLayerBack(const Json& reply) {
    UserData* user = UserData::getInstance();
    // All four tables are staged in locals and copied to UserData only after each has been read in
    // full. A reply with three good tables and a bad MidTable thus never leaves a board mixed from
    // two levels.
    std::array<int, kBoardCells> down{};
    std::array<int, kBoardCells> pieces{};
    std::array<int, kBoardCells> up{};
    std::array<midcell, kBoardCells> edges{};
    if (readCells(reply, "DownTable", down) && readCells(reply, "TableTable", pieces) &&
        readCells(reply, "UpTable", up) && readEdges(reply, edges)) {
        user->downTable = down;
        user->tableTable = pieces;
        user->upTable = up;
        user->midTable = edges;
        return;
    }
    eng::log("level tables: a table is missing or not 81 cells; the board is left empty");
    // The tables of the previous level are overwritten too, so a failed read does not show them as
    // this level's. tableTable takes -2 where the others take -1.
    user->downTable.fill(-1);
    user->tableTable.fill(-2);
    user->upTable.fill(-1);
    user->midTable.fill(midcell{-1, -1});
}

#endif
