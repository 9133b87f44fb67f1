/*
 * Shows the check-in calendar, signs the current day and presents what it brought. init tidies the
 * shared day list and wires the widgets; InitData then supplies the month's numbers and draws the
 * cells. A press on the sign button sends a request, and its answer comes back as a notification
 * to RefreshUI, which opens the reward popup, advances the signed count and redraws. Reward and
 * detail popups share one node and one touch area, so the old one is closed before another opens.
 */
#include "UI/CheckIn/DailyAttendance.h"

#include "Data/AudioManager.h"
#include "Data/CheckInMonth.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/FlyEffectManager.h"
#include "Network/RequestData.h"
#include "UI/BattleShared.h"
#include "UI/RewardShared.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/IntObject.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/input/Touch.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TextBMFont.h"

// Entry k of this table, of the two below it and of kChestOpening belongs to the same chest look.
// They must keep one order and one length, since chestLook supplies the index for all four.
const std::array<const char*, 3> OpenBoxState{"icon_baoxiang_1.png", "icon_baoxiang01_1.png", "icon_baoxiang02_1.png"};
const std::array<const char*, 3> CloseBoxState{"icon_baoxiang.png", "icon_baoxiang01.png", "icon_baoxiang02.png"};
const std::array<const char*, 3> skeletonAnimation{"yinbaoxiang_add", "jinbaoxiang_add", "heiyaoshibaoxiang_add"};

namespace {

constexpr std::array<const char*, 3> kChestOpening{"yinbaoxiangdakai", "jinbaoxiangdakai", "heiyaoshidakai"};

constexpr const char* kCalendarFile = "QianDao.csb";
constexpr const char* kDayFile = "QianDaoNei.csb";
constexpr const char* kDetailFile = "QianDaoNeiT.csb";
constexpr const char* kDetailTipFile = "QianDaoNeiTips.csb";
constexpr const char* kRewardFile = "Tips_HDJL.csb";
constexpr const char* kButtonSound = "Button01.MP3";

constexpr const char* kSignedBackground = "pic_qiandaogezi01.png";
constexpr const char* kTodayBackground = "pic_qiandaogezi03.png";
constexpr const char* kLaterBackground = "pic_qiandaogezi02.png";
constexpr const char* kSignedTodayPicture = "btn_unpressed_jinriyiqiandao.png";
constexpr const char* kDiamondIcon = "icon_zuanshi1.png";
constexpr const char* kGoldIcon = "icon_jinbi1.png";

// The factors for icons multiply the scale set in the screen file instead of replacing it. That
// works because they are applied to freshly created nodes, so repeated redraws do not add up.
constexpr float kCurrencyScale = 2.5f;
constexpr float kChestScale = 1.5f;
constexpr float kDetailCurrencyScale = 2.2f;
constexpr float kRewardPictureScale = 0.8f;
constexpr float kFlySeconds = 1.2f;
constexpr int kFlyZ = 10;
constexpr int kCoinPicture = 202;
constexpr int kNamedPicture = 203;
constexpr int kFlyTick = 2;

// Where a popup stands in the layer. Adding it to a position inside the popup gives layer
// coordinates, which the touch area and the flying pictures need.
const eng::Vec2 kPopupAt(DailyAttendance::kPopupX, DailyAttendance::kPopupY);

eng::Vec2 offsetBy(const eng::Node* node, eng::Vec2 by) { return node->getPosition() + by; }

}  // namespace

DailyAttendance* DailyAttendance::create() { return eng::create<DailyAttendance>(); }

// Ends the registrations made in init, so that a later post does not call into a destroyed layer.
DailyAttendance::~DailyAttendance() { eng::NotificationCenter::instance().removeAllObservers(this); }

int DailyAttendance::chestLook(int pictureType) {
    // A value out of range falls to look 0, not to the nearest look: 5 gives 0 rather than 2. The
    // result can therefore index the three-entry tables without a further check.
    if (pictureType >= 0 && pictureType < static_cast<int>(OpenBoxState.size())) return pictureType;
    eng::log("DailyAttendance: chest look %d is not 0-2; look 0 shown", pictureType);
    return 0;
}

