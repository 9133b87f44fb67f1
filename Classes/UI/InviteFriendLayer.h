#pragma once
// The friend invitation popup: the player's own id, a field for the friend's id ("0" at
// first) and a send button. An id already among the friends shows tip 14 and sends
// nothing; any other text goes to the server as it is, which decides (tip 15 shows when it
// takes the invitation). The send button ignores touches while the field was left empty.
// No dim layer, no touch listener, nothing saved. Main thread only.

#include "engine/core/Layer.h"
#include "engine/ui/TextField.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class InviteFriendLayer : public eng::Layer {
public:
    static constexpr int kTipZ = 1;
    static constexpr const char* kActivePicture = "btn_normal_anniu.png";
    static constexpr const char* kGreyPicture = "btn_normal_anniu01.png";

    static InviteFriendLayer* create();
    bool init() override;

    void IflCallback(eng::Ref* sender);
    void textCallBack(eng::Ref* field, eng::ui::TextField::EventType type);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "InviteFriendLayer"; }

    eng::Node* inviteRoot = nullptr;
    eng::ui::TextField* friendIdField = nullptr;
    eng::ui::Button* sendButton = nullptr;

protected:
    ~InviteFriendLayer() override = default;
};
