// Placeholder until the file-backed lookup lands.
#include "engine/Pictures.h"

namespace eng {

Pictures& Pictures::instance() {
    static Pictures pictures;
    return pictures;
}
void Pictures::reset() {}
Size Pictures::sizeOf(const std::string&) { return kPlaceholderSize; }
bool Pictures::exists(const std::string&) { return false; }

}  // namespace eng
