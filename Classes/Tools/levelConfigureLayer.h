#pragma once
// The level parameter editor: one level's moves, star scores, hero, boss, goals, offered
// items, rewards and spawn colours in text fields and check boxes, filled from the level
// in hand and uploaded as typed. Check box k ("CheckBox_1", then "CheckBox_1_0" to
// "CheckBox_1_4") stands for piece colour k, 0 to 5, both when filled and when uploaded.
// Opened through the screen factory by the level-start popup's hook. Main thread only.

#include <string>

#include "Data/levelConfigureItem.h"
#include "engine/core/Layer.h"

namespace eng {
class Node;
class Ref;
namespace ui {
class CheckBox;
class TextField;
}  // namespace ui
}  // namespace eng

class levelConfigureLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "guakabianji.csb";
    static constexpr const char* kUploadPath = "admin/update_conquer_term_config";
    static constexpr int kTag = 1006;
    static constexpr int kZOrder = 1;
    static constexpr int kColourBoxes = 6;
    // Seconds from a load request to the refill.
    static constexpr float kRefillDelay = 1.0f;

    static levelConfigureLayer* create();
    bool init() override;
    void initCSb();

    // Fills the widgets from UserData::curLevelConfig; without one they stay as they are.
    void updateLayer();
    // The shown configuration spawns the piece code `text`.
    bool isCheck(const std::string& text) const;
    // "btn_KS" uploads, "btn_KS_0" loads.
    void lclClickBack(eng::Ref* sender);
    // Removes the running scene's child tagged kTag.
    void CloseCurrentlayer();

    const levelConfigureItemPtr& shownConfiguration() const { return shown_; }
    // The text of a field of Panel_1; "" when the screen has no such field.
    std::string fieldText(const std::string& name) const;
    eng::ui::CheckBox* colourBox(int colour) const;

protected:
    ~levelConfigureLayer() override;

private:
    void upload();
    void load(eng::Node* button);
    void setField(const std::string& name, const std::string& text) const;

    eng::Node* panel_ = nullptr;
    levelConfigureItemPtr shown_;
};
