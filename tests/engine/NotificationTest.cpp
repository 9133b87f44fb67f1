// Named notifications: order, duplicates, snapshot safety and the carried objects.
#include "EngineFixture.h"
#include "engine/core/IntObject.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"

using eng::NotificationCenter;
using eng::Ref;

namespace {

using Strings = std::vector<std::string>;

class NotificationTest : public EngineTest {
protected:
    NotificationCenter& center() { return NotificationCenter::instance(); }
    Strings seen_;
};

// Targets are plain addresses; these stand in for screens.
int panelA, panelB, panelC;

TEST_F(NotificationTest, PostsReachObserversInRegistrationOrderOnce) {
    center().addObserver(&panelB, "step", [&](Ref*) { seen_.push_back("B"); });
    center().addObserver(&panelA, "step", [&](Ref*) { seen_.push_back("A"); });
    center().addObserver(&panelB, "step", [&](Ref*) { seen_.push_back("B again"); });  // ignored
    center().addObserver(&panelA, "other", [&](Ref*) { seen_.push_back("other"); });
    EXPECT_EQ(center().observerCount("step"), 2u);

    center().post("step");
    center().post("nobody listens");
    EXPECT_EQ(seen_, (Strings{"B", "A"}));

    center().removeObserver(&panelB, "step");
    center().post("step");
    EXPECT_EQ(seen_, (Strings{"B", "A", "A"}));
    EXPECT_EQ(center().removeAllObservers(&panelA), 2u);
    EXPECT_EQ(center().removeAllObservers(&panelA), 0u);
    EXPECT_EQ(center().observerCount("step"), 0u);
}

TEST_F(NotificationTest, APostWorksOnTheListAsItStoodWhenItBegan) {
    center().addObserver(&panelA, "round", [&](Ref*) {
        seen_.push_back("A");
        center().removeObserver(&panelB, "round");  // before its turn
        center().addObserver(&panelC, "round", [&](Ref*) { seen_.push_back("C"); });
        center().removeObserver(&panelA, "round");  // itself, while running
    });
    center().addObserver(&panelB, "round", [&](Ref*) { seen_.push_back("B"); });

    center().post("round");
    EXPECT_EQ(seen_, (Strings{"A"}));
    center().post("round");
    EXPECT_EQ(seen_, (Strings{"A", "C"}));
}

TEST_F(NotificationTest, MethodObserversAndCarriedObjects) {
    struct Panel {
        std::vector<std::string> texts;
        std::vector<int> numbers;
        void onScore(Ref* object) {
            if (const std::string* text = eng::textOf(object)) texts.push_back(*text);
            if (auto number = eng::intOf(object)) numbers.push_back(*number);
        }
    } panel;
    center().addObserver(&panel, "testloadingBar", &Panel::onScore);
    center().post("testloadingBar", eng::TextObject::create("2700"));
    center().post("testloadingBar", eng::IntObject::create(1));
    center().post("testloadingBar");
    EXPECT_EQ(panel.texts, Strings{"2700"});
    EXPECT_EQ(panel.numbers, std::vector<int>{1});
    EXPECT_EQ(eng::textOf(nullptr), nullptr);
    EXPECT_FALSE(eng::intOf(eng::TextObject::create("1")).has_value());
}

TEST_F(NotificationTest, ObjectStaysAliveForEveryObserverOfThePost) {
    eng::RefPtr<eng::TextObject> held = eng::TextObject::create("5");
    eng::AutoreleasePool::drain();  // `held` is now the only reference
    center().addObserver(&panelA, "n", [&](Ref*) { held.reset(); });
    center().addObserver(&panelB, "n", [&](Ref* object) { seen_.push_back(*eng::textOf(object)); });
    eng::TextObject* object = held.get();
    center().post("n", object);
    EXPECT_EQ(seen_, Strings{"5"});
}

TEST_F(NotificationTest, ObserverNodeDestroyedByItsOwnHandler) {
    eng::Scene* scene = runScene();
    bool destroyed = false;
    TrackedNode* screen = TrackedNode::create(&destroyed);
    scene->addChild(screen);
    director().step(1);
    center().addObserver(screen, "close", [&](Ref*) { screen->removeFromParent(); });
    center().addObserver(screen, "later", [&](Ref*) { seen_.push_back("later"); });
    center().post("close");
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(center().observerCount("close"), 0u);
    center().post("later");
    EXPECT_TRUE(seen_.empty());
}

}  // namespace
