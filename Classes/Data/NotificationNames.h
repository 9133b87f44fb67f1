#pragma once
// Every notification name of the game, spelled once. Each constant is named after the
// text it holds, so a name reads the same at its sender and its observers (note that
// "heroSkillid" and "enemySkillId" differ in case).

namespace Notify {

// ---- the battle: board and panels ----
inline constexpr const char* step = "step";
inline constexpr const char* testloadingBar = "testloadingBar";
inline constexpr const char* cmd_onecomboover = "cmd_onecomboover";
inline constexpr const char* cmd_refushcondition = "cmd_refushcondition";
inline constexpr const char* cmd_oneroundover = "cmd_oneroundover";
inline constexpr const char* heroSkillid = "heroSkillid";
inline constexpr const char* enemySkillId = "enemySkillId";
inline constexpr const char* cmd_completioncon = "cmd_completioncon";
inline constexpr const char* cmd_endStep = "cmd_endStep";
// The battle has ended (won, lost or left): the board stops for good.
inline constexpr const char* cmd_battleover = "cmd_battleover";
// Puts the hero back to its idle animation.
inline constexpr const char* HEROSKILL = "HEROSKILL";
inline constexpr const char* cmd_itemusefunc = "cmd_itemusefunc";
inline constexpr const char* cmd_itemusefuncComplete = "cmd_itemusefuncComplete";
inline constexpr const char* washBoard = "washBoard";
inline constexpr const char* cmd_resetstep = "cmd_resetstep";
inline constexpr const char* cmd_stopplaytimer = "cmd_stopplaytimer";
inline constexpr const char* cmd_inittablearray = "cmd_inittablearray";
inline constexpr const char* cmd_playconditionshow = "cmd_playconditionshow";
inline constexpr const char* LevelOKClick = "LevelOKClick";

// ---- screens refreshing each other ----
inline constexpr const char* DiamondAndGold = "DiamondAndGold";
inline constexpr const char* updateKeyAndDiamond = "updateKeyAndDiamond";
inline constexpr const char* PurchaseLove = "PurchaseLove";
inline constexpr const char* updateLove = "updateLove";
inline constexpr const char* updatePackage = "updatePackage";
inline constexpr const char* updateDateUI = "updateDateUI";
inline constexpr const char* purchaseSuccess = "purchaseSuccess";
inline constexpr const char* QianDaoAndBaoXiang = "QianDaoAndBaoXiang";
inline constexpr const char* popHead = "popHead";
inline constexpr const char* ChestItemBack = "ChestItemBack";

// ---- posted by the server-reply parsers ----
inline constexpr const char* NewMailNum = "NewMailNum";
inline constexpr const char* updateRankList = "updateRankList";
inline constexpr const char* CMD_CheckInInfomation = "CMD_CheckInInfomation";
// A check-in configuration for the calendar already open. Object: a CheckInMonth.
inline constexpr const char* CheckInConfig = "CheckInConfig";
inline constexpr const char* CMD_ReadEmailInfomation = "CMD_ReadEmailInfomation";
// Object: none, or an eng::IntObject with the code of the request the list answers.
inline constexpr const char* ChestItemList = "ChestItemList";
inline constexpr const char* OpenchestItem = "OpenchestItem";
// A request came to nothing: not delivered, an unreadable reply, or refused with an
// "error_msg". Object: an eng::IntObject with the request's interface code.
inline constexpr const char* requestFailed = "requestFailed";

// ---- observed, but nothing posts them ----
inline constexpr const char* updateFriendList = "updateFriendList";
inline constexpr const char* cmd_showwaitting = "cmd_showwaitting";
inline constexpr const char* cmd_hidewaitting = "cmd_hidewaitting";
inline constexpr const char* cmd_connectfail = "cmd_connectfail";

}  // namespace Notify
