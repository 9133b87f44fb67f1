#pragma once
// Screens made by name. Code that opens a screen of another part of the game (a reply
// parser opening the mailbox, the battle layer adding its panels) asks the factory rather
// than naming the class, so each screen is linked in by one line in registerGameScreens()
// and a screen not built yet is a log line, not a missing symbol. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Node;
}

// What a maker is given: a few numbers and texts, their meaning the screen's own. A screen's
// set-up inputs travel here, and its maker hands them on (the caller names and places the
// screen); state the screen reads from UserData is not repeated here. The inputs by name:
//   "DailyAttendance": ints {month, signed days, remaining days}, for InitData;
//   "PurchaseItem": texts {item id};
//   "openChestLayer", "E_Mail", "GoodFriendLayer", "StoreInterface", "purchaseGoldkeyLayer",
//   "purchaseStepLayer", "limitedPackage", "purchasePowLayer", "backpackLayer", "SettingMainNode",
//   "SettingNode": none.
struct ScreenArgs {
    std::vector<int> ints;
    std::vector<std::string> texts;

    int intAt(size_t i, int fallback = 0) const { return i < ints.size() ? ints[i] : fallback; }
    std::string textAt(size_t i, const std::string& fallback = "") const {
        return i < texts.size() ? texts[i] : fallback;
    }
};

class ScreenFactory {
public:
    // Returns the new screen autoreleased, or null when it could not be made.
    using Maker = std::function<eng::Node*(const ScreenArgs& args)>;

    static ScreenFactory& instance();
    // Forgets every maker (tests, between cases).
    static void reset();

    // A second registration of a name replaces its maker.
    void registerScreen(const std::string& name, Maker maker);
    bool has(const std::string& name) const { return makers_.count(name) > 0; }
    // Null, with "screen not built yet: <name>" logged, for a name nothing registered.
    eng::Node* create(const std::string& name, const ScreenArgs& args = {}) const;

    ScreenFactory(const ScreenFactory&) = delete;
    ScreenFactory& operator=(const ScreenFactory&) = delete;

private:
    ScreenFactory() = default;
    std::map<std::string, Maker> makers_;
};

// Registers every screen the game has; the start-up and the test fixture call it.
void registerGameScreens();
