// The level map of the main menu: seven page files stacked in the scroll view, each
// level's button, number and stars drawn from its progress record, the newest open
// level's ripple and portrait, the page decorations and the drifting leaves.

#include <functional>
#include <string>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/SaveLoadData.h"
#include "Data/UserData.h"
#include "GameCore/boardPictureTable.h"
#include "UI/HeadPortraitNode.h"
#include "UI/mainMenuLayer.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

// The name under which addMapCsb6() schedules the leaf timer.
constexpr const char* kLeafKey = "updateleaf";
constexpr const char* kLoop = "animation";
const eng::Vec2 kCentre(0.5f, 0.5f);
// The portrait sits up and to the left of its level's button and bobs by 10 points.
const eng::Vec2 kMarkerOffset(-57, 37);
constexpr float kBobHeight = 10;
constexpr float kBobSeconds = 0.5f;
// The level number, the stars and the portrait sit one step above the button. Decorations left at
// order 0 fall behind both, and those given order 5 share the marks' level.
constexpr int kButtonZ = 4;
constexpr int kMarkZ = 5;
// Leaves fall at the right edge of the two lowest pages.
constexpr float kLeafInset = 150;

// The node that the effect joins, and so the space in which its position is read. An anchor's
// position is used there unconverted.
enum class Parent { PagePanel, PageRoot, ScrollView };
// Where the anchor is looked up: among the direct children of the page panel or of the page root.
// With None there is no lookup and the offset is the whole position.
enum class Anchor { PagePanelChild, PageRootChild, None };

// One looping effect on a map page. The defaults are chosen so that a row states a draw order,
// scale or animation only where it differs from order 0, scale 1 and "animation".
struct Decoration {
    int page;
    const char* anchor;
    Anchor anchorIn;
    const char* file;
    Parent parent;
    bool additive;
    eng::Vec2 offset;       // added to the anchor's position (None: the position itself)
    bool fixedY = false;    // offset.y is the position's y in the scroll view
    int z = 0;
    float scale = 1;
    const char* animation = kLoop;
};

constexpr Anchor kPanel = Anchor::PagePanelChild;
constexpr Parent kOnPanel = Parent::PagePanel;

// Rows are matched by page number, so an anchor may appear in several rows and carries one effect
// for each: "Node_14" has two "penqi", one playing "animation" and one "animation2". Page 6 has no
// row. Names ending in a number use the zero-based level index, so "btn_GK78" is the button of
// level 79.
const Decoration kDecorations[] = {
    {0, "Node_2", Anchor::PageRootChild, "bingxiang-Add", Parent::PageRoot, true, {0, -200}, false, 5},
    {1, "Node_3", kPanel, "xiaohe1", kOnPanel, false, {53, -47}},
    {1, "Node_4", kPanel, "xiaohe3", kOnPanel, false, {118, 18}},
    {1, "Node_5", kPanel, "xiaohe2", kOnPanel, false, {-160, 135}},
    {1, "Node_6", kPanel, "xiaohe4", kOnPanel, false, {-35, 134}},
    {1, nullptr, Anchor::None, "xiaohe5", kOnPanel, false, {60, 1151}},
    {2, "Node_9", kPanel, "penquan", Parent::ScrollView, false, {0, 4098}, true, 5},
    {2, "Node_10", kPanel, "honglvdeng", kOnPanel, false, {7, -7}},
    {2, "Node_11", kPanel, "chaoshipai-Add", kOnPanel, true, {-16, -20}},
    {2, "Node_12", kPanel, "chaoshipai-Add", kOnPanel, true, {0, -10}, false, 0, 1, "animation2"},
    {3, "Node_13", kPanel, "cheguang-Add", kOnPanel, true, {12, 32}},
    {3, "Node_13", kPanel, "cheguang-Add", kOnPanel, true, {-155, -88}, false, 0, 1, "animation2"},
    {4, "Node_14", kPanel, "penqi", kOnPanel, false, {10, -345}, false, 0, 0.8f},
    {4, "Node_14", kPanel, "penqi", kOnPanel, false, {10, -428}, false, 0, 1, "animation2"},
    {4, "Node_15", kPanel, "tianxianguangdian-Add", kOnPanel, true, {0, 0}},
    {4, "Node_16", kPanel, "tianxianguangdian-Add", kOnPanel, true, {0, 0}},
    {4, "btn_GK78", kPanel, "lizi_add", kOnPanel, true, {382, 0}, false, 5},
    {5, "btn_GK82", kPanel, "lizi_add", kOnPanel, true, {122, 40}, false, 5},
    {5, "Image_XX1_84", kPanel, "guihuo_add", kOnPanel, true, {-190, -38}, false, 5},
    {5, "Image_XX1_94", kPanel, "ludeng", kOnPanel, true, {118, 212}, false, 5, 1.5f},
    {5, "Image_XX1_94", kPanel, "ludeng", kOnPanel, true, {-255, 45}, false, 5, 1.5f},
    {5, "Image_XX2_98", kPanel, "yanjing", kOnPanel, true, {218, 0}, false, 5},
};

