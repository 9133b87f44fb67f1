#pragma once
// One head picture of the settings popup's picker: a button that chooses it and posts
// "popHead" with its index as a "%d" text. Main thread only.

#include "engine/core/Node.h"

class PopHeadNode : public eng::Node {
public:
    static constexpr const char* kScreenFile = "TouXiang.csb";
    static constexpr int kHeads = 3;

    // The picture of head `index` (0..2).
    static std::string headPicture(int index);

    static PopHeadNode* create(int headIndex);
    bool init() override;
    void initCsb();
    void phnClickBack(eng::Ref* sender);

    const char* kindName() const override { return "PopHeadNode"; }

    int headIndex = 0;

protected:
    ~PopHeadNode() override = default;

private:
    bool built_ = false;
};
