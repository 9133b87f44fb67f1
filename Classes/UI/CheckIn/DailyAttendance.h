#pragma once
// The monthly check-in calendar: one cell per day with its reward, the signed days marked,
// today's cell lit while today's sign-in is open, and one sign-in a day. The sign-in reply
// grants the day itself and posts "CMD_CheckInInfomation"; the calendar then shows the
// reward popup of what the reply granted (with a chest opening on today's cell when it is
// several rewards), sends its icons flying after 2.5 s and redraws as signed. Tapping a
// chest day lists its contents in a small popup; a touch outside an open popup closes it.
// The calendar grants nothing.
//
// The sign-in button is held from the tap until the reply or the request's failure
// ("requestFailed"), so one tap sends one sign-in.
//
// Modal: it swallows every touch. Opened by the check-in configuration reply; a later
// configuration reply ("CheckInConfig") redraws it with the server's month. Main thread only.

#include <array>
#include <string>
#include <vector>

#include "Data/CheckInValue.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {
class Event;
class SkeletonAnimation;
class Touch;
namespace ui {
class Button;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace eng

// Chest looks by picture type 0-2: signed day, unsigned day, idle animation of an unsigned day.
extern const std::array<const char*, 3> OpenBoxState;
extern const std::array<const char*, 3> CloseBoxState;
extern const std::array<const char*, 3> skeletonAnimation;

class DailyAttendance : public eng::Layer {
public:
    static constexpr int kDays = 31;
    static constexpr int kDetailPlaces = 4;
    static constexpr int kPopupZ = 10;
    static constexpr int kRewardContentHolderTag = 200;
    static constexpr int kRewardContentTag = 100;
    static constexpr int kTopLightTag = 2222;
    static constexpr float kTickSeconds = 0.5f;
    static constexpr const char* kTickKey = "DailyAttendance::update";
    // Where the popups sit on the screen; their areas are their panels moved by it.
    static constexpr float kPopupX = 375;
    static constexpr float kPopupY = 677;

    static DailyAttendance* create();
    bool init() override;

    void InitData(int month, int signedDays, int remainDays);
    // "CheckInConfig": InitData with the CheckInMonth it carries.
    void onCheckInConfig(eng::Ref* object);
    void RefreshUI(eng::Ref* object);
    // "requestFailed": a failed sign-in gives the button back.
    void onRequestFailed(eng::Ref* object);
    void CheckInOneDay(eng::Ref* sender);
    void menuCallback(eng::Ref* sender);
    void GoBackLayer(eng::Ref* sender);
    // What the accepted sign-in granted (UserData::checkInAwardList), after closing any popup;
    // several rewards open as a chest on the cell of list entry `index`, in that day's look.
    void ShowCheckInItem(int index);
    // The reward popup of these rewards; they fly at its fly step.
    void getReward(const std::vector<ItemDetail>& awards);
    void update(float dt) override;
    void updateAnimation();
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    // The chest look shown for a picture type: 0-2 as they are, anything else look 0 (logged).
    static int chestLook(int pictureType);

    const char* kindName() const override { return "DailyAttendance"; }

    eng::ui::TextBMFont* monthLabel = nullptr;
    eng::ui::TextBMFont* remainLabel = nullptr;
    eng::Node* rootPanel = nullptr;
    std::array<eng::Node*, kDays> dayCells{};
    eng::Node* rootNode = nullptr;
    int signedDays = 0;
    int month = 0;
    int remainDays = 0;
    int rewardTicks = 0;
    // The rewards of the reward popup.
    std::vector<ItemDetail> rewardAwards;
    eng::ui::Button* signButton = nullptr;
    // A sign-in is out: the button stays held until its reply or failure.
    bool signingIn = false;
    eng::Rect popupArea;
    // Held, so that a field never points at an effect or popup that has gone.
    eng::RefPtr<eng::Node> popupNode;
    eng::RefPtr<eng::SkeletonAnimation> selectionEffect;
    eng::RefPtr<eng::SkeletonAnimation> chestOpenEffect;

protected:
    ~DailyAttendance() override;

private:
    // The entry of the sorted list at `index`, or null when there is none.
    const CheckInValue* entryAt(int index) const;
    void drawDay(int index, const CheckInValue& entry);
    void closePopup();
    void closeHighlight();
    // Places a loaded popup file on the layer and takes its area from its "Panel_1".
    void openPopup(eng::Node* popup);
};
