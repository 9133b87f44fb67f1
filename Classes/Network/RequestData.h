#pragma once
// The game server's requests and replies, and the writers of the saved documents.
//
// Saved documents are compact JSON texts {"info": {..., "object": kind}} built from the
// lists of UserData; the savers store them and LoadingSaveData reads them back by kind.
// Numbers that the records keep as floats or doubles are written in their shortest form
// that reads back to the same value (6 as 6, 0.1 as 0.1, 1234567 in full).
//
// Replies: every request is sent with an interface code (setcurrentIF just before the
// send); NetworkManager keeps the code with the request, and PareJson routes the reply by
// it, so overlapping requests each reach their own parser; a reply that an answered newer
// request of its kind has overtaken changes nothing (ReplyOrder). A builder that sets no
// code gets none: its reply reaches no parser. The configuration parsers replace their
// lists in UserData and save them; a member missing from a reply or of another JSON type is
// read as absent, with a log line.
//
// The meta-game parsers open the screen that shows their result through ScreenFactory, by
// name, or post the notification the open screen observes. A list a screen asks for itself
// (the chest screen's renewals and its list after the centre, and each list asked for again
// after a request on it came to nothing) goes out with a code of its own, whose reply refills
// the screen and opens none. The administration requests of the level tools are built only
// with BULAMO_ADMIN.
// Main thread only.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Network/enum_Interface.h"

struct ItemDetail;
struct levelConfigureItem;

class RequestData {
public:
    using Json = rapidjson::Value;

    // Hero names by position in the hero section.
    static constexpr const char* kHeroNames[] = {"布拉莫", "小飞", "罗巴"};
    static constexpr int kHeroLevelRows = 50;

    static RequestData* getInstance();
    // No code set and none waiting for a request.
    static void resetForTests();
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
    // UserData::retiredShopRows; "" when there are none.
    std::string convertRetiredShopRows();

    // Always built.
    std::string ConvertLeadCharLevelToJson(int ignored);
    std::string ConvertEnemyDesListToJson();
    std::string ConvertLevelConfigureToJson(const levelConfigureItem* level);

    // Leave the device: the unmet goals of the level in hand for the host's report ("" with
    // no level in hand), and the per-level scores for the progress upload.
    std::string ConvertLoseConditionToJson();
    std::string ConvertCheckListScoreToJson();

    // ---- server protocol (RequestData.cpp) ----

    // The code of the latest request; also the code the next request is sent with.
    enum_Interface getcurrentIF() const { return currentIF; }
    void setcurrentIF(enum_Interface code);
    // For NetworkManager as it sends: the code set since the last send, or IF_None.
    enum_Interface takeRequestCode();

    // The compact text of the document into ParseData::requestText.
    void createValueData(const rapidjson::Document& document);

    // A reply already validated as JSON, to request `serial` (0: handed in without one), sent
    // with `code`: a server "error_msg" is shown and ends it; a reply that an answered newer
    // request of its kind has overtaken (ReplyOrder) changes nothing, but the award it holds
    // is granted and its list asked for again; otherwise the mail count is updated and the
    // reply (its "data", or the whole reply, by code) goes to the code's parser, if it has one.
    void PareJson(const std::string& text, enum_Interface code, uint64_t serial = 0);
    // "flags"."new_mail_num" into UserData::newMailNum, posting "NewMailNum".
    void pare_update_userInfo(const Json& value);

    // ---- login and configuration sync ----
    // "api/login/login" with the configuration version held: the stored "last_update_time"
    // while "isFirstUpdate" is set and the level rows it came with are stored
    // (LoadingSaveData::holdsLevelRows), else 0, which asks for the whole configuration.
    void send_UpdateInfo();
    // The whole login reply: version, account, check-in flag and the configuration
    // sections, each installed and saved in a fixed order when "update_configs" is an
    // object. Then, when every section sent was installed and its save landed, the version
    // and "isFirstUpdate" are stored (the flag whenever "update_configs" is present: {} and
    // [] hold no section); a section refused or not saved stores neither, logged. A reply
    // without "update_configs" stores its version. The store is flushed last.
    void pare_UpdateInfo(const Json& reply);
    // Takes a configuration value and does nothing with it; nothing calls it.
    void pare_getConfig(const Json& value);