// Joins a widget name and a zero-based index: "btn_GK" and 0 give "btn_GK0", the button of level
// 1.
std::string indexed(const char* name, int index) { return name + std::to_string(index); }

// A decoration of the table at `position` on `parent`, looping; null when it cannot be made.
eng::SkeletonAnimation* placeDecoration(const Decoration& item, eng::Node* parent, eng::Vec2 position) {
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(item.file, parent, item.additive, kCentre);
    if (!effect) return nullptr;
    effect->setPosition(position);
    // Order and scale are touched only where the row departs from the default, so other effects
    // keep what they were created with.
    if (item.z != 0) effect->setLocalZOrder(item.z);
    if (item.scale != 1) effect->setScale(item.scale);
    effect->setAnimation(0, item.animation, true);
    return effect;
}

// The older map: two pages of one file, ten levels each, where pages 0 and 1 now stand.
constexpr const char* kOlderPageFile = "guaqia1.csb";
constexpr int kOlderPages = 2;
constexpr int kOlderPageLevels = 10;
// The older decorations hung on "Node_1" to "Node_16" of the menu's own tree.
constexpr int kOlderAnchors = 16;

}  // namespace

// The index ranges must join without a gap or overlap, from 0 to 124, because scrollTargetFor()
// takes the first page that holds an index and buildPage() draws exactly this range. The heights
// step by about 2048 points, which puts the top of the last page at kMapHeight.
const std::array<mainMenuLayer::MapPage, mainMenuLayer::kPageCount>& mainMenuLayer::mapPages() {
    // The last page keeps its own target whatever its open level.
    static const std::array<MapPage, kPageCount> pages{{
        {"GK_0.csb", 0, 0, 16, 10, 1.5f, 8, 16},
        {"GK_1.csb", 2047, 17, 31, 25, 1.5f, 24, 15},
        {"GK_2.csb", 4095, 32, 44, 42, 0.15f, 42, 13},
        {"GK_3.csb", 6143, 45, 61, 55, 1.5f, 53, 16},
        {"GK_4.csb", 8191, 62, 80, 71, 1.5f, 71, 16},
        {"GK_5.csb", 10239, 81, 107, 95, 1.5f, 95, 26},
        {"GK_6.csb", 12287, 108, 124, 124, 0, 0, 1},
    }};
    return pages;
}

// Finds the page by its index range, then either rests on that page or moves on with the level.
// Index 20 is on page 1 and not above 25, so the target is 1. Index 30 gives 1 + 1.5 * (30 - 24) /
// 15 = 1.6.
float mainMenuLayer::scrollTargetFor(int levelIndex) {
    const auto& pages = mapPages();
    for (size_t k = 0; k < pages.size(); ++k) {
        const MapPage& page = pages[k];
        if (levelIndex < page.firstIndex || levelIndex > page.lastIndex) continue;
        if (levelIndex <= page.flatUpTo) return static_cast<float>(k);
        // The share becomes a double before it is multiplied, so the division by the integer
        // divisor keeps its fraction.
        return static_cast<float>(static_cast<double>(k) + static_cast<double>(page.share) *
                                                               (levelIndex - page.offset) / page.divisor);
    }
    return 0;
}

float mainMenuLayer::scrollPercentFor(float target, int pages) {
    // With no page built there is nothing to divide by, and the map stays at the bottom.
    if (pages <= 0) return 100;
    const float p = target * 100 / static_cast<float>(pages);
    // The target counts up from the bottom while the percent counts down from the top. Target 1.6
    // of 7 pages is about 22.9 percent up, so the result is about 77.1. A target at or beyond the
    // last page's end is held at 0.
    return p >= 100 ? 0 : 100 - p;
}

