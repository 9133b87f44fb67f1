#pragma once
// The battle's pause panel: continue, quit to the main menu, retry from the level-start
// popup, and the sound and music switches. While it shows, the battle is held: the other
// children of the running scene are paused (updates, timers, actions, animations) and
// "btn_JX" lets them go on where they stood. Quit and retry end the battle once, as a quit
// (no result, reward or report), and replace the scene once: the first tap wins.
// Main thread only.

#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"

namespace eng {
class Event;
class Touch;
}  // namespace eng

class SettingNode : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "SheZhi.csb";

    static SettingNode* create();
    bool init() override;
    void initCsb();
    void sNodeClickBack(eng::Ref* sender);
    void CheckBoxCallback(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onEnter() override;
    void onExit() override;

    const char* kindName() const override { return "SettingNode"; }

    // The battle is being left; later taps do nothing.
    bool leaving = false;

protected:
    ~SettingNode() override = default;

private:
    void pauseBattle();
    void resumeBattle();
    void leaveBattle(bool retry);

    eng::Node* panel_ = nullptr;
    // What this panel paused, to let go again.
    std::vector<eng::RefPtr<eng::Node>> paused_;
};
