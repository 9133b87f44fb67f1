/*
 * Plays one stored conversation from UserData, advanced by two sources that meet in
 * showNextLine(): a repeating tick and the player's taps. init() looks the conversation up once
 * and keeps its index, and nextLineId then walks the line ids upward from 1. A tap stops the ticks
 * and its release may start them again, so tickCount and the scheduled tick are state that both
 * paths share. Whichever path finds no further line ends the player through finish().
 */
#include "UI/RoleTalkLayer.h"

#include "Data/UserData.h"
#include "UI/ModalTouch.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kTickKey = "update";

}  // namespace

const std::array<std::string, 7> RoleTalkLayer::NameArr{"布拉莫", "小飞", "罗巴", "大K", "巫博士", "机甲兵", "机甲玩具"};
const std::array<std::string, 7> RoleTalkLayer::PictureArr{"use_1_head.png", "use_2_head.png", "use_3_head.png",
                                                           "use_4_head.png", "use_5_head.png", "use_6_head.png",
                                                           "use_7_head.png"};

// Both ranges yield an index from 0 to 6, the bounds of the two seven-entry tables; code 12, for
// example, becomes 12 - 8 = 4. A caller must test for -1 before it indexes them.
RoleTalkLayer::SpeakerLook RoleTalkLayer::speakerLook(int code) {
    if (code >= 0 && code <= 6) return {code, "pic_juqingtouxiangbg2.png", "pic_juqingtouxiangbg4.png"};
    if (code >= 11 && code <= 14) return {code - 8, "pic_juqingtouxiangbg1.png", "pic_juqingtouxiangbg3.png"};
    return {-1, nullptr, nullptr};
}

bool RoleTalkLayer::init() {
    if (!eng::Layer::init()) return false;
    const UserData* user = UserData::getInstance();
    talkLevel = user->talkLevel;
    const auto& talks = user->converInfoList;
    for (size_t i = 0; i < talks.size(); ++i) {
        if (talks[i].id == talkLevel) {
            conversationIndex = static_cast<int>(i);
            break;
        }
    }
    if (conversationIndex != -1) createCsb();
    // The ticks start even without a conversation: the player has no parent yet and cannot be
    // removed here, so the first update() closes it.
    startTicks();

    eng::TouchListener* listener = addModalTouchListener(
        this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); },
        [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); });
    // A cancelled touch (the system's, or a pause) ends the hold as a lift does, or the
    // story, and what waits for it, would stand until the next tap.
    listener->onTouchCancelled = listener->onTouchEnded;
    return true;
}

void RoleTalkLayer::createCsb() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!root) {
        eng::log("RoleTalkLayer: %s missing; the lines go unseen", kScreenFile);
        return;
    }
    addChild(root);
    struct Slot {
        const char* holder;
        const char* file;
        Side& side;
    };
    // Slot refers to left or right itself, so the loop fills the members. A side that fails to
    // load keeps its null pointers; showLine() tests each one, so the dialogue still advances.
    for (const Slot& slot : {Slot{"Node_1", kLeftFile, left}, Slot{"Node_2", kRightFile, right}}) {
        eng::Node* holder = root->getChildByName(slot.holder);
        eng::Node* panel = holder ? eng::ui::ScreenLoader::createNode(slot.file) : nullptr;
        if (!panel) {
            eng::log("RoleTalkLayer: no %s with %s; that side's lines go unseen", slot.holder, slot.file);
            continue;
        }
        panel->setVisible(false);
        holder->addChild(panel);
        Side& side = slot.side;
        side.panel = panel;
        eng::Node* widgets = panel->getChildByName("Panel_1");
        side.lineText = eng::ui::find<eng::ui::Text>(widgets, "Text_10");
        side.portraitBackground = eng::ui::find<eng::ui::ImageView>(widgets, "Image_RWBG");
        side.nameBackground = eng::ui::find<eng::ui::ImageView>(widgets, "Image_NBG");
        side.portrait = eng::ui::find<eng::ui::ImageView>(widgets, "Image_RW");
        side.speakerName = eng::ui::find<eng::ui::Text>(widgets, "Text_Name");
        if (!side.lineText || !side.portraitBackground || !side.nameBackground || !side.portrait ||
            !side.speakerName) {
            eng::log("RoleTalkLayer: %s lacks a widget of Panel_1; what it shows is left out", slot.file);
        }
    }
}

