#pragma once
// The game server's requests and replies, and the writers of the saved documents.
//
// Saved documents are compact JSON texts {"info": {..., "object": kind}} built from the
// lists of UserData; the savers store them and LoadingSaveData reads them back by kind.
// Numbers that the records keep as floats or doubles are written in their shortest form
// that reads back to the same value (6 as 6, 0.1 as 0.1, 1234567 in full).
// Main thread only.

#include <string>

struct levelConfigureItem;

class RequestData {
public:
    static RequestData* getInstance();
    virtual ~RequestData() = default;

    // ---- saved documents (RequestDataDocuments.cpp) ----

    // Into UserData::commonInfoJson, after refreshing the clock. Carries no password.
    void ConvertCommonInfoToJson();
    // Into UserData::checkPointJson; an empty progress list leaves the text as it is.
    void ConvertCheckpointStateListToJson();
    // Into UserData::conversationJson; an empty list leaves the text as it is.
    void ConvertConverInfoToJson();

    // Each of these returns "" when the index is not in its list.
    std::string ConvertEnemyConfigUintToJson(int n);
    std::string ConvertItemConfigUnitToJson(int n);
    std::string ConvertbattleBeamUnitToJson(int n);
    std::string ConvertLeadCharItemToJson(int n);
    std::string convertpackageShopId(int n);
    std::string convertSpecialShopId(int n);

    // "" when the shop list is empty.
    std::string convertItemShopId();
    std::string convertDiamondShopId();
    std::string convertGoldShopId();

    // Always built.
    std::string ConvertLeadCharLevelToJson(int ignored);
    std::string ConvertEnemyDesListToJson();
    std::string ConvertLevelConfigureToJson(const levelConfigureItem* level);

    // Leave the device: the unmet goals of the level in hand for the host's report ("" with
    // no level in hand), and the per-level scores for the progress upload.
    std::string ConvertLoseConditionToJson();
    std::string ConvertCheckListScoreToJson();

    // ---- server protocol (RequestData.cpp) ----
    // Request builders (send_*), reply parsers (pare_*), the current-interface code and the
    // routing of a reply to its parser.

private:
    RequestData() = default;
};