void mainMenuLayer::addMapCsb0() { buildPage(0); }
void mainMenuLayer::addMapCsb1() { buildPage(1); }
void mainMenuLayer::addMapCsb2() { buildPage(2); }
void mainMenuLayer::addMapCsb3() { buildPage(3); }
void mainMenuLayer::addMapCsb4() { buildPage(4); }
void mainMenuLayer::addMapCsb5() { buildPage(5); }

void mainMenuLayer::addMapCsb6() {
    // The result is not looked at, so the leaf timer starts even when the last page file is
    // missing.
    buildPage(6);
    schedule([this](float dt) { updateleaf(dt); }, kLeafInterval, kLeafKey);
}

// The page number indexes the table unchecked and must be 0 to 6. kNoPage may go only to the
// overload that is given a MapPage.
eng::ui::Layout* mainMenuLayer::buildPage(int page) { return buildPage(page, mapPages()[static_cast<size_t>(page)]); }

// Draws the levels and decorations while the page is still detached, then hangs the finished root
// in the scroll view at the page's height.
eng::ui::Layout* mainMenuLayer::buildPage(int page, const MapPage& info) {
    eng::Node* root = eng::ui::ScreenLoader::createNode(info.file);
    if (!root) {
        eng::log("mainMenuLayer: map page %s missing; the page stays empty", info.file);
        return nullptr;
    }
    root->setPosition(0, info.y);
    auto* panel = dynamic_cast<eng::ui::Layout*>(root->getChildByName("Panel_14"));
    const auto& records = UserData::getInstance()->cpStateList;
    if (page == 0) eng::log("%d", static_cast<int>(records.size()));
    // Without the panel the page still goes up with its background and any decoration anchored on
    // its root.
    if (panel) {
        for (int i = info.firstIndex; i <= info.lastIndex; ++i) {
            if (page == 0) eng::log("%d", i);
            drawLevel(panel, i);
        }
    } else {
        eng::log("mainMenuLayer: map page %s has no Panel_14; its levels are not drawn", info.file);
    }
    // The pointer leads into cpStateList and would dangle if that list were reallocated, so it is
    // dropped once the levels are drawn. From then on showStars() does nothing until another level
    // is drawn.
    currentLevelState = nullptr;
    addDecorations(page, root, panel);
    if (mapScrollView) mapScrollView->addChild(root, 1);
    return panel;
}

void mainMenuLayer::drawLevel(eng::ui::Layout* panel, int index) {
    UserData* user = UserData::getInstance();
    // A list shorter than the map leaves the rest of the buttons as the file has them.
    if (index >= static_cast<int>(user->cpStateList.size())) return;
    checkpointState& record = user->cpStateList[static_cast<size_t>(index)];
    // Set before updateStarNum() is called below, because the star rule reads the record through
    // this pointer and not through its arguments.
    currentLevelState = &record;

    if (auto* button = eng::ui::find<eng::ui::Button>(panel, indexed("btn_GK", index))) {
        // States count from 1, so state 1 takes entry 0 and a record must have a state of at least
        // 1. An empty entry leaves the textures from the page file.
        const std::string_view picture = levelButtonPictures[record.state - 1];
        if (!picture.empty()) button->loadTextures(std::string(picture), std::string(picture));
        // The tag is the one-based level number, while widget names use the zero-based index.
        button->setTag(index + 1);
        // This depends on the button: an open level whose button is absent gets no marks and does
        // not move the scroll target.
        if (record.state == 2) placeOpenLevelMarks(panel, button, record, index);
        button->setLocalZOrder(kButtonZ);
        button->addClickEventListener([this](eng::Ref* sender) { MMLClickBack(sender); });
    }
    if (auto* number = eng::ui::find<eng::ui::Text>(panel, indexed("Text_", index))) {
        // States below 2 hide the number. From state 2 on, the text is the record's own level and
        // not index + 1.
        if (record.state < 2) {
            number->setVisible(false);
        } else {
            number->setVisible(true);
            number->setString(eng::formatText("%d", record.level));
        }
        number->setLocalZOrder(kMarkZ);
    }
    updateStarNum(panel, index, record.starNum);
}

