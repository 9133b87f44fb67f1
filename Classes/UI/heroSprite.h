#pragma once
// The animated hero: skeleton "use_<n>" (n = hero index + 1) over its shadow.

#include "UI/BattleFigure.h"

class heroSprite : public BattleFigure {
public:
    static constexpr const char* kShadowPicture = "pic_yinyingbg.png";

    // Hero n, 1..3.
    static heroSprite* create(int n);
    using eng::Node::init;
    bool init(int n);

    void addShadow();

    const char* kindName() const override { return "heroSprite"; }

    int attackPow = 0;
    int heroType = 1;
};
