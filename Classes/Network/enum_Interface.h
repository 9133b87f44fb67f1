#pragma once
// Which request a reply answers: one code per kind of server request. Each request
// carries the code it was sent with, and its reply is routed by that code.

enum enum_Interface : int {
    IF_None = 0,
    IF_ZzLayer = 1,
    IF_ChooseConquer = 2,
    IF_levelConfigureLayer = 3,
    IF_skillConfigureLayer = 4,
    IF_enemyConfigure = 5,
    IF_UpdateInfo = 6,
    IF_ChestItemList = 7,
    IF_openChest = 8,
    IF_storeConfig = 9,
    IF_getCheckInConfig = 10,
    IF_getCheckInInfo = 11,
    IF_getEmailInfo = 12,
    IF_ReadEmail = 13,
    IF_RefreshChestItemList = 14,
    IF_CheckPointList = 15,
    IF_rankListInfo = 16,
    // 17 is reserved and 20 unused.
    IF_EditRoleName = 18,
    IF_getFriendInfo = 19,
    IF_openBaoXiang = 21,
    // The level parameter editor's upload: the server's answer is not read.
    IF_levelTermUpload = 22,
    // The friend invitation; the server only answers whether it took it.
    IF_Friend_request = 23,
    // A list asked for again for the screen that shows it ("api/box/info", "api/sign/info",
    // "api/mail/info" as they are): the reply refills that screen and opens none.
    IF_rereadChestItemList = 24,
    IF_rereadCheckInConfig = 25,
    IF_rereadEmailInfo = 26,
    // A renewal during the countdown, paid with a vault reset scroll ("api/box/refresh_boxes"
    // as it is): its reply takes the scroll, whether or not the chest screen still shows.
    IF_scrollRefreshChestItemList = 27,
};
