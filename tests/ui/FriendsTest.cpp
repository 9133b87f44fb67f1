// The friends screen (order, modes, rows, selections, the invite button) and the invitation
// popup (what it sends, when it says the invitation went out).

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "UI/GoodFriendLayer.h"
#include "UI/InviteFriendLayer.h"
#include "engine/core/Layer.h"
#include "engine/io/JsonText.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "server/SignedForm.h"

namespace {

using Reply = eng::InProcessTransport::Reply;

FriendValue pal(const std::string& uid, const std::string& name, int score, int level) {
    FriendValue value;
    value.uid = uid;
    value.name = name;
    value.score = score;
    value.level = level;
    return value;
}

// Scores fall from 1000 by one per friend, so the list is already in ranking order and row i shows
// "f" followed by i. Tests that look at particular rows depend on this.
std::vector<FriendValue> friends(int n) {
    std::vector<FriendValue> list;
    for (int i = 0; i < n; ++i) list.push_back(pal(std::to_string(1000 + i), "f" + std::to_string(i), 1000 - i, 1));
    return list;
}

class FriendsTest : public uitest::RewardsFixture {
protected:
    // The list goes into the user data before the screen is created, since the screen takes its
    // friends from there. Returns null, after a reported failure, when the factory gives no such
    // screen, so callers assert before use.
    GoodFriendLayer* openFriends(std::vector<FriendValue> list) {
        user()->friendList = std::move(list);
        auto* screen = dynamic_cast<GoodFriendLayer*>(ScreenFactory::instance().create(RequestData::kFriendsScreen));
        EXPECT_NE(screen, nullptr);
        if (screen) scene()->addChild(screen, 1);
        step();
        return screen;
    }
    // Gives null when there is no table, no such cell or an empty cell. Look the row up again
    // after each mode change: the table is rebuilt, and a panel kept from before belongs to the
    // old one.
    static eng::Node* rowPanel(GoodFriendLayer* screen, int row) {
        eng::TableViewCell* cell = screen->friendTable ? screen->friendTable->cellAtIndex(row) : nullptr;
        if (!cell || cell->getChildren().empty()) return nullptr;
        return cell->getChildren().front()->getChildByName("Panel_1");
    }
    static eng::Node* child(GoodFriendLayer* screen, const char* name) {
        return screen->friendsPanel->getChildByName(name);
    }
    // Calls the handler directly, so it runs even for a button that is hidden or takes no touches.
    // The mode cases need this to press buttons that the current mode does not show.
    static void click(GoodFriendLayer* screen, const char* name) {
        screen->gflClickBack(child(screen, name));
        eng::Director::instance().step(1);
    }

    // Answers each request with a success reply without judging it, so a test can look at what was
    // sent instead of at a server's verdict.
    void recordRequests() {
        answerInProcess([this](const eng::HttpRequest& request) {
            requestsSeen.add(request);
            return Reply{200, R"({"error_code":0,"data":{}})", ""};
        });
    }
    // The "friend_uid" of each friend request handed over, as the server decodes it.
    std::vector<std::string> invited() {
        // Requests are handed over on worker threads. Reading the log before they have finished
        // could miss some of them.
        eng::WorkerThreads::joinAll();
        std::vector<std::string> uids;
        for (const nettest::RequestLog::Seen& seen : requestsSeen.seen()) {
            if (seen.url.find("api/friend/send_request") == std::string::npos) continue;
            const std::optional<SignedForm> form = SignedForm::parse(seen.body);
            rapidjson::Document json;
            if (!form || !form->data || !eng::JsonText::parse(*form->data, json) || !json.HasMember("friend_uid")) {
                // A request that cannot be decoded keeps its place in the list under this marker,
                // so a comparison fails visibly instead of one entry quietly going missing.
                uids.push_back("(unreadable)");
                continue;
            }
            // The id must travel as a JSON string, even when it is all digits, because GetString
            // accepts no other type.
            uids.push_back(json["friend_uid"].GetString());
        }
        return uids;
    }
    InviteFriendLayer* openInvite() {
        auto* popup = InviteFriendLayer::create();
        scene()->addChild(popup, 1);
        return popup;
    }

    // Looks at the scene's direct children only, so the popup has to be attached to the scene
    // itself to count as shown.
    bool inviteShown() const {
        for (eng::Node* node : scene()->getChildren()) {
            if (dynamic_cast<InviteFriendLayer*>(node)) return true;
        }
        return false;
    }

