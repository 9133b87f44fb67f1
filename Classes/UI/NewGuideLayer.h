#pragma once
// The tutorial overlay of levels 1 and 4, over the battle board: it darkens the board,
// slides its two panels in and keeps every touch from the board until its close button
// "btn_SY" slides them out and, 0.4 s later, posts "cmd_playconditionshow" (on which the
// battle starts) and removes itself. Level 1 also plays its guide cycle. An overlay that
// cannot show a tutorial (another level, a missing screen file or close button) closes
// itself at once the same way, so the level always starts. Main thread only.

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
}  // namespace eng

class NewGuideLayer : public eng::Layer {
public:
    static constexpr const char* kFirstFile = "XinShouYinDao.csb";
    static constexpr const char* kFourthFile = "XinShouYinDao1.csb";
    static constexpr const char* kEffect = "dangexiaochu-1";
    static constexpr float kCloseDelay = 0.4f;
    static constexpr float kGuideStart = 0.9f;
    static constexpr float kCycleLead = 290.0f / 60;
    static constexpr float kCycleTail = 79.0f / 60;

    static NewGuideLayer* create() { return eng::create<NewGuideLayer>(); }
    bool init() override;
    void createCsb();
    void menuCallback(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch*, eng::Event*) {}

    const char* kindName() const override { return "NewGuideLayer"; }

    eng::Node* guideRoot = nullptr;
    eng::Node* firstPanel = nullptr;
    eng::Node* secondPanel = nullptr;

private:
    void startGuideAnimation();
    void showEffects();
    // Panels out (when there are any), then the post and the removal after kCloseDelay.
    void close();
};
