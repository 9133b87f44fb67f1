/*
 * Builds a popup from a screen file and fills it from position 1 of UserData's specialShopList.
 * initCsb does the wiring once: clicks go to lPackageClickBack, the updatePackage notification
 * goes to purchaseSuccessBack, and showContents adds pictures and counts. The buy button only
 * leaves an index and a kind in UserData and then removes the layer, so the grant itself happens
 * elsewhere. The notification ends in the same removal, after a delay.
 */
#include "UI/store/limitedPackage.h"

#include <string>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "UI/BattleShared.h"
#include "UI/store/StoreShared.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TextBMFont.h"

namespace {
constexpr float kCloseDelay = 2.0f;

// An effect that cannot be created is skipped, and a z of 0 leaves the order it was created with.
void loopEffect(const char* name, eng::Node* parent, bool additive, eng::Vec2 at, int z) {
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(name, parent, additive, eng::Vec2(0.5f, 0.5f));
    if (!effect) return;
    effect->setAnimation(0, "animation", true);
    effect->setPosition(at);
    if (z != 0) effect->setLocalZOrder(z);
}
}  // namespace

limitedPackage* limitedPackage::create() { return eng::create<limitedPackage>(); }

// The centre was given this layer in initCsb, so the registration must end before the layer does.
limitedPackage::~limitedPackage() { eng::NotificationCenter::instance().removeAllObservers(this); }

// Succeeds even when the screen or its panel is missing, because initCsb copes with both.
bool limitedPackage::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    return true;
}

void limitedPackage::initCsb() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* panel = root ? root->getChildByName("Panel_1") : nullptr;
    if (root) addChild(root);
    if (!panel) eng::log("%s: no Panel_1; the package shows nothing", kScreenFile);
    for (const char* name : {"btn_FH", "btn_SX"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { lPackageClickBack(sender); });
        }
    }
    if (eng::Node* hint = eng::ui::find<eng::Node>(panel, "Image_XS")) hint->setLocalZOrder(10);
    store::listenForTouches(this, this);
    // Node_2 only marks a place: with it at (100, 200), the first effect sits at (105, 195) and
    // the second at (100, 200).
    if (eng::Node* place = panel ? panel->getChildByName("Node_2") : nullptr) {
        const eng::Vec2 at = place->getPosition();
        loopEffect("liheguang", panel, true, eng::Vec2(at.x + 5, at.y - 5), 5);
        loopEffect("lihe", panel, false, at, 0);
    }
    if (root) showContents(root);
    eng::NotificationCenter::instance().addObserver(this, Notify::updatePackage, &limitedPackage::purchaseSuccessBack);
}

// The number of contents picks the layout: three entries load Tips_JLDJ3.csb, which is expected to
// hold Image_1 to Image_3.
void limitedPackage::showContents(eng::Node* root) {
    const std::vector<StoreValue>& rows = UserData::getInstance()->specialShopList;
    if (rows.size() < 2) {
        eng::log("%s: %zu special rows, no row 1 to show", kScreenFile, rows.size());
        return;
    }
    const std::vector<ItemDetail>& contents = rows[1].dict;
    if (contents.empty()) return;
    const std::string file = "Tips_JLDJ" + std::to_string(contents.size()) + ".csb";
    eng::Node* holder = root->getChildByName("Node_1");
    eng::Node* loaded = eng::ui::ScreenLoader::createNode(file);
    eng::Node* panel = loaded ? loaded->getChildByName("Panel_1") : nullptr;
    if (!holder || !panel) {
        eng::log("%s: no %s for %zu contents; none shown", kScreenFile, holder ? file.c_str() : "Node_1",
                 contents.size());
        return;
    }
    // A node has one parent at a time, so the panel leaves the loaded screen before it joins
    // Node_1.
    panel->removeFromParent(false);
    holder->addChild(panel, 1, kContentsTag);
    // Widget names count from 1 and the list from 0: k = 1 pairs contents[0] with Image_1 and
    // fnt_DJ1.
    for (size_t k = 1; k <= contents.size(); ++k) {
        const ItemDetail& content = contents[k - 1];
        auto* picture = eng::ui::find<eng::ui::ImageView>(panel, "Image_" + std::to_string(k));
        if (!picture) {
            eng::log("%s: no Image_%zu; content %s skipped", file.c_str(), k, content.itemId.c_str());
            continue;
        }
        const ItemDetailConfigure* row = UserData::getInstance()->getItemDetailFromConfig(content.itemId);
        // An id without a catalogue row keeps the layout's picture, yet still gets its count and
        // frame.
        if (row) store::showPicture(picture, row->itemPic, file.c_str());
        picture->setScale(0.8f);
        picture->setLocalZOrder(30);
        if (auto* count = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_DJ" + std::to_string(k))) {
            count->setString(numberText(content.m_Num));
            count->setPositionX(count->getPositionX() - 2);
            count->setLocalZOrder(30);
        }
        auto* frame = eng::ui::ImageView::create(kFramePicture);
        // With the anchor at the corner, a picture at (100, 80) puts the frame's corner at (90,
        // 70).
        frame->setAnchorPoint(eng::Vec2(0, 0));
        frame->setPosition(picture->getPositionX() - 10, picture->getPositionY() - 10);
        frame->setScale(0.8f);
        panel->addChild(frame);
    }
}

void limitedPackage::lPackageClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_FH") {
        removeFromParent(true);
    } else if (name == "btn_SX") {
        UserData* user = UserData::getInstance();
        // Without the row at position 1 there is nothing to buy: the click changes nothing and the
        // popup stays open.
        if (user->specialShopList.size() < 2) return;
        // Both fields are written before the removal, which may destroy the layer and so comes
        // last.
        user->pendingShopIndex = kSpecialIndex;
        user->pendingShopKind = "special";
        removeFromParent(true);
    }
}

void limitedPackage::purchaseSuccessBack(eng::Ref*) {
    runAction(eng::Sequence::create({eng::Delay::create(kCloseDelay), eng::Call::create([this] {
                                         // closeAfterPackagePurchase
                                         eng::log("========PurchasePackage3");
                                         // The layer may be gone after this call, so what follows
                                         // must not use its members.
                                         removeFromParent(true);
                                         eng::log("========PurchasePackage2");
                                     })}));
}

bool limitedPackage::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void limitedPackage::onTouchMoved(eng::Touch*, eng::Event*) {}

void limitedPackage::onTouchEnded(eng::Touch*, eng::Event*) {}