    // Keeps growing until cleared, and invited() reports everything in it, so clear it between the
    // steps of a test that are to be counted apart.
    nettest::RequestLog requestsSeen;
};

TEST_F(FriendsTest, FriendsAreRankedByScoreThenLowerLevel) {
    // B and C tie at 80, and C comes first with level 1 against 3; A is last with 50. The input is
    // in exactly the reverse order, so an unsorted list cannot pass.
    std::vector<FriendValue> list{pal("a", "A", 50, 2), pal("b", "B", 80, 3), pal("c", "C", 80, 1)};
    GoodFriendLayer* screen = openFriends(list);
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> order;
    // The order is read from the user data, not from the rows: opening the screen sorts the shared
    // list itself.
    for (const FriendValue& f : user()->friendList) order.push_back(f.name);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
    // A friend must not rank before itself. std::sort needs a strict ordering, and a comparison
    // that is true for equal elements makes its behaviour undefined.
    EXPECT_FALSE(compareFriends(list[1], list[1]));
    EXPECT_TRUE(compareFriends(list[2], list[1]));
    EXPECT_FALSE(compareFriends(list[1], list[2]));
}

TEST_F(FriendsTest, EachModeShowsItsItemsAndRows) {
    // The items are the name endings shared by a "btn_" and an "Image_" widget; both must be
    // visible in the listed modes and hidden otherwise. The row widgets must exist somewhere
    // inside the first row.
    struct Case {
        const char* button;
        int mode;
        bool firstTab, secondTab, badge;
        std::vector<std::string> items;
        std::vector<std::string> rowWidgets;
    };
    // The cases run on one screen, each starting in the mode the last one left: from 1 to 3, 1, 2,
    // 2 and 1. The fourth goes from mode 2 to mode 2 and so covers a rebuild without a change of
    // mode.
    const std::vector<Case> cases{
        {"btn_SCHY", 3, true, true, false, {"QDSC", "QXSC"}, {"CheckBox_1"}},
        {"btn_QXSC", 1, true, false, true, {"FSYQ", "HYXX", "SCHY"}, {"Text_XXFS"}},
        {"btn_QQ_0", 2, false, true, false, {"YJZS", "YJJS"}, {"btn_ZS", "btn_JS"}},
        {"btn_HYXX", 2, false, true, false, {"YJZS", "YJJS"}, {"btn_ZS", "btn_JS"}},
        {"btn_QQ", 1, true, false, true, {"FSYQ", "HYXX", "SCHY"}, {"Text_XXFS"}},
    };
    const std::vector<std::string> allItems{"FSYQ", "HYXX", "SCHY", "QDSC", "QXSC", "YJZS", "YJJS"};
    GoodFriendLayer* screen = openFriends(friends(2));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->friendsMode, 1);
    EXPECT_EQ(screen->badgeText->getString(), "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // "btn_HYXX" is only showing in mode 1; its handler rebuilds in any mode.
        click(screen, c.button);
        EXPECT_EQ(screen->friendsMode, c.mode);
        EXPECT_EQ(child(screen, "Image_QQ0")->isVisible(), c.firstTab);
        EXPECT_EQ(child(screen, "Image_QQ0_0")->isVisible(), c.secondTab);
        EXPECT_EQ(child(screen, "Image_YJ")->isVisible(), c.badge);
        for (const std::string& item : allItems) {
            // Going through the full list of names, not just the expected ones, also catches an
            // item left visible from the previous mode.
            const bool expected = std::find(c.items.begin(), c.items.end(), item) != c.items.end();
            EXPECT_EQ(child(screen, ("btn_" + item).c_str())->isVisible(), expected) << item;
            EXPECT_EQ(child(screen, ("Image_" + item).c_str())->isVisible(), expected) << item;
        }
        eng::Node* row = rowPanel(screen, 0);
        ASSERT_NE(row, nullptr);
        for (const std::string& name : c.rowWidgets) EXPECT_NE(row->findDescendant(name), nullptr) << name;
        EXPECT_EQ(screen->getChildByTag(GoodFriendLayer::kTableTag), nullptr);
        int tables = 0;
        // Counts the tables by tag, because a lookup by tag would not reveal a second one. A
        // rebuild that left the old table in place would give 2.
        for (eng::Node* node : screen->friendsPanel->getChildren()) tables += node->getTag() == GoodFriendLayer::kTableTag;
        EXPECT_EQ(tables, 1);
    }
    EXPECT_EQ(screen->tableCellSizeForIndex(screen->friendTable, 1), eng::Size(570, 118));
    EXPECT_EQ(screen->friendTable->getPosition(), eng::Vec2(85, 380));
    // Mode 2's buttons only log.
    click(screen, "btn_QQ_0");
    // The handler receives nothing but the pressed button, so the row number 1 in the log has to
    // come from that button.
    screen->gflClickBack(rowPanel(screen, 1)->findDescendant("btn_ZS"));
    EXPECT_TRUE(logged("btn_zs  1"));
}