// Runs for each level in state 2 that has a button. If several are open, each gets a ripple and a
// portrait, but scrollTarget, openLevel and headMarker keep the values of the last one drawn.
void mainMenuLayer::placeOpenLevelMarks(eng::ui::Layout* panel, eng::ui::Button* button, checkpointState& record,
                                        int index) {
    UserData* user = UserData::getInstance();
    foundOpenLevel = true;
    scrollTarget = scrollTargetFor(index);
    user->openLevel = index + 1;
    // One story per build: a second one would stack its player over the first and be
    // marked as shown unseen; it keeps its flag for a later visit.
    if (!record.isfirst && !storyStarted_) {
        storyStarted_ = true;
        // False means that the story has not been shown yet. The flag is raised in the record
        // itself, which is why the record is passed by a non-const reference.
        record.isfirst = true;
        user->talkLevel = record.level;
        createRoleTalk();
        // Limited to the levels of page 0, index 0 to 16. For a later page this step changes the
        // flag in memory and writes nothing.
        if (index <= mapPages()[0].lastIndex) SaveLoadData::getInstance()->SaveCheckPointStateJson();
    }
    if (eng::SkeletonAnimation* ripple = CREATE_EFFECT_SPINE("bowen", panel, false, kCentre)) {
        // The button's position is reused in the panel's space, which fits as long as the button
        // is a direct child of the panel. The portrait below relies on the same.
        ripple->setPosition(button->getPosition());
        ripple->setAnimation(0, kLoop, true);
    }
    if (HeadPortraitNode* marker = HeadPortraitNode::create()) {
        headMarker = marker;
        marker->setPosition(button->getPosition() + kMarkerOffset);
        panel->addChild(marker, kMarkZ);
        // The two moves are relative and cancel out, so the portrait returns to its starting
        // height every second and does not drift.
        marker->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveBy::create(kBobSeconds, eng::Vec2(0, kBobHeight)),
                                   eng::MoveBy::create(kBobSeconds, eng::Vec2(0, -kBobHeight))})));
    }
}

// Borrows the height of pages 0 and 1 from a copy of their table entries and replaces the file and
// the level range. Passing kNoPage matches no row of the decoration table.
void mainMenuLayer::getCheckpointMap() {
    for (int page = 0; page < kOlderPages; ++page) {
        MapPage older = mapPages()[static_cast<size_t>(page)];
        older.file = kOlderPageFile;
        // Page 0 covers indices 0 to 9 and page 1 covers 10 to 19.
        older.firstIndex = page * kOlderPageLevels;
        older.lastIndex = older.firstIndex + kOlderPageLevels - 1;
        buildPage(kNoPage, older);
    }
}

void mainMenuLayer::addSkeletonAnimationList() {
    for (int n = 1; n <= kOlderAnchors; ++n) {
        const std::string name = indexed("Node_", n);
        eng::Node* anchor = eng::ui::find<eng::Node>(menuRoot, name);
        if (!anchor || !anchor->getParent()) continue;
        for (const Decoration& item : kDecorations) {
            // The inner loop runs on after a match, so both "Node_13" rows are placed. Rows
            // anchored on buttons or images, or on nothing, do not match a "Node_" name.
            if (!item.anchor || name != item.anchor) continue;
            if (eng::SkeletonAnimation* effect =
                    placeDecoration(item, anchor->getParent(), anchor->getPosition() + item.offset)) {
                decorations.push_back(effect);
            }
        }
    }
}

// The star count passed in is ignored; showStars() takes it from currentLevelState.
void mainMenuLayer::updateStarNum(eng::ui::Layout* panel, int index, int) {
    showStars(index, [panel](const std::string& name) { return eng::ui::find<eng::ui::ImageView>(panel, name); });
}

void mainMenuLayer::updateStarNum1(eng::Node* holder, int index, int) {
    showStars(index, [holder](const std::string& name) {
        return holder ? dynamic_cast<eng::ui::ImageView*>(holder->getChildByName(name)) : nullptr;
    });
}

