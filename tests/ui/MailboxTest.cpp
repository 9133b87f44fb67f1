// The mailbox: its buttons for each state of the list, its rows, taps that send nothing,
// and taking attachments over the local game server.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "UI/Email/E_Mail.h"
#include "engine/core/Label.h"
#include "engine/media/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "support/NotificationRecorder.h"

namespace {

using testsupport::NotificationRecorder;
using uitest::award;

// The content is made from the title, so the row test can tell the two texts apart: "gold" gives
// "gold text". The index is the number a taking request sends as mail_index, and it need not match
// the row.
EmailValue mail(bool isNew, int index, const std::string& title, std::vector<ItemDetail> awards) {
    EmailValue value;
    value.isNew = isNew;
    value.index = index;
    value.title = title;
    value.content = title + " text";
    value.awards = std::move(awards);
    return value;
}

class MailboxTest : public uitest::RewardsFixture {
protected:
    // Opens the mailbox without a server. The list and the count are stored before the screen is
    // made, because the badge has to show the count as soon as this returns. A wrong or missing
    // screen is recorded as a failure and returned as null, so callers assert on the result before
    // using it.
    E_Mail* openMailbox(std::vector<EmailValue> mails, int newMails) {
        user()->emailList = std::move(mails);
        user()->newMailNum = newMails;
        auto* mailbox = dynamic_cast<E_Mail*>(ScreenFactory::instance().create(RequestData::kMailScreen));
        EXPECT_NE(mailbox, nullptr);
        if (mailbox) scene()->addChild(mailbox, 1);
        return mailbox;
    }
    // Looks only at the direct children of the scene. Null means that no mailbox is open, which is
    // how the back button is checked.
    static E_Mail* shownMailbox(eng::Scene* scene) {
        for (eng::Node* child : scene->getChildren()) {
            if (auto* mailbox = dynamic_cast<E_Mail*>(child)) return mailbox;
        }
        return nullptr;
    }
    // Goes from the table cell to its first child, the root of the row, and from there to
    // "Panel_1". Gives null for a row without a cell or with an empty one, so callers assert
    // before reading widgets.
    static eng::Node* rowPanel(E_Mail* mailbox, int index) {
        eng::TableViewCell* cell = mailbox->tableView->cellAtIndex(index);
        if (!cell || cell->getChildren().empty()) return nullptr;
        return cell->getChildren().front()->getChildByName("Panel_1");
    }
    // A tap on the middle of row `index`, counted from the top of the table.
    void tapRow(int index) { tap(eng::Vec2(200, 180 + 1000 - 90 - 180 * index)); }
    // Reads the text even while the badge is hidden; visibility has its own checks.
    static std::string badge(E_Mail* mailbox) { return mailbox->badgeText->getString(); }
};

// One mailbox stays open while the list behind it is swapped, and updateBtnState() is called by
// hand, so each case also has to undo what the case before it left.
TEST_F(MailboxTest, ButtonsFollowWhatTheListHolds) {
    struct Case {
        const char* name;
        std::vector<EmailValue> mails;
        bool emptyLabel;
        bool clearActive;
        bool takeAllActive;
    };
    // The order matters: "none" puts up the empty label, which "read only" must then take away.
    // Clearing needs a mail in the list, while taking all needs one that is still new.
    const std::vector<Case> cases{
        {"none", {}, true, false, false},
        {"read only", {mail(false, 0, "a", {award("gold", 1)})}, false, true, false},
        {"some new", {mail(true, 0, "a", {award("gold", 1)}), mail(false, 1, "b", {award("gold", 1)})}, false, true,
         true},
    };
    E_Mail* mailbox = openMailbox({}, 0);
    ASSERT_NE(mailbox, nullptr);
    auto* clear = widget<eng::ui::Button>(mailbox->rootPanel, "btn_SC");
    auto* takeAll = widget<eng::ui::Button>(mailbox->rootPanel, "btn_DQ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user()->emailList = c.mails;
        mailbox->updateBtnState();
        // Looked up afresh in each case, because the label is added and removed as the list
        // changes.
        auto* label = dynamic_cast<eng::Label*>(mailbox->rootNode->getChildByTag(E_Mail::kEmptyLabelTag));
        EXPECT_EQ(label != nullptr, c.emptyLabel);
        if (label) {
            EXPECT_EQ(label->getString(), "您没有任何邮件");
            EXPECT_EQ(label->getFontName(), "font/fzcy.ttf");
            EXPECT_EQ(label->getPosition(), eng::Vec2(375, 667));
        }
        EXPECT_EQ(clear->getNormalPicture(), c.clearActive ? "btn_normal_anniu.png" : "btn_normal_anniu01.png");
        EXPECT_EQ(clear->isTouchEnabled(), c.clearActive);
        EXPECT_EQ(takeAll->getNormalPicture(), c.takeAllActive ? "btn_normal_anniu.png" : "btn_normal_anniu01.png");
        // A press must not change the look, so the pressed picture follows the normal one in both
        // states.
        EXPECT_EQ(takeAll->getPressedPicture(), takeAll->getNormalPicture());
        EXPECT_EQ(takeAll->isTouchEnabled(), c.takeAllActive);
    }
    // Back to empty: the label comes back once.
    user()->emailList.clear();
    mailbox->updateBtnState();
    // The second call finds the label of the first one already there; adding another would make
    // the count below 2.
    mailbox->updateBtnState();
    int labels = 0;
    // The comparison adds 1 for a child with the tag and 0 for the others.
    for (eng::Node* child : mailbox->rootNode->getChildren()) labels += child->getTag() == E_Mail::kEmptyLabelTag;
    EXPECT_EQ(labels, 1);
    // The badge hidden at set-up.
    EXPECT_FALSE(mailbox->badgeImage->isVisible());
    EXPECT_FALSE(mailbox->badgeText->isVisible());
}

TEST_F(MailboxTest, OneRowOfOneHundredEightyPerMailAndReadRowsSendNothing) {
    nettest::RequestLog requestsSeen;
    answerInProcess([&](const eng::HttpRequest& request) {
        requestsSeen.add(request);
        return eng::InProcessTransport::Reply{200, R"({"error_code":0,"data":{}})", ""};
    });
    // Four reasons to show or hide an attachment: a known item, no item, an item the catalogue
    // lacks, and a read mail that still lists a known item.
    E_Mail* mailbox = openMailbox({mail(true, 0, "gold", {award("gold", 1000)}),
                                   mail(true, 1, "nothing attached", {}),
                                   mail(true, 2, "unknown item", {award("item_99", 1)}),
                                   mail(false, 3, "read", {award("item_16", 2)})},
                                  3);
    ASSERT_NE(mailbox, nullptr);
    EXPECT_EQ(badge(mailbox), "3");
    step();
    ASSERT_EQ(mailbox->tableView->numberOfCells(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mailbox->tableCellSizeForIndex(mailbox->tableView, i), eng::Size(750, 180));
        eng::Node* panel = rowPanel(mailbox, i);
        ASSERT_NE(panel, nullptr);
        // The parent of "Panel_1" is the root of the row, moved 30 to the right inside its 750
        // wide cell.
        EXPECT_EQ(panel->getParent()->getPosition(), eng::Vec2(30, 0));
        const EmailValue& shown = user()->emailList[static_cast<size_t>(i)];
        EXPECT_EQ(widget<eng::ui::Text>(panel, "Text_YJBT")->getString(), shown.title);
        EXPECT_EQ(widget<eng::ui::Text>(panel, "Text_YJBT_0")->getString(), shown.content);
        EXPECT_EQ(widget<eng::ui::ImageView>(panel, "Image_YJ")->getPicture(),
                  shown.isNew ? "pic_xinfeng02.png" : "pic_xinfeng01.png");
        // Only row 0 is both new and holds an item that can be drawn. Row 3 has two of item_16 in
        // its data, but being read hides them.
        const bool attachmentShown = i == 0;
        for (const char* name : {"Image_DJ", "fnt_DJ", "Image_DJ1"}) {
            EXPECT_EQ(widget(panel, name)->isVisible(), attachmentShown) << name;
        }
    }
    EXPECT_EQ(widget<eng::ui::ImageView>(rowPanel(mailbox, 0), "Image_DJ")->getPicture(), "icon_jinbi.png");
    EXPECT_EQ(widget<eng::ui::TextBMFont>(rowPanel(mailbox, 0), "fnt_DJ")->getString(), "1000");
    EXPECT_TRUE(logged("no catalogue row for \"item_99\""));

    // Row 3 is hit at y = 180 + 1000 - 90 - 540 = 550. handedOver() comes before the log is read,
    // so that a request sent by mistake would show up in it.
    tapRow(3);  // read
    clickWidget("btn_HY");
    handedOver();
    EXPECT_TRUE(requestsSeen.seen().empty());
    tapRow(1);  // new: its own index goes out
    handedOver();
    ASSERT_EQ(requestsSeen.seen().size(), 1u);
    EXPECT_NE(requestsSeen.seen()[0].url.find("api/mail/receive"), std::string::npos);
    // The body is percent-encoded JSON: %22 is a quote and %3A a colon, so this looks for
    // mail_index":1, the index given to the mail of row 1.
    EXPECT_NE(requestsSeen.seen()[0].body.find("mail_index%22%3A1"), std::string::npos) << requestsSeen.seen()[0].body;
    // A row asked for past the list is left empty.
    EXPECT_TRUE(mailbox->tableCellAtIndex(mailbox->tableView, 9)->getChildren().empty());
    EXPECT_TRUE(playedEffects().empty());
}

// The server marks the mail as taken, but its reply does not arrive intact. The client then asks
// for the list again and must show the server's state instead of leaving the mail new.
TEST_F(MailboxTest, ALostTakingShowsTheMailTheServerMarkedTaken) {
    startServer();
    call([] { requests()->send_getEmailInfo(); });
    E_Mail* mailbox = shownMailbox(scene());
    ASSERT_NE(mailbox, nullptr);
    step();
    // Row 0 is tapped in both rounds, yet it is a different mail each time: the one taken in the
    // first round is no longer at the front of the list.
    const struct {
        const char* name;
        Fault fault;
        const char* title;  // the first new mail, tapped
    } faults[] = {{"reply dropped", Fault::DropReply, "欢迎来到布拉莫大冒险"}, {"reply garbled", Fault::Garble, "新手礼包"}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(user()->emailList[0].title, f.title);
        // Starts recording before the tap, so that the post sent when the fresh list arrives is
        // counted.
        NotificationRecorder posts({Notify::CMD_ReadEmailInfomation});
        // The fault must spare the request that follows, since the list it brings back is what the
        // test waits for.
        servers.back()->setFault(f.fault, 1);
        tapRow(0);
        // The server took it; the mailbox asked for again shows it taken.
        ASSERT_TRUE(waitFor([&] { return posts.count(Notify::CMD_ReadEmailInfomation) == 1; }));
        // Searched by title, because a taken mail changes its place in the list.
        const auto taken = std::find_if(user()->emailList.begin(), user()->emailList.end(),
                                        [&](const EmailValue& mail) { return mail.title == f.title; });
        ASSERT_NE(taken, user()->emailList.end());
        EXPECT_FALSE(taken->isNew);
        // The fresh list goes into the open mailbox; no second one replaces it.
        EXPECT_EQ(shownMailbox(scene()), mailbox);
        // Closes the tips of this round before the next row is tapped.
        takeTips();
    }
    // The attachments are lost with the replies.
    EXPECT_EQ(user()->goldNum, 0);
    EXPECT_EQ(itemCount("item_16"), 0);
    // Three new mails less the two taken leave one.
    EXPECT_EQ(badge(mailbox), "1");
}

// Follows one mailbox from opening to closing against the server: a mail without attachments, a
// double tap, clearing, going back and a restart.
TEST_F(MailboxTest, TakingAttachmentsOverTheServerGrantsEachOnce) {
    startServer();
    call([] { requests()->send_getEmailInfo(); });
    E_Mail* mailbox = shownMailbox(scene());
    ASSERT_NE(mailbox, nullptr);
    EXPECT_EQ(mailbox->getLocalZOrder(), 1);
    EXPECT_EQ(badge(mailbox), "3");
    EXPECT_TRUE(mailbox->badgeImage->isVisible());
    step();

    // The last of three new mails (no attachment): two new ones left.
    tapRow(2);
    awaitReply();
    EXPECT_EQ(takeTips(), std::vector<std::string>{"请先取出邮件中的附件"});
    EXPECT_EQ(badge(mailbox), "2");

    // Now "新手礼包" is the last new mail: tapped twice before the reply, taken once.
    tapRow(1);
    tapRow(1);
    // Each of the two taps brings its own tip, so both are awaited before the amounts are checked.
    ASSERT_TRUE(waitFor([&] { return tips().size() >= 2; }));
    std::vector<std::string> shown = takeTips();
    // The two tips may come in either order; sorting makes the comparison independent of it.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"请先取出邮件中的附件", "附件已领取"}));
    // Granting on both taps would give 4 here and 2 of item_9.
    EXPECT_EQ(itemCount("item_16"), 2);
    EXPECT_EQ(itemCount("item_9"), 1);
    EXPECT_EQ(badge(mailbox), "1");
    // Taking only marks a mail as read; it stays in the list until it is cleared.
    EXPECT_EQ(user()->emailList.size(), 3u);

    // Clearing drops the read mails; back tells the currency screens and goes at once.
    clickWidget("btn_SC");
    awaitReply();
    takeTips();
    ASSERT_EQ(user()->emailList.size(), 1u);
    EXPECT_EQ(mailbox->tableView->numberOfCells(), 1);
    // Recording starts just before the click, so posts made while taking or clearing are not
    // counted.
    NotificationRecorder posts({Notify::DiamondAndGold});
    eng::AudioEngine::instance().clearCalls();  // the tips' OK buttons have their sound
    clickWidget("btn_FH");
    EXPECT_EQ(posts.count(Notify::DiamondAndGold), 1u);
    // Checked without a step in between: the mailbox has to leave the scene within the click
    // itself.
    EXPECT_EQ(shownMailbox(scene()), nullptr);
    EXPECT_TRUE(playedEffects().empty());

    restart();
    // The amount must outlast the restart, neither lost nor granted again.
    EXPECT_EQ(itemCount("item_16"), 2);
}

}  // namespace