TEST_F(FriendsTest, RowsShowCrownsOnTheFirstThree) {
    GoodFriendLayer* screen = openFriends(friends(4));
    ASSERT_NE(screen, nullptr);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        eng::Node* panel = rowPanel(screen, row);
        ASSERT_NE(panel, nullptr);
        auto* crown = widget<eng::ui::ImageView>(panel, "Image_MCBG");
        auto* rank = widget<eng::ui::Text>(panel, "Text_PM");
        EXPECT_EQ(widget<eng::ui::Text>(panel, "Text_Name")->getString(), "f" + std::to_string(row));
        EXPECT_EQ(widget<eng::ui::Text>(panel, "Text_XXFS")->getString(), std::to_string(1000 - row));
        EXPECT_EQ(widget<eng::ui::ImageView>(panel, "Image_TX")->getPicture(), "images/install/pic_touxiang01.png");
        if (row < 3) {
            // Pictures count from 1 and rows from 0, so row 0 has icon_huangguan1.png. Row 3 is
            // the first without a crown and shows its place, 4, as text instead.
            EXPECT_EQ(crown->getPicture(), "haoyou/icon_huangguan" + std::to_string(row + 1) + ".png");
            EXPECT_FALSE(rank->isVisible());
        } else {
            EXPECT_FALSE(crown->isVisible());
            EXPECT_TRUE(rank->isVisible());
            EXPECT_EQ(rank->getString(), "4");
        }
    }
}

TEST_F(FriendsTest, ASelectionSurvivesModeChanges) {
    GoodFriendLayer* screen = openFriends(friends(3));
    ASSERT_NE(screen, nullptr);
    click(screen, "btn_SCHY");
    auto* box = widget<eng::ui::CheckBox>(rowPanel(screen, 2), "CheckBox_1");
    ASSERT_NE(box, nullptr);
    box->performClick();
    EXPECT_TRUE(logged("已被选中"));
    // Leaving the mode and coming back rebuilds the rows, so the mark must be kept by the screen
    // and not by the check box. The earlier box pointer is out of date from here on, hence the
    // fresh lookups.
    click(screen, "btn_QXSC");
    click(screen, "btn_SCHY");
    EXPECT_TRUE(widget<eng::ui::CheckBox>(rowPanel(screen, 2), "CheckBox_1")->isSelected());
    EXPECT_FALSE(widget<eng::ui::CheckBox>(rowPanel(screen, 1), "CheckBox_1")->isSelected());
    EXPECT_TRUE(screen->isCheck(2));

    // A box whose tag is not a row changes nothing.
    eng::ui::CheckBox* stray = eng::ui::CheckBox::create();
    // With three friends the valid rows are 0 to 2. Row 7 must be refused and logged, and the list
    // of selections must stay at three entries instead of growing to fit.
    stray->setTag(7);
    stray->setSelected(true);
    screen->CheckBoxCallback(stray);
    EXPECT_EQ(screen->selectedRows.size(), 3u);
    EXPECT_TRUE(logged("row 7 is not one of the rows"));
}

TEST_F(FriendsTest, TheInviteButtonTakesTouchesBelowOneHundredFriends) {
    // The two sides of the limit: 99 friends leave the button open to touches, 100 close it.
    for (int count : {99, 100}) {
        SCOPED_TRACE(count);
        GoodFriendLayer* screen = openFriends(friends(count));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->modeButtons[0]->isTouchEnabled(), count < 100);
        // Taken off so that the next screen, and the later search for a widget by name, do not
        // meet an old one.
        screen->removeFromParent(true);
    }
    GoodFriendLayer* screen = openFriends(friends(1));
    ASSERT_NE(screen, nullptr);
    clickWidget("btn_FSYQ");
    EXPECT_TRUE(inviteShown());
}

TEST_F(FriendsTest, NoFriendsShowTheHintAndNoTableInEveryMode) {
    GoodFriendLayer* screen = openFriends({});
    ASSERT_NE(screen, nullptr);
    // Noted before the first click. The loop then only asks that changing modes leaves the button
    // as it was, whichever state that is.
    const bool touchable = screen->modeButtons[0]->isTouchEnabled();
    // These three buttons lead to modes 1, 2 and 3, so the empty list is tried in each of them.
    for (const char* button : {"btn_QQ", "btn_QQ_0", "btn_SCHY"}) {
        SCOPED_TRACE(button);
        click(screen, button);
        EXPECT_TRUE(screen->emptyHint->isVisible());
        EXPECT_EQ(screen->friendTable, nullptr);
        EXPECT_EQ(screen->friendsPanel->getChildByTag(GoodFriendLayer::kTableTag), nullptr);
        EXPECT_EQ(screen->modeButtons[0]->isTouchEnabled(), touchable);
    }
}