void mainMenuLayer::showStars(int index, const std::function<eng::ui::ImageView*(const std::string&)>& image) {
    if (!currentLevelState) return;
    // "Image_AX0_" serves as the probe: if a level lacks it, all its star images stay as the page
    // file has them.
    if (!image(indexed("Image_AX0_", index))) return;
    const int stars = currentLevelState->starNum;
    // Below state 3 all six images are hidden, whatever the star count.
    const bool cleared = currentLevelState->state >= 3;
    struct Star {
        const char* name;
        bool shown;
    };
    // Three places, each with an XX and an AX image, fill in the order 1, 0, 2. Two stars show
    // XX1, XX0 and AX2. The count is expected to be 0 to 3: above 3, neither image of the last
    // place would show.
    const Star rule[] = {
        {"Image_XX1_", stars >= 1}, {"Image_XX0_", stars >= 2}, {"Image_XX2_", stars == 3},
        {"Image_AX1_", stars < 1},  {"Image_AX0_", stars < 2},  {"Image_AX2_", stars < 3},
    };
    for (const Star& star : rule) {
        eng::ui::ImageView* shown = image(indexed(star.name, index));
        if (!shown) continue;
        shown->setVisible(cleared && star.shown);
        shown->setLocalZOrder(kMarkZ);
    }
}

void mainMenuLayer::addDecorations(int page, eng::Node* pageRoot, eng::ui::Layout* panel) {
    for (const Decoration& item : kDecorations) {
        if (item.page != page) continue;
        eng::Vec2 position = item.offset;
        if (item.anchorIn != Anchor::None) {
            eng::Node* holder = item.anchorIn == Anchor::PageRootChild ? pageRoot : panel;
            eng::Node* anchor = holder ? holder->getChildByName(item.anchor) : nullptr;
            if (!anchor) {
                eng::log("mainMenuLayer: page %d has no anchor %s; %s left out", page, item.anchor, item.file);
                continue;
            }
            position = anchor->getPosition() + item.offset;
            // The x still follows the anchor, but y is taken as it stands. "penquan" lands at
            // 4098, three points above the base of page 2 at 4095.
            if (item.fixedY) position.y = item.offset.y;
        }
        eng::Node* parent = item.parent == Parent::PageRoot    ? pageRoot
                            : item.parent == Parent::ScrollView ? static_cast<eng::Node*>(mapScrollView)
                                                                : panel;
        if (eng::SkeletonAnimation* effect = placeDecoration(item, parent, position)) decorations.push_back(effect);
    }
}

// Drops one leaf of each kind per call, at a random height. If every draw gives 0.5, the first
// plays "animation2" at 2 * 400 + 200 = 1000 and the second plays "animation2" at 2 * 300 + 2400 =
// 3000.
void mainMenuLayer::updateleaf(float) {
    eng::Random& random = eng::Random::instance();
    const int a = static_cast<int>(random.random01() * 5);
    const int b = static_cast<int>(random.random01() * 2) + 1;
    // Variant 1 is mapped to 0, because the first animation's name carries no number. The second
    // leaf does the same with its own draw.
    spawnLeaf("shuyepiaodong", b == 1 ? 0 : b, static_cast<float>(a * 400 + 200));
    const int c = static_cast<int>(random.random01() * 4);
    const int d = static_cast<int>(random.random01() * 2);
    spawnLeaf("fengyepiaodong", d < 1 ? 0 : d + 1, static_cast<float>(c * 300 + 2400));
}

// variant 0 plays "animation", n plays "animation<n>".
void mainMenuLayer::spawnLeaf(const char* name, int variant, float y) {
    eng::SkeletonAnimation* leaf = CREATE_EFFECT_SPINE(name, mapScrollView, false, kCentre);
    if (!leaf) return;
    leaf->setLocalZOrder(10);
    // Played once, not looped, so that it comes to an end and the listener below can clear the
    // leaf away.
    leaf->setAnimation(0, variant == 0 ? std::string(kLoop) : indexed(kLoop, variant), false);
    leaf->setPosition(visibleSize.width - kLeafInset, y);
    // The removal holds the leaf, which may have left the map by the time it runs; the
    // listener itself holds nothing, or the leaf would keep itself alive.
    leaf->setEndListener([this, leaf](eng::TrackEntry*) {
        const eng::RefPtr<eng::SkeletonAnimation> held(leaf);
        // The delay runs on the menu, so the leaf is removed from an action and not from inside
        // its own animation callback.
        runAction(eng::Sequence::create({eng::Delay::create(kLeafLinger), eng::Call::create([held] {
                                             if (held->getParent()) held->removeFromParent(true);
                                         })}));
    });
}
