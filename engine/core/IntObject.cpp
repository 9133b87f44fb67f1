/*
 * Reads the number through dynamic_cast, so null and other types give nullopt.
 */
#include "engine/core/IntObject.h"

namespace eng {

std::optional<int> intOf(Ref* object) {
    const auto* number = dynamic_cast<IntObject*>(object);
    return number ? std::optional<int>(number->value()) : std::nullopt;
}

}  // namespace eng
