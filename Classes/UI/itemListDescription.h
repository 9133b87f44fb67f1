#pragma once
// Lists the items the current level offers before the battle (the first offer at the
// top), over a footer row with the screen file's note. The level-start popup opens it.

#include <vector>

#include "Data/purchaseItem.h"
#include "UI/ItemHelpPopup.h"

class itemListDescription : public ItemHelpPopup {
public:
    static constexpr const char* kRowFile = "DaoJuSM_M1.csb";

    static itemListDescription* create();
    bool init() override;

    void AddItemList() override;

    const char* kindName() const override { return "itemListDescription"; }

    std::vector<purchaseItem> levelOffers;

private:
    // A row of kRowFile under the list at (333, y).
    eng::Node* addRow(float y, int tag);
};