bool DailyAttendance::init() {
    if (!eng::Layer::init()) return false;
    UserData* user = UserData::getInstance();
    std::vector<CheckInValue> sorted = sortShopByID(user->checkInList);
    // One entry a day: a repeated day would shift every later cell off its index.
    std::vector<CheckInValue> days;
    for (CheckInValue& entry : sorted) {
        // Compares with the last kept day alone, so it relies on the sort having put equal days
        // side by side: 1, 2, 2, 3 becomes 1, 2, 3.
        if (!days.empty() && days.back().day == entry.day) {
            eng::log("DailyAttendance: day %d is listed twice; the first is kept", entry.day);
            continue;
        }
        days.push_back(std::move(entry));
    }
    // The tidied list goes back to UserData because RefreshUI and entryAt read it there by cell
    // index. Keeping it local would leave the cells and the taps on them working from different
    // lists.
    user->checkInList = std::move(days);

    const eng::Size visible = eng::Director::instance().getVisibleSize();
    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 100}, visible.width, visible.height));

    rootNode = eng::ui::ScreenLoader::createNode(kCalendarFile);
    if (!rootNode) return false;
    rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    rootNode->setPosition(visible.width / 2, visible.height / 2);
    addChild(rootNode);
    // Starts at a tenth of the size and grows to full size in 0.3 s while fading in; GoBackLayer
    // plays the reverse. The centred anchor set above makes it grow from the middle of the screen.
    rootNode->setScale(0.1f);
    rootNode->runAction(eng::Spawn::create({eng::ScaleTo::create(0.3f, 1.0f), eng::FadeIn::create(0.3f)}));

    rootPanel = rootNode->getChildByName("Panel_1");
    if (!rootPanel) {
        eng::log("%s: no Panel_1", kCalendarFile);
        return false;
    }
    for (int i = 0; i < kDays; ++i) {
        // Node names count from 1 and cells from 0, so FileNode_1 is cell 0. A missing node leaves
        // null in its own slot, which keeps the other days at their index; code using a cell has
        // to test for null.
        dayCells[static_cast<size_t>(i)] = rootNode->getChildByName("FileNode_" + std::to_string(i + 1));
        if (!dayCells[static_cast<size_t>(i)]) eng::log("%s: no FileNode_%d; that day is not shown", kCalendarFile, i + 1);
    }
    monthLabel = eng::ui::find<eng::ui::TextBMFont>(rootPanel, "fnt_Y");
    remainLabel = eng::ui::find<eng::ui::TextBMFont>(rootPanel, "fnt_DJS");
    if (auto* back = eng::ui::find<eng::ui::Button>(rootPanel, "btn_FH")) {
        back->addClickEventListener([this](eng::Ref* sender) { GoBackLayer(sender); });
    }
    signButton = eng::ui::find<eng::ui::Button>(rootPanel, "btn_SX");
    if (signButton) signButton->addClickEventListener([this](eng::Ref* sender) { CheckInOneDay(sender); });

    // Registration comes after the early returns above, so a layer whose screen could not be built
    // has no observers or touch listener.
    eng::NotificationCenter& center = eng::NotificationCenter::instance();
    center.addObserver(this, Notify::CMD_CheckInInfomation, &DailyAttendance::RefreshUI);
    center.addObserver(this, Notify::CheckInConfig, &DailyAttendance::onCheckInConfig);
    center.addObserver(this, Notify::requestFailed, &DailyAttendance::onRequestFailed);

    addSwallowingListener(this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); },
                          [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); });
    return true;
}

void DailyAttendance::InitData(int monthValue, int signedValue, int remainValue) {
    month = monthValue;
    signedDays = signedValue;
    remainDays = remainValue;
    // Null means a plain redraw. Passing an object here would be taken for a completed sign-in and
    // would advance the signed count.
    RefreshUI(nullptr);
}

