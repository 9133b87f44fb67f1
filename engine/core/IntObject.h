#pragma once
// An integer carried by a notification.

#include <optional>

#include "engine/core/Ref.h"

namespace eng {

class IntObject : public Ref {
public:
    static IntObject* create(int value) { return eng::create<IntObject>(value); }
    bool init(int value) {
        value_ = value;
        return true;
    }
    int value() const { return value_; }

private:
    int value_ = 0;
};

// The value of an IntObject; empty for anything else.
std::optional<int> intOf(Ref* object);

}  // namespace eng
