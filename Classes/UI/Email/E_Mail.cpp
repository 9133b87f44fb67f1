/*
 * Builds the mail list screen from a layout and fills it straight from UserData's emailList, which
 * the table callbacks read afresh on each call, so the screen keeps no copy of the mails. Set-up
 * finds the widgets, sets the action buttons and the badge, and makes this layer both data source
 * and delegate of the table. A tap changes nothing on screen by itself; it sends a request, and
 * the notification that follows reaches RefreshUI, which redoes buttons, rows and badge from
 * UserData.
 */
#include "UI/Email/E_Mail.h"

#include <string>

#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "UI/RewardShared.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kScreenFile = "YouJian.csb";
constexpr const char* kRowFile = "YouJianNei.csb";
constexpr const char* kActivePicture = "btn_normal_anniu.png";
constexpr const char* kGreyPicture = "btn_normal_anniu01.png";
constexpr const char* kEmptyText = "您没有任何邮件";
constexpr const char* kEmptyFont = "font/fzcy.ttf";
constexpr float kEmptyFontSize = 36;
constexpr float kTableHeight = 1000;

// The mail shown at a table index, or null.
const EmailValue* mailAt(int index) {
    // With three mails, indexes 0 to 2 give an entry, while -1 and 3 give null. The pointer leads
    // into the vector itself, so use it at once and don't keep it: a change to the list can leave
    // it dangling.
    const std::vector<EmailValue>& mails = UserData::getInstance()->emailList;
    return index >= 0 && static_cast<size_t>(index) < mails.size() ? &mails[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

E_Mail* E_Mail::create() { return eng::create<E_Mail>(); }

// Pairs with addObserver in init, which registers this layer by raw pointer; without the removal a
// later post would call into a destroyed mailbox.
E_Mail::~E_Mail() { eng::NotificationCenter::instance().removeAllObservers(this); }

bool E_Mail::init() {
    if (!eng::Layer::init()) return false;
    rootNode = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!rootNode) return false;
    addChild(rootNode);
    rootPanel = rootNode->getChildByName("Panel_1");
    // The panel is required because the lookups below and updateBtnState search it without a null
    // test.
    if (!rootPanel) {
        eng::log("%s: no Panel_1", kScreenFile);
        return false;
    }
    if (auto* back = eng::ui::find<eng::ui::Button>(rootPanel, "btn_FH")) {
        back->addClickEventListener([this](eng::Ref* sender) { GoBackLayer(sender); });
    }
    // The tags are set here, not taken from the layout, because menuCallback picks the request by
    // tag. A button absent from the layout is skipped.
    for (const auto& [name, tag] : {std::pair{"btn_SC", kClearTag}, {"btn_DQ", kTakeAllTag}, {"btn_HY", kFriendsTag}}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(rootPanel, name)) {
            button->setTag(tag);
            button->addClickEventListener([this](eng::Ref* sender) { menuCallback(sender); });
        }
    }
    badgeImage = rootPanel->findDescendant("Image_YJ");
    badgeText = eng::ui::find<eng::ui::Text>(rootPanel, "Text_YJ");
    const int newMails = UserData::getInstance()->newMailNum;
    // The badge counts newMailNum, a value kept apart from the isNew flags that updateBtnState
    // reads.
    if (newMails != 0) {
        if (badgeText) badgeText->setString(std::to_string(newMails));
    } else {
        if (badgeImage) badgeImage->setVisible(false);
        if (badgeText) badgeText->setVisible(false);
    }
    updateBtnState();

    // With its anchor at (0, 0) the table covers y 180 to 1180, leaving one row height free below
    // it. At 180 a row, about five and a half rows show at once.
    tableView = eng::TableView::create(this, eng::Size(kRowWidth, kTableHeight));
    tableView->setDelegate(this);
    tableView->setAnchorPoint(eng::Vec2(0, 0));
    tableView->setPosition(0, kRowHeight);
    addChild(tableView, 1);

    // Registered after the table exists, since RefreshUI reloads it without a null test.
    eng::NotificationCenter::instance().addObserver(this, Notify::CMD_ReadEmailInfomation, &E_Mail::RefreshUI);

    addSwallowingListener(this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); },
                          [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); });
    return true;
}

// Sets both action buttons and the "no mail" label from the list. The label is found by its tag,
// so repeated calls on an empty list add it once, and the first call with mails removes it.
void E_Mail::updateBtnState() {
    auto* clear = eng::ui::find<eng::ui::Button>(rootPanel, "btn_SC");
    auto* takeAll = eng::ui::find<eng::ui::Button>(rootPanel, "btn_DQ");
    eng::Node* emptyLabel = rootNode->getChildByTag(kEmptyLabelTag);
    const std::vector<EmailValue>& mails = UserData::getInstance()->emailList;
    if (!mails.empty()) {
        if (emptyLabel) emptyLabel->removeFromParent(true);
        setButtonLook(clear, kActivePicture, true);
        bool anyNew = false;
        // One new mail is enough: flags read, new, read light the take-all button, while all read
        // turn it grey. The clear button is active for any list that isn't empty.
        for (const EmailValue& mail : mails) anyNew = anyNew || mail.isNew;
        setButtonLook(takeAll, anyNew ? kActivePicture : kGreyPicture, anyNew);
        return;
    }
    if (!emptyLabel) {
        eng::Label* label = eng::Label::createWithTTF(kEmptyText, kEmptyFont, kEmptyFontSize);
        // The origin is added because the visible area need not start at zero: origin 0 and width
        // 750 put the label at x 375.
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
        label->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        rootNode->addChild(label, 1, kEmptyLabelTag);
    }
    setButtonLook(clear, kGreyPicture, false);
    setButtonLook(takeAll, kGreyPicture, false);
}

