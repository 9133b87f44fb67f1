#pragma once
// The customer-service popup: the contact lines of its screen file and a close button.
// Main thread only.

#include "engine/core/Layer.h"

class Tips_Connection : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "Tips_ad.csb";

    static Tips_Connection* create();
    bool init() override;
    void initCsb();
    void tipsClcikBack(eng::Ref* sender);

    const char* kindName() const override { return "Tips_Connection"; }

    eng::Node* root = nullptr;

protected:
    ~Tips_Connection() override = default;
};
