#pragma once
// A text carried by a notification.

#include <string>

#include "engine/core/Ref.h"

namespace eng {

class TextObject : public Ref {
public:
    static TextObject* create(const std::string& text) { return eng::create<TextObject>(text); }
    bool init(const std::string& text) {
        text_ = text;
        return true;
    }
    const std::string& value() const { return text_; }

private:
    std::string text_;
};

// The text of a TextObject; null for anything else.
const std::string* textOf(Ref* object);

}  // namespace eng
