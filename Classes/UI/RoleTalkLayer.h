#pragma once
// The story dialogue player over the main menu: the conversation whose id is
// UserData::talkLevel, one line at a time in a left or a right speech panel with the
// speaker's portrait and name. The first line shows after 0.6 s, each next one 2.2 s
// later, or at once on a tap; a held finger stops the advance until it is lifted or its
// touch is cancelled. After the last line, and at once for a level without a
// conversation, the player removes itself. It swallows every touch. Main thread only.

#include <array>
#include <string>

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace eng

struct OneConverInfo;

class RoleTalkLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "juQing.csb";
    static constexpr const char* kLeftFile = "JuQingL.csb";
    static constexpr const char* kRightFile = "JuQingR.csb";
    static constexpr float kTickSeconds = 0.2f;
    // Ticks after a line before the next one (10 or fewer do nothing).
    static constexpr int kTicksPerLine = 10;

    // The speakers, by index: their names and portraits.
    static const std::array<std::string, 7> NameArr;
    static const std::array<std::string, 7> PictureArr;

    // Where a speaker code shows: its index in the tables and its two backgrounds.
    struct SpeakerLook {
        int index;
        const char* portraitBackground;
        const char* nameBackground;
    };
    // Codes 0-6 are the speaker of that index, 11-14 the speakers 3-6 on the other
    // backgrounds; any other code has no look (index -1, no backgrounds).
    static SpeakerLook speakerLook(int code);

    static RoleTalkLayer* create() { return eng::create<RoleTalkLayer>(); }
    bool init() override;
    void createCsb();
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void menuCallback(eng::Ref*) {}

    const char* kindName() const override { return "RoleTalkLayer"; }

    // One side's speech panel and the widgets under its "Panel_1" (null when missing).
    struct Side {
        eng::Node* panel = nullptr;
        eng::ui::Text* lineText = nullptr;
        eng::ui::ImageView* portraitBackground = nullptr;
        eng::ui::ImageView* nameBackground = nullptr;
        eng::ui::ImageView* portrait = nullptr;
        eng::ui::Text* speakerName = nullptr;
    };

    int talkLevel = -1;
    int conversationIndex = -1;
    int nextLineId = 1;
    int tickCount = 8;
    Side left;
    Side right;

private:
    void startTicks();
    void finish();
    // The next line, or the end of the dialogue when there is none.
    void showNextLine();
    void showLine(const OneConverInfo& line);
    int lineCount() const;
};
