#pragma once
// What the two item help popups share: the screen "DaoJuSM.csb" with a vertical list of
// rows over "Image_BG1", closed by "btn_SX", and the catalogue lookup of a row's texts.

#include <string>

#include "engine/core/Layer.h"

namespace eng::ui {
class Button;
class ScrollView;
}  // namespace eng::ui

class ItemHelpPopup : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "DaoJuSM.csb";

    virtual void AddItemList() = 0;
    // Every click plays the button sound; "btn_SX" closes the popup.
    virtual void ildlClcikBack(eng::Ref* sender);

    eng::ui::ScrollView* scrollView = nullptr;
    std::string shownItemName;
    std::string shownItemDesc;

protected:
    // Builds the screen and its list with the given inner height, then the rows.
    bool initPopup(float innerHeight);
    // shownItemName and shownItemDesc of the catalogue row of `itemId`; empty (logged)
    // when the catalogue has none.
    void lookUpItem(const std::string& itemId);
};
