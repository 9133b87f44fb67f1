// The one list of screens made by name. A static initialiser in each screen's source would
// be dropped by the linker from the game library, so every screen is named here.

#include "UI/ScreenFactory.h"

void registerGameScreens() {
    [[maybe_unused]] ScreenFactory& screens = ScreenFactory::instance();
}