    // ---- configuration sections (RequestDataSections.cpp) ----
    // Each answers whether the section was taken and every save it made landed; a section
    // that is not an object is refused whole (false, logged) and changes nothing.
    // Heroes; each hero keeps the level it had reached. The table is saved each time.
    bool pare_skillConfigueLayerBack(const Json& section);
    // Level configurations; levels seen for the first time get a progress record.
    bool pare_levelConfigureLayerListBack(const Json& section);
    bool pare_enemyConfigureBack(const Json& section);
    bool pare_ItemConfigureBack(const Json& section);
    // Board layouts; a layout missing or short of cells is filled with -1.
    bool pare_ChooseConquerBack(const Json& section);
    bool pare_ConverInfoBack(const Json& section);
    bool pare_EnemyDesListBack(const Json& section);
    // Each shop list named replaces its list; a row takes the purchases counted for the
    // row of the same "shopid" before it (in the old list, or since it left the lists), and
    // the package and special rows that have used up their purchases leave at once. A list
    // that is not an object is kept (false).
    bool pare_storeConfig(const Json& section);
    // An award object: gold, then diamonds, then the items in order.
    std::vector<ItemDetail> get_awardJsonToItemDetail(const Json& award);

    // ---- meta-game requests (RequestDataMeta.cpp) ----
    // Screen names and the scene tags that keep a second copy from opening.
    static constexpr const char* kChestScreen = "openChestLayer";
    static constexpr const char* kCheckInScreen = "DailyAttendance";
    static constexpr const char* kMailScreen = "E_Mail";
    static constexpr const char* kFriendsScreen = "GoodFriendLayer";
    static constexpr const char* kStoreScreen = "StoreInterface";
    static constexpr int kCheckInTag = 120;
    static constexpr int kStoreTag = 1002;
    static constexpr int kMailTag = 1003;
    static constexpr const char* kDefaultRankName = "欢乐的布拉莫";
    // Ranking rows kept of a reply; the screens show at most this many.
    static constexpr size_t kRankRows = 100;

    void send_ChestItemList();
    // The renewal, free once the countdown has run out; WithScroll before, paid with a vault
    // reset scroll that its reply takes.
    void send_RefreshChestItemList();
    void send_RefreshChestItemListWithScroll();
    // slot 1-9.
    void send_openChest(int slot);
    // The chest keys and vault reset scrolls held, for the server's chest rules.
    void send_openBaoXiang(int goldKeys, int silverKeys, int scrolls);
    void send_getCheckInConfig();
    void send_getCheckInInfo();
    void send_getEmailInfo();
    // The mail's index in the combined list (EmailValue::index).
    void send_ReadEmail(int index);
    void send_ReadALLEmail();
    void send_ClearALLEmail();
    void send_rankListInfo(int level);
    void send_EditRoleName(const std::string& name);
    // Uploads the level scores; the argument is not used.
    void send_CheckPointList(const std::string& ignored);
    void send_getFriendInfo();
    // Its acceptance shows tip 15 (pare_Friend_request).
    void send_Friend_request(const std::string& friendUid);
    // Opens the store unless one is on the running scene; sends nothing.
    void send_getStoreConfig();

    // The chest list, the calendar and the mailbox again, for the screen that shows them: the
    // same requests as send_ChestItemList, send_getCheckInConfig and send_getEmailInfo, whose
    // replies refill that screen and open none.
    void send_rereadChestItemList();
    void send_rereadCheckInConfig();
    void send_rereadEmailInfo();
    // After a request of `failed` came to nothing (not delivered, unreadable or refused): a
    // rename gives the name in memory back to the stored one; a chest, day or mail request asks
    // again for the list it would have changed, so that its screen shows what the server holds:
    // a reply lost after the server carried the request out is lost, but the chest, the day
    // or the mail is shown as the server left it. Other codes change nothing.
    void afterFailure(enum_Interface failed);

