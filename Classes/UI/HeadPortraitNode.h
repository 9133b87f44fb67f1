#pragma once
// The player's head portrait that bobs over the newest open level on the map. Its
// picture follows UserData::headportraitIndex: updateCSb reloads it after a change.
// Main thread only.

#include "engine/core/Node.h"

namespace eng::ui {
class Layout;
}  // namespace eng::ui

class HeadPortraitNode : public eng::Node {
public:
    static constexpr const char* kScreenFile = "ZhuJue_UP_0.csb";

    static HeadPortraitNode* create() { return eng::create<HeadPortraitNode>(); }
    bool init() override;
    void initCsb();
    void updateCSb();

    const char* kindName() const override { return "HeadPortraitNode"; }

    // "Panel_1" of the screen file, part of this node's tree; null when missing.
    eng::ui::Layout* markerPanel = nullptr;

protected:
    ~HeadPortraitNode() override = default;
};
