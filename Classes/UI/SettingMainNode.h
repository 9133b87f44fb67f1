#pragma once
// The main menu's settings popup: sound and music switches, the nickname with its confirm
// button, the "stamina full" reminder switch (stored at once, so it holds across starts),
// the head picker, the player id, customer service and two features to come. Every change
// takes effect at once. Main thread only.

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class Button;
class TextField;
}  // namespace ui
}  // namespace eng

class SettingMainNode : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "SheZhi1.csb";
    static constexpr const char* kPickerFile = "SheZhi2.csb";
    static constexpr const char* kReminderOn = "btn_normal_xiaoxituisong.png";
    static constexpr const char* kReminderOff = "btn_pressed1_xiaoxituisong.png";
    static constexpr int kNameLength = 15;
    static constexpr int kTipZ = 10;
    // A reminder closer than this is not worth scheduling.
    static constexpr int kShortestReminder = 10;

    static SettingMainNode* create();
    bool init() override;
    void initCsb();
    void sNodeClickBack(eng::Ref* sender);
    void CheckBoxCallback(eng::Ref* sender);
    void popHeadBack(eng::Ref* text);
    void createTanchuNode();
    void textCallBack(eng::Ref*, int) {}
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "SettingMainNode"; }

    eng::Node* picker = nullptr;
    eng::Node* root = nullptr;
    eng::ui::TextField* nameField = nullptr;
    eng::Node* panel = nullptr;

protected:
    ~SettingMainNode() override;

private:
    void showHead(int index);
    void showReminderSwitch();
    void confirmName();
    void toggleReminder();
};