    // Chests of code 7: the refresh time and the slots (at most nine); a list opens the chest
    // screen unless the running scene holds one. A "boxes" that holds no slot counts as absent.
    void pare_ChestItemListBack(const Json& data);
    // Chests of codes 14 and 24, the screen's own: the same, for the screen on the running
    // scene only; without one nothing is kept.
    void pare_ChestItemListAgain(const Json& data);
    // Code 27, the renewal paid with a scroll: the server has spent its scroll, so the game's
    // goes too (saved), screen or not; then as code 14. A reply without a list takes nothing
    // and posts "requestFailed" with code 27.
    void pare_ChestItemListWithScroll(const Json& data);
    // What an opened chest holds as the chest screen grants it (grantableAwards), which its
    // reward popup shows; a "data" that is not an object posts "requestFailed" with code 8.
    void pare_openChestBack(const Json& data);
    void pare_openBaoxiang(const Json& data);
    // The calendar's days and, when sent, whether today is offered ("show_sign"); with
    // "month" it opens the calendar, or redraws the open one ("CheckInConfig").
    void pare_CheckInConfig(const Json& data);
    // Code 25: the same, redrawing an open calendar and opening none.
    void pare_CheckInConfigAgain(const Json& data);
    // Grants the day's award (saved), keeps what it granted in UserData::checkInAwardList,
    // ends today's offer and tells the calendar.
    void pare_CheckInInfo(const Json& data);
    // A mail list opens the mailbox, or refills the one showing (tag kMailTag).
    void pare_EmailInfo(const Json& data);
    // Code 26: the new list for the mailbox showing ("CMD_ReadEmailInfomation"); opens none and
    // grants nothing.
    void pare_EmailInfoAgain(const Json& data);
    // The new list, and any attachment taken, granted and saved.
    void pare_ReadEmail(const Json& data);
    // The level's ranking, its first kRankRows rows; the rows held before are dropped first,
    // and only a reply with "tops" tells the screens.
    void pare_rankListInfoBack(const Json& data);
    // The name the server took, its "role_name" or else the name that request sent, is
    // stored and held; without either the rename counts as failed.
    void pare_EditRoleName(const Json& data);
    void pare_FriendInfo(const Json& updateUserInfo);
    // The invitation was taken: tip 15 on the running scene.
    void pare_Friend_request(const Json& data);

#if BULAMO_ADMIN
    // ---- administration requests of the level tools (RequestDataAdmin.cpp) ----
    void send_levelConfigureLayer(const std::string& conquerId);
    void send_ZzLayer();
    void send_ChooseConquer(const std::string& conquerId);
    void send_skillConfigureLayer(const std::string& ignored);
    void send_enemyConfigure();
    // Both sent without a code.
    void sendCommonInfo();
    void sendCheckPointStateInfo();

    // One level's four tables into the current board; a table missing or not 81 cells
    // fills the whole board with -1 (pieces -2, a random colour).
    void pare_levelConfigureLayerBack(const Json& reply);
    void pare_ZzLayerBack(const Json&) {}
#endif

private:
    RequestData() = default;

    // The configuration version the login sends (send_UpdateInfo).
    static int heldVersion();

    // The document holds the envelope and its own members: serialises it, sets the code
    // (IF_None: none) and sends it to `path`.
    void sendRequest(rapidjson::Document& document, enum_Interface code, const char* path);
    // A request of the envelope alone, or with one member of its own.
    void sendEnvelope(enum_Interface code, const char* path);
    void sendMember(enum_Interface code, const char* path, const char* name, int value);
    void sendMember(enum_Interface code, const char* path, const char* name, const std::string& value);
    // Rebuilds UserData::emailList from a mail list object.
    void readMailList(const Json& data);
    // What the game grants of an award object: gold, diamonds and inventory items, 1 or more,
    // each id once with its amounts summed, in the award's order; the rest is logged, naming
    // `where`. What a reward popup shows is this list.
    std::vector<ItemDetail> grantableAwards(const Json& award, const char* where);
    // Grants grantableAwards of the holder's "award", in one save; returns what it granted.
    std::vector<ItemDetail> grantAwards(const Json& holder);
    // The chest list into UserData for the screen, posted with `answered` (an eng::IntObject,
    // none for IF_None: codes 14 and 24 share a parser); with `open`, one is opened when none
    // shows. False when the reply holds no list.
    bool readChestList(const Json& data, bool open, enum_Interface answered);
    // The calendar's days into UserData; with `open`, a calendar is opened when none shows.
    void readCheckInConfig(const Json& data, bool open);
    // The mail list into UserData for the mailbox showing; with `open`, one is opened when none
    // shows.
    void showMailList(const Json& data, bool open);
    // Asks again for the list that shows what a request of `code` changes (chests, calendar,
    // mail); false for a code of no such list.
    bool rereadListOf(enum_Interface code);
    // The name request `answering_` sent as "new_name", into `name`; false when it is not known.
    bool sentName(std::string& name) const;

    enum_Interface currentIF = IF_None;
    enum_Interface requestCode_ = IF_None;
    // The request whose reply is being parsed; 0 outside a reply or for one handed in directly.
    uint64_t answering_ = 0;
};
