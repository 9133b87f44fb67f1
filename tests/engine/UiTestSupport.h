#pragma once
// Fixture of the screen, widget and table view tests: a fresh engine over the screen
// fixtures (tests/fixtures/ui, with the sub folder "more" on the search paths), and a
// way to put a recording touch listener anywhere in the scene.

#include <string>
#include <vector>

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Node.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "support/GameTest.h"

class UiTest : public testsupport::GameTest {
protected:
    std::string assetRoot() const override { return std::string(BULAMO_TEST_FIXTURES) + "/ui"; }
    std::vector<std::string> searchPaths() const override { return {"", "more"}; }

    eng::EventDispatcher& events() { return director().getEventDispatcher(); }

    // A node under `parent` at z whose listener claims every touch, records
    // "<name>.began" and "<name>.ended" in seen_, and swallows when asked.
    eng::Node* addCatcher(eng::Node* parent, const std::string& name, int z, bool swallow) {
        eng::Node* node = eng::Node::create();
        parent->addChild(node, z);
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name](eng::Touch*, eng::Event*) {
            seen_.push_back(name + ".began");
            return true;
        };
        listener->onTouchEnded = [this, name](eng::Touch*, eng::Event*) { seen_.push_back(name + ".ended"); };
        events().addListener(listener, node);
        return node;
    }

    std::vector<std::string> seen_;
};
