/*
 * Reads a notification's text by dynamic_cast, so a null object also gives null; the result points
 * into the object and lasts no longer than it.
 */
#include "engine/core/TextObject.h"

namespace eng {

const std::string* textOf(Ref* object) {
    const auto* text = dynamic_cast<TextObject*>(object);
    return text ? &text->value() : nullptr;
}

}  // namespace eng
