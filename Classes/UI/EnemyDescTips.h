#pragma once
// The boss introduction: its kind, description, what its skill does and its hit points,
// revealed 1.1 s after opening. Modal: it swallows every touch while shown. "btn_FH"
// closes it, without a sound.

#include <string>

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
}  // namespace eng

class EnemyDescTips : public eng::Layer {
public:
    static EnemyDescTips* create();
    bool init() override;

    void initCsb();
    void edtClickBack(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "EnemyDescTips"; }

    std::string desText;
    eng::Node* descPanel = nullptr;
    // The kind whose screen file is shown (1-4).
    int shownKind = 1;
};