void E_Mail::RefreshUI(eng::Ref*) {
    updateBtnState();
    tableView->reloadData();
    const int newMails = UserData::getInstance()->newMailNum;
    if (newMails != 0) {
        // The tip hangs on the running scene, not on this layer, so closing the mailbox doesn't
        // take the tip with it. It appears only while new mails remain after the refresh.
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        TipsLayer* tip = TipsLayer::create(TipsLayer::TakeAttachmentsFirst);
        if (scene && tip) scene->addChild(tip, kTipZ);
        // Only the number changes: a badge hidden at set-up stays hidden.
        if (badgeText) badgeText->setString(std::to_string(newMails));
    } else {
        if (badgeImage) badgeImage->setVisible(false);
        if (badgeText) badgeText->setVisible(false);
    }
}

// Relies on the tags given in init. A tag other than the clear and take-all ones sends nothing.
void E_Mail::menuCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case kClearTag:
            RequestData::getInstance()->send_ClearALLEmail();
            break;
        case kTakeAllTag:
            RequestData::getInstance()->send_ReadALLEmail();
            break;
        default:
            break;
    }
}

void E_Mail::GoBackLayer(eng::Ref*) {
    // Posted before the removal, because removing the layer may destroy it; no member may be
    // touched after that.
    eng::NotificationCenter::instance().post(Notify::DiamondAndGold);
    removeFromParent(true);
}

bool E_Mail::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void E_Mail::onTouchEnded(eng::Touch*, eng::Event*) {}

eng::Size E_Mail::cellSizeForTable(eng::TableView*) { return eng::Size(kRowWidth, kRowHeight); }

int E_Mail::numberOfCellsInTableView(eng::TableView*) {
    return static_cast<int>(UserData::getInstance()->emailList.size());
}

eng::TableViewCell* E_Mail::tableCellAtIndex(eng::TableView* table, int index) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A recycled cell still holds the row of its former mail, which would otherwise stay under
        // the new one.
        cell->removeAllChildren(true);
    } else {
        cell = eng::TableViewCell::create();
    }
    const EmailValue* mail = mailAt(index);
    eng::Node* row = mail ? eng::ui::ScreenLoader::createNode(kRowFile) : nullptr;
    // An index without a mail, or a row layout that fails to load, gives an empty cell, so the
    // table still gets a valid pointer.
    if (!row) return cell;
    row->setPosition(30, 0);
    cell->addChild(row);
    eng::Node* panel = row->getChildByName("Panel_1");
    if (!panel) {
        eng::log("%s: no Panel_1", kRowFile);
        return cell;
    }
    if (auto* envelope = eng::ui::find<eng::ui::ImageView>(panel, "Image_YJ")) {
        envelope->loadTexture(mail->isNew ? "pic_xinfeng02.png" : "pic_xinfeng01.png");
    }
    setLabelText(panel, "Text_YJBT", mail->title);
    setLabelText(panel, "Text_YJBT_0", mail->content);
    std::string picture;
    // The list must be tested first, as front() on an empty vector is undefined. Only the first
    // attachment is shown.
    if (mail->awards.empty()) {
        eng::log("E_Mail: mail %d has no attachment", mail->index);
    } else {
        picture = cataloguePicture(mail->awards.front().itemId, "E_Mail");
        setLabelText(panel, "fnt_DJ", std::to_string(mail->awards.front().m_Num));
    }
    if (auto* icon = eng::ui::find<eng::ui::ImageView>(panel, "Image_DJ"); icon && !picture.empty()) {
        icon->loadTexture(picture);
    }
    // The picture stays empty when the mail has no attachment or the catalogue gives none. A new
    // mail with 3 of a pictured item shows the icon and "3"; once read, the same row hides both
    // along with their backing picture.
    if (!mail->isNew || picture.empty()) {
        for (const char* name : {"fnt_DJ", "Image_DJ", "Image_DJ1"}) setShown(panel, name, false);
    }
    return cell;
}

void E_Mail::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    // The row number only finds the mail, and the request carries mail->index. If the server's
    // mail 1 was skipped, row 1 holds the mail with index 2, and 2 is sent. A mail already read
    // sends nothing.
    const EmailValue* mail = cell ? mailAt(cell->getIdx()) : nullptr;
    // The server's own position of the mail, which a skipped mail does not shift.
    if (mail && mail->isNew) RequestData::getInstance()->send_ReadEmail(mail->index);
}