TEST_F(FriendsTest, RowsPastTheListAndAMissingFrameAreLoggedNotAsserted) {
    GoodFriendLayer* screen = openFriends(friends(2));
    ASSERT_NE(screen, nullptr);
    // Two friends fill rows 0 and 1, so row 2 is the first past the end. The table still gets a
    // cell, only an empty one, and asking for the selection of row 5 answers false.
    eng::TableViewCell* cell = screen->tableCellAtIndex(screen->friendTable, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->getChildren().empty());
    EXPECT_FALSE(screen->isCheck(5));
    EXPECT_TRUE(logged("row 2 is not one of the 2 friends"));

    // No frame to size the table by: no table, the old one gone with it.
    screen->friendsPanel->removeChildByName("Image_PMBG", true);
    // The click forces a rebuild with the frame gone. The pointer must end up null, since the
    // table it named before has been removed.
    click(screen, "btn_HYXX");
    EXPECT_EQ(screen->friendTable, nullptr);
    EXPECT_TRUE(logged("no Image_PMBG"));
    EXPECT_NE(GoodFriendLayer::createScene(), nullptr);
}

TEST_F(FriendsTest, TheInvitationSendsTheTypedIdUnlessItIsAFriend) {
    recordRequests();
    // Set before the popup opens, because the popup shows the player's own id from the user data.
    user()->uid = "123456789";
    user()->friendList = {pal("555", "Five", 1, 1)};
    InviteFriendLayer* popup = openInvite();
    EXPECT_EQ(widget<eng::ui::Text>(popup, "Text_WDZHID")->getString(), "123456789");
    EXPECT_EQ(popup->friendIdField->getString(), "0");

    popup->sendButton->performClick();
    popup->sendButton->performClick();  // two taps, two requests
    EXPECT_EQ(invited(), (std::vector<std::string>{"0", "0"}));
    EXPECT_TRUE(tips().empty());  // said only once the server takes it

    // Forgets the two requests for "0", so the next check sees only what this step sends.
    requestsSeen.clear();
    popup->friendIdField->setString("555");
    popup->sendButton->performClick();
    // An id already in the friend list is turned down before anything is sent, so the tip appears
    // without a request.
    EXPECT_TRUE(invited().empty());
    EXPECT_EQ(takeTips(), std::vector<std::string>{"输入账号已经是好友"});

    // Quotes, "&" and "%" arrive as typed.
    const std::string odd = R"(a"b&c=%20'd\)";
    // The text passes through two encodings: the quote and the backslash matter to JSON, while
    // "&", "=" and "%" matter to the form around it. "%20" must arrive as three characters and not
    // as a space.
    popup->friendIdField->setString(odd);
    popup->sendButton->performClick();
    EXPECT_EQ(invited(), std::vector<std::string>{odd});
}

TEST_F(FriendsTest, AnEmptyFieldGreysTheSendButton) {
    InviteFriendLayer* popup = openInvite();
    eng::ui::TextField* field = popup->friendIdField;
    field->attachWithIME();
    // The field starts as "0", so one deletion empties it. The button is checked after the input
    // is detached; it then has the same picture for both states and takes no touches.
    field->deleteBackward();
    field->detachWithIME();
    EXPECT_EQ(popup->sendButton->getNormalPicture(), "btn_normal_anniu01.png");
    EXPECT_EQ(popup->sendButton->getPressedPicture(), "btn_normal_anniu01.png");
    EXPECT_FALSE(popup->sendButton->isTouchEnabled());
    field->attachWithIME();
    field->insertText("7\xff");  // bytes that are not UTF-8 are dropped
    field->detachWithIME();
    EXPECT_EQ(field->getString(), "7");
    EXPECT_EQ(popup->sendButton->getNormalPicture(), "btn_normal_anniu.png");
    EXPECT_TRUE(popup->sendButton->isTouchEnabled());
    clickWidget("btn_FH");
    EXPECT_FALSE(inviteShown());
}

TEST_F(FriendsTest, TipFifteenFollowsTheServersAcceptance) {
    startServer();
    const std::string first = user()->uid;
    // A second player to invite the first.
    user()->uid.clear();
    // With the id cleared, this call has the server give out a new one. The user data now stands
    // for a second player, while the first stays known to the server and can be invited.
    call([] { requests()->send_UpdateInfo(); });
    ASSERT_NE(user()->uid, first);
    InviteFriendLayer* popup = openInvite();
    // Four outcomes with a tip each: nothing typed, the player's own id, an id the server does not
    // know, and the first player's id, which is accepted.
    const struct {
        std::string typed;
        std::vector<std::string> tips;
    } cases[] = {
        {"", {"请输入好友账号"}},
        {user()->uid, {"不能添加自己为好友"}},
        {"1", {"该玩家不存在"}},
        {first, {"已发送邀请"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        popup->friendIdField->setString(c.typed);
        // Calls the handler itself, so the empty text reaches its check whatever state the send
        // button is in.
        call([popup] { popup->IflCallback(popup->sendButton); });
        EXPECT_EQ(takeTips(), c.tips);
    }
}

}  // namespace