void RoleTalkLayer::startTicks() {
    schedule([this](float dt) { update(dt); }, kTickSeconds, kTickKey);
}

// The removal may release the last reference to the player, so callers return straight after this
// without touching a member.
void RoleTalkLayer::finish() {
    unschedule(kTickKey);
    removeFromParent(true);
}

// Gives 0 when the index lies outside the list, which may have been replaced by a shorter one. As
// nextLineId is at least 1, showNextLine() then ends the dialogue.
int RoleTalkLayer::lineCount() const {
    const auto& talks = UserData::getInstance()->converInfoList;
    if (conversationIndex < 0 || conversationIndex >= static_cast<int>(talks.size())) return 0;
    return static_cast<int>(talks[static_cast<size_t>(conversationIndex)].lines.size());
}

void RoleTalkLayer::showNextLine() {
    // Read at each line: a late login reply may replace the list while the player runs.
    const auto& talks = UserData::getInstance()->converInfoList;
    const OneConverInfo* next = nullptr;
    if (conversationIndex >= 0 && conversationIndex < static_cast<int>(talks.size()) && nextLineId <= lineCount()) {
        // Lines are found by id, so their stored order does not matter, but the ids must run from
        // 1 without a gap: with ids 1, 2 and 4, the search for 3 finds nothing and the dialogue
        // ends.
        for (const OneConverInfo& line : talks[static_cast<size_t>(conversationIndex)].lines) {
            if (line.lineId == nextLineId) {
                next = &line;
                break;
            }
        }
    }
    if (!next) {
        finish();
        return;
    }
    ++nextLineId;
    showLine(*next);
}

// Touches just the side that speaks; the other panel, once shown, stays up with its last line.
void RoleTalkLayer::showLine(const OneConverInfo& line) {
    Side& side = line.side == 0 ? left : right;
    if (side.panel) side.panel->setVisible(true);
    if (side.lineText) side.lineText->setString(line.text);
    const SpeakerLook look = speakerLook(line.speaker);
    if (look.index < 0) {
        eng::log("RoleTalkLayer: speaker code %d of line %d has no speaker; shown without a name", line.speaker,
                 line.lineId);
        // The portrait and both backgrounds keep what this side showed before.
        if (side.speakerName) side.speakerName->setString("");
        return;
    }
    const size_t index = static_cast<size_t>(look.index);
    if (side.portraitBackground) side.portraitBackground->loadTexture(look.portraitBackground);
    if (side.nameBackground) side.nameBackground->loadTexture(look.nameBackground);
    if (side.portrait) side.portrait->loadTexture(PictureArr[index]);
    if (side.speakerName) side.speakerName->setString(NameArr[index]);
}

void RoleTalkLayer::update(float) {
    if (conversationIndex == -1) {
        finish();
        return;
    }
    // tickCount starts at 8, so the third tick makes it 11 and shows the first line. From 0 it
    // takes eleven ticks: 11 * 0.2 s = 2.2 s.
    if (++tickCount <= kTicksPerLine) return;
    tickCount = 0;
    showNextLine();
}

bool RoleTalkLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    if (conversationIndex == -1) {
        removeFromParent(true);
        return true;
    }
    tickCount = 0;
    unschedule(kTickKey);
    showNextLine();
    return true;
}

// When the tap has shown the last line, nextLineId is already lineCount() + 1, so the ticks stay
// off and that line stands until the next tap closes the player.
void RoleTalkLayer::onTouchEnded(eng::Touch*, eng::Event*) {
    // Not for a player the touch's own tap closed: that one has left the scene.
    if (isRunning() && conversationIndex != -1 && nextLineId <= lineCount()) startTicks();
}
