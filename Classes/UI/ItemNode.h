#pragma once
// One cell of the backpack: an inventory entry's picture, count and name, a mark for the
// four usable items, and a selection frame with its looping effect. The cell takes no
// touches itself: the backpack finds the touched cell. Main thread only.

#include "Data/ItemDetail.h"
#include "engine/core/Node.h"

namespace eng {
class Ref;
class SkeletonAnimation;
}  // namespace eng

class ItemNode : public eng::Node {
public:
    static constexpr const char* kScreenFile = "BBdaoju.csb";
    static constexpr const char* kSelectEffect = "daojuxuanzhong";

    // The four items the backpack can use.
    static bool isUsable(const std::string& itemId);

    static ItemNode* create(ItemDetail& entry);
    using eng::Node::init;
    bool init(ItemDetail& entry);
    void initCsb(ItemDetail& entry);
    void updateCsb(ItemDetail& entry);
    void setSelect(bool selected);
    void itemClickBack(eng::Ref* sender);

    const char* kindName() const override { return "ItemNode"; }

    // The entry as last shown.
    ItemDetail item;
    eng::Node* panel = nullptr;
    eng::SkeletonAnimation* selectEffect = nullptr;

protected:
    ~ItemNode() override;
};
