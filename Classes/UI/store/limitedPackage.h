#pragma once
// The limited gift package: the contents of special row 1 with their pictures and counts,
// two looping effects and a buy button that records the special purchase and closes the
// popup. An "updatePackage" closes a popup still open 2 s later. No screen opens it.
// Main thread only.

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
}  // namespace eng

class limitedPackage : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "yiyuanLiBao.csb";
    static constexpr const char* kFramePicture = "beibao/pic_bb_kuang02.png";
    static constexpr int kContentsTag = 100;
    // Names special row 1 for the grant.
    static constexpr int kSpecialIndex = 2;

    static limitedPackage* create();
    bool init() override;
    void initCsb();
    void lPackageClickBack(eng::Ref* sender);
    void purchaseSuccessBack(eng::Ref* object);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "limitedPackage"; }

protected:
    ~limitedPackage() override;

private:
    void showContents(eng::Node* root);
};
