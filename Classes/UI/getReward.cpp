/*
 * Fills a reward popup from the opened chest's list and then runs it down on a half-second timer.
 * initCsb keeps its own list, fills the slots and starts the timer; update counts the ticks,
 * launches updateAnimation once, and at the end posts the notification and removes the node. Slot
 * numbers tie the two passes together: item i sits in "Image_" plus i + 1 both when it is shown
 * and when it flies off.
 */
#include "UI/getReward.h"

#include <string>

#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/FlyEffectManager.h"
#include "UI/RewardShared.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"

namespace {

constexpr const char* kPopupFile = "Tips_HDJL.csb";
constexpr float kPictureScale = 0.8f;
constexpr float kFlySeconds = 0.8f;
constexpr int kFlyZ = 10;
constexpr int kCoinPicture = 202;
constexpr int kNamedPicture = 203;

// "item_1".."item_18" have a picture of their own name; "" for any other id (logged).
std::string itemPicture(const std::string& id) {
    if (UserData::isInventoryItem(id)) return id + ".png";
    eng::log("getReward: \"%s\" is not a known reward; shown without a picture", id.c_str());
    return "";
}

}  // namespace

getReward* getReward::create() { return eng::create<getReward>(); }

bool getReward::init() {
    if (!eng::Node::init()) return false;
    initCsb();
    return true;
}

void getReward::initCsb() {
    rootNode = eng::ui::ScreenLoader::createNode(kPopupFile);
    if (rootNode) {
        addChild(rootNode, 2);
        playEffect("liuguang", rootNode, false, eng::Vec2(0, -20), 3, false);
    }
    runRewardFireworks(this, eng::Vec2(0, 0), 3, kTopLightTag);

    shownItems = UserData::getInstance()->openChestItemList;
    const std::vector<openChestItem>& items = shownItems;
    if (items.empty()) eng::log("getReward: the opened chest lists nothing");
    // The number of rewards picks the layout: three items load "Tips_JLDJ3.csb" and look for
    // Image_1 to Image_3. If that file is missing, content stays null and the popup runs on
    // without icons.
    const std::string contentFile = "Tips_JLDJ" + std::to_string(items.size()) + ".csb";
    eng::Node* content = rootNode && !items.empty() ? eng::ui::ScreenLoader::createNode(contentFile) : nullptr;
    if (content) {
        eng::Node* panel = content->getChildByName("Panel_1");
        for (size_t i = 0; panel && i < items.size(); ++i) {
            const openChestItem& item = items[i];
            const std::string k = std::to_string(i + 1);
            auto* image = eng::ui::find<eng::ui::ImageView>(panel, "Image_" + k);
            if (!image) {
                eng::log("%s: no place for reward %s; not shown", contentFile.c_str(), k.c_str());
                continue;
            }
            const std::string picture = item.itemId == "gold"      ? std::string("icon_jinbi.png")
                                        : item.itemId == "diamond" ? std::string("icon_zuanshi.png")
                                                                   : itemPicture(item.itemId);
            image->loadTexture(picture);
            image->setScale(kPictureScale);
            // An unknown id hides its icon and its amount. The hidden icon also tells
            // updateAnimation to send nothing for this slot.
            if (picture.empty()) {
                image->setVisible(false);
                setShown(panel, "fnt_DJ" + k, false);
                continue;
            }
            setLabelText(panel, "fnt_DJ" + k, std::to_string(item.count));
            if (item.itemId == "gold") {
                if (eng::Node* label = panel->findDescendant("fnt_DJ" + k)) {
                    // The gold amount is placed half the scaled icon width to the right of the
                    // icon's position: at x 100 with a width of 120 that is 100 + 0.8 * 120 / 2 =
                    // 148.
                    label->setPositionX(image->getPositionX() + kPictureScale * image->getContentSize().width / 2);
                }
            }
        }
        rootNode->addChild(content, 1, kContentTag);
    }
    schedule([this](float dt) { update(dt); }, kTickSeconds, kTickKey);
}

void getReward::update(float) {
    --ticksLeft;
    // The count starts at 8, so the sixth tick brings it to 2 and starts the flight, and the
    // eighth brings it to 0 and ends the popup.
    if (ticksLeft == kFlyTick) updateAnimation();
    if (ticksLeft > 0) return;
    unschedule(kTickKey);
    eng::NotificationCenter::instance().post(Notify::ChestItemBack);
    // Removal comes last because it can release the final reference to this node; no member may be
    // touched after it.
    removeFromParent(true);
}

void getReward::updateAnimation() {
    eng::Node* content = rootNode ? rootNode->getChildByTag(kContentTag) : nullptr;
    // Content hangs under rootNode, so past this point rootNode is known to exist. Without content
    // there is nothing to fly, and the panel stays up until the last tick.
    if (!content) return;
    eng::Node* panel = content->getChildByName("Panel_1");
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const std::vector<openChestItem>& items = shownItems;
    FlyEffectManager* fly = FlyEffectManager::getInstance();
    for (size_t i = 0; panel && i < items.size(); ++i) {
        const openChestItem& item = items[i];
        eng::Node* image = panel->findDescendant("Image_" + std::to_string(i + 1));
        if (!image) continue;
        const eng::Vec2 from = image->getPosition();
        if (item.itemId == "gold") {
            // Gold heads for the upper area and items for the lower one: with a visible height of
            // 1280 the targets are y 590 and y -520. A diamond matches neither branch and simply
            // disappears with the panel.
            fly->createImgFlyEffect(this, kCoinPicture, from, eng::Vec2(-90, visible.height / 2 - 50), kFlySeconds,
                                    kFlyZ, "");
        } else if (item.itemId != "diamond" && image->isVisible()) {
            fly->createImgFlyEffect(this, kNamedPicture, from, eng::Vec2(-90, -visible.height / 2 + 120), kFlySeconds,
                                    kFlyZ, item.itemId + ".png");
        }
    }
    rootNode->setVisible(false);
    // The top light is a child of this node and not of rootNode, so hiding rootNode does not cover
    // it.
    if (eng::Node* top = getChildByTag(kTopLightTag)) {
        top->setVisible(false);
        top->removeFromParent(true);
    }
}