void DailyAttendance::onCheckInConfig(eng::Ref* object) {
    // Any other kind of object fails the cast and leaves the shown month untouched.
    if (const auto* config = dynamic_cast<const CheckInMonth*>(object)) {
        InitData(config->month, config->signedDays, config->remainDays);
    }
}

// The pointer leads into UserData's own list and holds only until that list is changed or
// replaced, so use it at once and do not store it. An index outside the list gives null.
const CheckInValue* DailyAttendance::entryAt(int index) const {
    const std::vector<CheckInValue>& list = UserData::getInstance()->checkInList;
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void DailyAttendance::RefreshUI(eng::Ref* object) {
    UserData* user = UserData::getInstance();
    if (object) {
        signingIn = false;
        // Must run before the count goes up, because the old count is the index of the day just
        // signed. With 4 days signed, cell 4 is day 5; afterwards signedDays is 5 and the redraw
        // below marks day 5 as signed.
        ShowCheckInItem(signedDays);
        ++signedDays;
        user->showSign = false;
    }
    // Empties the cells first, since drawDay adds a new node each time and would otherwise stack
    // it on the previous one.
    for (eng::Node* cell : dayCells) {
        if (cell) cell->removeAllChildren(true);
    }
    // Both ways: a configuration from after the server's midnight offers the next day.
    if (signButton) signButton->setTouchEnabled(user->showSign && !signingIn);
    if (!user->showSign) {
        if (auto* done = eng::ui::find<eng::ui::ImageView>(rootPanel, "Image_SXT")) {
            // An absolute scale, because this picture belongs to the lasting screen and is reached
            // again on later refreshes; a relative factor would enlarge it each time.
            done->setScale(3.0f);
            done->loadTexture(kSignedTodayPicture);
        }
        // Goes out at every refresh while no sign-in is open, not just after signing, so observers
        // have to bear repeats.
        eng::NotificationCenter::instance().post(Notify::QianDaoAndBaoXiang, eng::TextObject::create("qiandao"));
    }
    if (monthLabel) monthLabel->setString(numberText(month));
    if (remainLabel) remainLabel->setString(numberText(remainDays));

    // The days are drawn from a copy, so the entries handed to drawDay stay valid even if
    // UserData's list is replaced meanwhile. With a list shorter than the calendar, the cells past
    // its end stay empty.
    const std::vector<CheckInValue> list = user->checkInList;
    if (list.size() > dayCells.size()) {
        eng::log("DailyAttendance: %zu days listed; only the first %zu are shown", list.size(), dayCells.size());
    }
    for (size_t i = 0; i < list.size() && i < dayCells.size(); ++i) drawDay(static_cast<int>(i), list[i]);
}

// Draws one day in one of three forms chosen by its number of rewards: a single reward with its
// amount, a chest for several, or just background and mark for none. Missing widgets are skipped
// one by one, so the rest of the day still appears.
void DailyAttendance::drawDay(int index, const CheckInValue& entry) {
    eng::Node* cell = dayCells[static_cast<size_t>(index)];
    if (!cell) return;
    eng::Node* day = eng::ui::ScreenLoader::createNode(kDayFile);
    if (!day) return;
    cell->addChild(day);
    eng::Node* panel = day->getChildByName("Panel_1");
    if (!panel) {
        eng::log("%s: no Panel_1", kDayFile);
        return;
    }
    auto* button = eng::ui::find<eng::ui::Button>(panel, "btn_1");
    auto* icon = eng::ui::find<eng::ui::ImageView>(panel, "Image_DJ");
    auto* background = eng::ui::find<eng::ui::ImageView>(panel, "Image_BG");
    eng::Node* mark = panel->findDescendant("Image_G");
    if (button) {
        // The tag carries the list index to menuCallback, which has no other way to tell which day
        // was pressed.
        button->setTag(index);
        button->addClickEventListener([this](eng::Ref* sender) { menuCallback(sender); });
    }

    const UserData* user = UserData::getInstance();
    // Signed days are told by day number, today by index. With signedDays 4, days 1 to 4 are
    // signed and index 4, day 5, is today while showSign holds. The two agree as long as the list
    // runs from day 1 without gaps.
    const bool isSigned = entry.day <= signedDays;
    if (background) {
        const bool today = index == signedDays && user->showSign;
        background->loadTexture(isSigned ? kSignedBackground : today ? kTodayBackground : kLaterBackground);
    }
    if (mark) mark->setVisible(isSigned);

    const std::vector<ItemDetail>& awards = entry.awards;
    if (awards.size() == 1) {
        // The cell already shows the one reward and its amount, so pressing it opens no detail
        // popup.
        if (button) button->setTouchEnabled(false);
        const ItemDetail& award = awards.front();
        if (icon) {
            const bool diamond = award.itemId == "diamond";
            if (diamond || award.itemId == "gold") {
                icon->loadTexture(diamond ? kDiamondIcon : kGoldIcon);
                if (!isSigned) {
                    eng::SkeletonAnimation* idle =
                        playEffect(diamond ? "zuanshichangtai" : "jinbichangtai", icon, false,
                                   diamond ? eng::Vec2(39.5f, 40) : eng::Vec2(40.5f, 41), 0, true);
                    if (idle) {
                        idle->setScale(0.55f);
                        idle->setRotation(diamond ? -5.0f : 0.0f);
                    }
                }
                icon->setScale(icon->getScale() * kCurrencyScale);
            } else {
                const std::string picture = cataloguePicture(award.itemId, "DailyAttendance");
                icon->loadTexture(picture);
                // An item without a picture name has its icon hidden, while its amount below is
                // still written.
                icon->setVisible(!picture.empty());
            }
        }
        setLabelText(panel, "Text_DJS", numberText(award.m_Num));
    } else if (awards.size() > 1) {
        const int look = chestLook(entry.pictureType);
        if (icon) {
            icon->setScale(icon->getScale() * kChestScale);
            icon->setPosition(icon->getPosition() + eng::Vec2(0, -9));
            // A signed day shows its chest open and still; an unsigned one shows it closed with
            // the idle animation of the same look.
            icon->loadTexture(isSigned ? OpenBoxState[static_cast<size_t>(look)] : CloseBoxState[static_cast<size_t>(look)]);
            if (!isSigned) {
                if (eng::SkeletonAnimation* idle =
                        playEffect(skeletonAnimation[static_cast<size_t>(look)], icon, false, eng::Vec2(41, 40), 0, true)) {
                    idle->setScale(0.45f);
                }
            }
        }
        setShown(panel, "Text_DJS", false);
    } else {
        // Only the background and the mark tell this day.
        if (icon) icon->setVisible(false);
        setShown(panel, "Text_DJS", false);
    }
}

void DailyAttendance::CheckInOneDay(eng::Ref*) {
    AudioManager::getInstance()->PlaySound(kButtonSound, false);
    if (signingIn) return;
    // The flag is raised before the request goes out, so an answer delivered during the call
    // already finds it. It stays up until the reply or a failure, and RefreshUI consults it, so a
    // configuration arriving in between does not enable the button again.
    signingIn = true;
    if (signButton) signButton->setTouchEnabled(false);
    RequestData::getInstance()->send_getCheckInInfo();
}

void DailyAttendance::onRequestFailed(eng::Ref* object) {
    // Failures of other requests arrive here too and are ignored, as is one that comes while no
    // sign-in is waiting. After a real failure showSign decides whether the player may try again.
    if (eng::intOf(object) != IF_getCheckInInfo || !signingIn) return;
    signingIn = false;
    if (signButton) signButton->setTouchEnabled(UserData::getInstance()->showSign);
}

void DailyAttendance::closePopup() {
    if (popupNode) popupNode->removeFromParent(true);
    popupNode.reset();
    // The area is cleared together with the node; otherwise touches would still be measured
    // against a popup that is gone.
    popupArea = eng::Rect();
}

void DailyAttendance::closeHighlight() {
    if (selectionEffect) selectionEffect->removeFromParent(true);
    selectionEffect.reset();
}

void DailyAttendance::openPopup(eng::Node* popup) {
    // The previous node is overwritten, not removed, so callers run closePopup first.
    popupNode = popup;
    if (eng::Node* panel = popup->getChildByName("Panel_1")) {
        eng::Rect box = panel->getBoundingBox();
        // The panel's box is relative to the popup and is moved into layer coordinates: a box
        // starting at (20, 30) in a popup placed at (100, 200) starts at (120, 230). Without a
        // Panel_1 the area stays as closePopup left it, empty.
        box.origin = box.origin + kPopupAt;
        popupArea = box;
    }
    popup->setPosition(kPopupAt);
    addChild(popup, kPopupZ);
}

void DailyAttendance::ShowCheckInItem(int index) {
    closePopup();
    closeHighlight();
    // The reply's, not the cell's: a sign-in sent before the server's midnight and taken
    // after it grants the new month's first day.
    const std::vector<ItemDetail> awards = UserData::getInstance()->checkInAwardList;
    if (awards.empty()) return;
    getReward(awards);
    // The reward popup is already open at this point, so a single reward or a missing cell costs
    // only the chest animation. A negative index becomes a huge value in the cast and fails the
    // same range test.
    if (awards.size() < 2 || static_cast<size_t>(index) >= dayCells.size() || !dayCells[static_cast<size_t>(index)]) {
        return;
    }
    const CheckInValue* entry = entryAt(index);
    if (!entry) eng::log("DailyAttendance: no day listed at %d; its chest opens in look 0", index);
    const int look = entry ? chestLook(entry->pictureType) : 0;

    eng::SkeletonAnimation* opening = playEffect(kChestOpening[static_cast<size_t>(look)], this, true,
                                                 offsetBy(dayCells[static_cast<size_t>(index)], eng::Vec2(67, 70)), 0,
                                                 false);
    if (!opening) return;
    opening->setScale(0.5f);
    // While this is set, menuCallback opens no day's detail. It is set only once the animation
    // exists, so a failed one cannot block the calendar.
    chestOpenEffect = opening;
    // The listener captures the plain pointer, since a RefPtr stored in the skeleton's own
    // listener would keep the skeleton alive through itself. The counted reference is taken when
    // the animation ends and lasts until the removal, which waits 0.02 s so that the skeleton is
    // not removed inside its own callback.
    opening->setEndListener([this, opening](eng::TrackEntry*) {
        const eng::RefPtr<eng::SkeletonAnimation> held(opening);
        runAction(eng::Sequence::create({eng::Delay::create(0.02f), eng::Call::create([this, held] {
                                             held->removeFromParent(true);
                                             // A later opening owns the field by now.
                                             if (chestOpenEffect == held) chestOpenEffect.reset();
                                         })}));
    });
}

void DailyAttendance::getReward(const std::vector<ItemDetail>& awards) {
    eng::Node* popup = eng::ui::ScreenLoader::createNode(kRewardFile);
    if (!popup) return;
    // Kept for updateAnimation, which runs some ticks later and needs the same rewards in the same
    // order.
    rewardAwards = awards;
    eng::Node* holder = popup->getChildByName("FileNode_1");
    // The holder and its content get tags because updateAnimation looks them up by tag, not by
    // name.
    if (holder) holder->setTag(kRewardContentHolderTag);
    openPopup(popup);

    playEffect("liuguang", this, false, eng::Vec2(375, 657), kPopupZ, false);
    runRewardFireworks(this, kPopupAt, kPopupZ, kTopLightTag);

    // There is one layout file per number of rewards: three rewards load "Tips_JLDJ3.csb". If none
    // exists for the count, the popup stays without pictures and the countdown still starts.
    const std::string contentFile = "Tips_JLDJ" + std::to_string(awards.size()) + ".csb";
    eng::Node* content = holder ? eng::ui::ScreenLoader::createNode(contentFile) : nullptr;
    if (content) {
        holder->addChild(content, 1, kRewardContentTag);
        eng::Node* panel = content->getChildByName("Panel_1");
        // Places count from 1: reward k uses Image_k and fnt_DJk but awards[k - 1].
        // updateAnimation repeats this numbering, so change both together.
        for (size_t k = 1; panel && k <= awards.size(); ++k) {
            const ItemDetail& award = awards[k - 1];
            auto* image = eng::ui::find<eng::ui::ImageView>(panel, "Image_" + std::to_string(k));
            if (!image) {
                eng::log("%s: no place for reward %zu; not shown", contentFile.c_str(), k);
                continue;
            }
            const std::string picture = cataloguePicture(award.itemId, "DailyAttendance");
            image->loadTexture(picture);
            image->setVisible(!picture.empty());
            image->setScale(kRewardPictureScale);
            const std::string labelName = "fnt_DJ" + std::to_string(k);
            setLabelText(panel, labelName, numberText(award.m_Num));
            if (award.itemId == "gold") {
                if (eng::Node* label = panel->findDescendant(labelName)) {
                    // Moves the amount right by half the picture's scaled width: a picture at x
                    // 100 and 90 wide puts the label at 100 + 0.8 * 90 / 2 = 136.
                    label->setPositionX(image->getPositionX() + kRewardPictureScale * image->getContentSize().width / 2);
                }
            }
        }
    }
    // The flight starts when the count reaches kFlyTick, so 7 down to 2 leaves the popup standing
    // for five ticks.
    rewardTicks = 7;
    schedule([this](float dt) { update(dt); }, kTickSeconds, kTickKey);
}

void DailyAttendance::update(float) {
    --rewardTicks;
    if (rewardTicks != kFlyTick) return;
    updateAnimation();
    unschedule(kTickKey);
}

void DailyAttendance::updateAnimation() {
    if (!popupNode) return;
    eng::Node* holder = popupNode->getChildByTag(kRewardContentHolderTag);
    eng::Node* content = holder ? holder->getChildByTag(kRewardContentTag) : nullptr;
    // Without its content (no file for the count) nothing flies, but the popup still goes.
    eng::Node* panel = content ? content->getChildByName("Panel_1") : nullptr;
    for (size_t k = 1; panel && k <= rewardAwards.size(); ++k) {
        const ItemDetail& award = rewardAwards[k - 1];
        eng::Node* image = panel->findDescendant("Image_" + std::to_string(k));
        if (!image) continue;
        // Start points are given in the layer's coordinates because the flying pictures are
        // created for the layer, and the popup is removed right after this loop.
        const eng::Vec2 from = image->getPosition() + kPopupAt;
        FlyEffectManager* fly = FlyEffectManager::getInstance();
        if (award.itemId == "gold") {
            fly->createImgFlyEffect(this, kCoinPicture, from, eng::Vec2(270, 1294), kFlySeconds, kFlyZ, "");
        } else if (award.itemId == "diamond") {
            fly->createImgFlyEffect(this, kNamedPicture, from, eng::Vec2(530, 1294), kFlySeconds, kFlyZ, kDiamondIcon);
        } else {
            const std::string picture = cataloguePicture(award.itemId, "DailyAttendance");
            // An item without a picture has nothing to fly and is left out; the others still
            // start.
            if (!picture.empty()) {
                fly->createImgFlyEffect(this, kNamedPicture, from, eng::Vec2(240, 137), kFlySeconds, kFlyZ, picture);
            }
        }
    }
    unschedule(kTickKey);
    popupNode->removeFromParent(true);
    popupNode.reset();
    // The area stays: harmless while no popup is open.
    if (getChildByTag(kTopLightTag)) removeChildByTag(kTopLightTag, true);
}

void DailyAttendance::menuCallback(eng::Ref* sender) {
    AudioManager::getInstance()->PlaySound(kButtonSound, false);
    closePopup();
    closeHighlight();
    // Comes after the two closing calls, so a press during a chest opening still closes what is
    // shown but opens nothing new.
    if (chestOpenEffect) return;
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    const int k = button->getTag();
    const CheckInValue* entry = entryAt(k);
    // The order matters: entryAt has already refused a negative tag or one past the list, and the
    // kDays test then protects the cell array, which a longer list could overrun.
    if (!entry || k >= kDays || !dayCells[static_cast<size_t>(k)]) return;

    const eng::Size size = button->getContentSize();
    // The highlight is centred on the cell with a small correction: a button of 100 x 120 puts it
    // at (52, 65.5) from the cell's position.
    selectionEffect = playEffect("qiandaoxuanzhong_add", this, true,
                                 offsetBy(dayCells[static_cast<size_t>(k)],
                                          eng::Vec2(size.width / 2 + 2, size.height / 2 + 5.5f)),
                                 0, true);

    eng::Node* popup = eng::ui::ScreenLoader::createNode(kDetailFile);
    if (!popup) return;
    openPopup(popup);
    const std::vector<ItemDetail> awards = entry->awards;
    if (awards.size() > static_cast<size_t>(kDetailPlaces)) {
        eng::log("DailyAttendance: day %d has %zu rewards; the detail shows the first %d", entry->day, awards.size(),
                 kDetailPlaces);
    }
    for (size_t i = 0; i < awards.size() && i < static_cast<size_t>(kDetailPlaces); ++i) {
        eng::Node* place = popup->findDescendant("FileNode_" + std::to_string(i + 1));
        eng::Node* tip = place ? eng::ui::ScreenLoader::createNode(kDetailTipFile) : nullptr;
        // A missing place or tip file drops this one reward; the following ones keep their own
        // places, since the names come from the loop index.
        if (!tip) continue;
        place->addChild(tip);
        eng::Node* panel = tip->getChildByName("Panel_1");
        if (!panel) continue;
        const ItemDetail& award = awards[i];
        if (auto* icon = eng::ui::find<eng::ui::ImageView>(panel, "Image_DJ")) {
            const bool diamond = award.itemId == "diamond";
            if (diamond || award.itemId == "gold") {
                icon->setScale(icon->getScale() * kDetailCurrencyScale);
                icon->setPosition(icon->getPosition() + eng::Vec2(-31, -33));
                icon->loadTexture(diamond ? kDiamondIcon : kGoldIcon);
            } else {
                const std::string picture = cataloguePicture(award.itemId, "DailyAttendance");
                icon->loadTexture(picture);
                icon->setVisible(!picture.empty());
            }
        }
        setLabelText(panel, "Text_Num", numberText(award.m_Num));
    }
}

bool DailyAttendance::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // A touch inside the popup's area leaves it open, and one outside closes popup and highlight
    // together. Both cases return true, so the calendar claims the touch either way.
    if (!popupArea.containsPoint(touch->getLocation())) {
        closeHighlight();
        closePopup();
    }
    return true;
}

void DailyAttendance::onTouchEnded(eng::Touch*, eng::Event*) {}

void DailyAttendance::GoBackLayer(eng::Ref*) {
    if (!rootNode) return;
    rootNode->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::FadeOut::create(0.2f), eng::ScaleTo::create(0.2f, 0.1f)}), eng::Call::create([this] {
             // Runs after the 0.2 s shrink and fade, as removing the layer earlier would cut the
             // animation short. The tick is unscheduled first and the removal stands last, because
             // it can release the layer.
             unschedule(kTickKey);
             removeFromParent(true);
         })}));
}
