/*
 * Gives the battle screens stateless helpers for popups, touches and numbers carried as text.
 * Opening a screen by name runs the factory first and then the common path onto the running scene,
 * where a null popup or scene ends in null. Numbers leave through numberText and come back through
 * notifiedNumber, which leaves the strict parsing to wholeNumber.
 */
#include "UI/BattleShared.h"

#include <charconv>
#include <climits>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TextObject.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"

eng::Node* addToRunningScene(eng::Node* popup, int z) {
    if (!popup) return nullptr;
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running) {
        eng::log("no running scene for a %s", popup->kindName());
        return nullptr;
    }
    running->addChild(popup, z);
    return popup;
}

void showDescendant(eng::Node* root, const std::string& name, bool visible) {
    if (eng::Node* node = root ? root->findDescendant(name) : nullptr) node->setVisible(visible);
}

void takeEveryTouch(eng::Node* owner) {
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::instance().getEventDispatcher().addListener(listener, owner);
}

eng::Node* openOnRunningScene(const std::string& name, int z, const ScreenArgs& args) {
    // The screen is made before the running scene is looked up, so its creation code runs even
    // when there is no scene to take it.
    return addToRunningScene(ScreenFactory::instance().create(name, args), z);
}

int zAboveRunningScene(int least) {
    int z = least;
    if (const eng::Scene* running = eng::Director::instance().getRunningScene()) {
        for (const eng::Node* screen : running->getChildren()) {
            const int order = screen->getLocalZOrder();
            // With least 30 and children at 5, 40 and 12 the result is 41. INT_MAX is kept as it
            // is, because adding one would overflow.
            if (order >= z) z = order == INT_MAX ? INT_MAX : order + 1;
        }
    }
    return z;
}

std::optional<int> wholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<int> notifiedNumber(eng::Ref* object) {
    const std::string* text = eng::textOf(object);
    if (!text) return std::nullopt;
    return wholeNumber(*text);
}

std::string numberText(long long value) { return std::to_string(value); }

std::string fillNumbers(const std::string& text, std::initializer_list<int> numbers) {
    std::string out;
    const int* next = numbers.begin();
    size_t from = 0;
    // Each search resumes behind the placeholder just replaced, so inserted digits are not scanned
    // again. "%d/%d" with the single number 3 becomes "3/0", and surplus numbers are ignored.
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", from)) {
        out.append(text, from, at - from);
        out += std::to_string(next != numbers.end() ? *next++ : 0);
        from = at + 2;
    }
    out.append(text, from, std::string::npos);
    return out;
}

int entryOr0(const std::vector<int>& table, size_t i) { return i < table.size() ? table[i] : 0; }
