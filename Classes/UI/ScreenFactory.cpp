/*
 * Keeps one shared map from screen name to maker, built on first use, and treats a name registered
 * with an empty maker like an unknown one: logged, and answered with null.
 */
#include "UI/ScreenFactory.h"

#include "engine/core/Log.h"

ScreenFactory& ScreenFactory::instance() {
    static ScreenFactory factory;
    return factory;
}

void ScreenFactory::reset() { instance().makers_.clear(); }

void ScreenFactory::registerScreen(const std::string& name, Maker maker) { makers_[name] = std::move(maker); }

eng::Node* ScreenFactory::create(const std::string& name, const ScreenArgs& args) const {
    auto it = makers_.find(name);
    if (it == makers_.end() || !it->second) {
        eng::log("screen not built yet: %s", name.c_str());
        return nullptr;
    }
    return it->second(args);
}
