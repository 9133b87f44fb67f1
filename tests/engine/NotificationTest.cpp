// Named notifications: order, duplicates, snapshot safety and the carried objects.
#include "EngineFixture.h"
#include "engine/core/IntObject.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"

using eng::NotificationCenter;
using eng::Ref;

namespace {

using Strings = std::vector<std::string>;

// Handlers append to seen_ as they run, so one comparison of the vector checks which observers
// were called, how often and in which order.
class NotificationTest : public EngineTest {
protected:
    NotificationCenter& center() { return NotificationCenter::instance(); }
    Strings seen_;
};

// Targets are plain addresses; these stand in for screens.
int panelA, panelB, panelC;

// panelB is registered before panelA, so the expected {"B", "A"} follows the calls to addObserver
// and not the order in which the targets are declared.
TEST_F(NotificationTest, PostsReachObserversInRegistrationOrderOnce) {
    center().addObserver(&panelB, "step", [&](Ref*) { seen_.push_back("B"); });
    center().addObserver(&panelA, "step", [&](Ref*) { seen_.push_back("A"); });
    // A registration is keyed by target and name. This one repeats the pair of panelB and "step",
    // so the first callback stays and the count below is 2, not 3.
    center().addObserver(&panelB, "step", [&](Ref*) { seen_.push_back("B again"); });  // ignored
    center().addObserver(&panelA, "other", [&](Ref*) { seen_.push_back("other"); });
    EXPECT_EQ(center().observerCount("step"), 2u);

    center().post("step");
    center().post("nobody listens");
    EXPECT_EQ(seen_, (Strings{"B", "A"}));

    // Only panelB's "step" goes, so the next post adds a single "A" to the two entries already
    // there.
    center().removeObserver(&panelB, "step");
    center().post("step");
    EXPECT_EQ(seen_, (Strings{"B", "A", "A"}));
    // The result is the number of registrations dropped: panelA still had "step" and "other",
    // which makes 2. A second call finds nothing and returns 0.
    EXPECT_EQ(center().removeAllObservers(&panelA), 2u);
    EXPECT_EQ(center().removeAllObservers(&panelA), 0u);
    EXPECT_EQ(center().observerCount("step"), 0u);
}

// The first post starts with the list A, B. A removes B before its turn, adds C and removes
// itself, so only "A" is seen: a removed observer is skipped and a new one waits. The second post
// finds C alone and gives {"A", "C"}.
TEST_F(NotificationTest, APostWorksOnTheListAsItStoodWhenItBegan) {
    center().addObserver(&panelA, "round", [&](Ref*) {
        seen_.push_back("A");
        center().removeObserver(&panelB, "round");  // before its turn
        center().addObserver(&panelC, "round", [&](Ref*) { seen_.push_back("C"); });
        // This drops the registration whose callback is still on the stack, so the post has to
        // keep that callable alive until it returns.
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
        // One handler takes objects of either kind: textOf gives null and intOf gives an empty
        // optional when the object is of another type.
        void onScore(Ref* object) {
            if (const std::string* text = eng::textOf(object)) texts.push_back(*text);
            if (auto number = eng::intOf(object)) numbers.push_back(*number);
        }
    } panel;
    center().addObserver(&panel, "testloadingBar", &Panel::onScore);
    center().post("testloadingBar", eng::TextObject::create("2700"));
    center().post("testloadingBar", eng::IntObject::create(1));
    // A post without an object still calls the handler, but neither vector grows, as the two
    // checks below show.
    center().post("testloadingBar");
    EXPECT_EQ(panel.texts, Strings{"2700"});
    EXPECT_EQ(panel.numbers, std::vector<int>{1});
    EXPECT_EQ(eng::textOf(nullptr), nullptr);
    // The text "1" is not converted: intOf goes by the type of the object, not by what it spells.
    EXPECT_FALSE(eng::intOf(eng::TextObject::create("1")).has_value());
}

TEST_F(NotificationTest, ObjectStaysAliveForEveryObserverOfThePost) {
    eng::RefPtr<eng::TextObject> held = eng::TextObject::create("5");
    eng::AutoreleasePool::drain();  // `held` is now the only reference
    // The first observer releases the last outside reference in the middle of the post. The second
    // still reads the text, so the post must hold its own reference until every observer has run.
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
    // After this frame the scene holds the only reference, so removeFromParent in the handler
    // really destroys the node.
    director().step(1);
    center().addObserver(screen, "close", [&](Ref*) { screen->removeFromParent(); });
    center().addObserver(screen, "later", [&](Ref*) { seen_.push_back("later"); });
    center().post("close");
    EXPECT_TRUE(destroyed);
    // Destroying the node drops all its registrations, not just the one being run, so "later"
    // below reaches nobody.
    EXPECT_EQ(center().observerCount("close"), 0u);
    center().post("later");
    EXPECT_TRUE(seen_.empty());
}

// A popup that closes itself from its own method observer and reads its state after.
class Popup : public eng::Node {
public:
    static Popup* create(bool* destroyed, bool* closedWhileAlive) {
        Popup* popup = eng::create<Popup>();
        // The destructor writes through destroyed_ without a null check, so both pointers must be
        // set before the popup can be released.
        popup->destroyed_ = destroyed;
        popup->closedWhileAlive_ = closedWhileAlive;
        return popup;
    }
    ~Popup() override { *destroyed_ = true; }
    // Removal gives up the scene's reference, the last one. The reads after it touch members of
    // the popup, so they are valid only because the post holds its target until the method
    // returns.
    void onClose(Ref*) {
        removeFromParent();
        *closedWhileAlive_ = !*destroyed_ && getParent() == nullptr;
    }

private:
    bool* destroyed_ = nullptr;
    bool* closedWhileAlive_ = nullptr;
};

TEST_F(NotificationTest, MethodObserverMayRemoveItsOwnNode) {
    eng::Scene* scene = runScene();
    bool destroyed = false;
    bool closedWhileAlive = false;
    Popup* popup = Popup::create(&destroyed, &closedWhileAlive);
    scene->addChild(popup);
    director().step(1);  // the scene holds the only reference
    center().addObserver(popup, "close", &Popup::onClose);
    center().post("close");
    EXPECT_TRUE(closedWhileAlive);
    // Both flags are true: the popup was alive inside onClose, and it was gone once the post had
    // let go of it.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(center().observerCount("close"), 0u);
}

// A screen that is also a data source: its Node part does not start at its address.
struct RowSource {
    virtual ~RowSource() = default;
    int rows = 3;
};
// RowSource comes first and has a virtual table pointer and a field, so the Node part, with its
// Ref base, lies at an offset within the object.
class TableScreen : public RowSource, public eng::Node {
public:
    static TableScreen* create() { return eng::create<TableScreen>(); }
    void onScore(Ref*) { ++scores; }
    int scores = 0;
};

TEST_F(NotificationTest, TargetsAreKnownByTheirRefBaseWhereverItLies) {
    eng::Scene* scene = runScene();
    TableScreen* screen = TableScreen::create();
    // Checks the premise of the test: if both addresses were equal, the steps below would pass
    // even with targets compared by their raw address.
    ASSERT_NE(static_cast<void*>(screen), static_cast<void*>(static_cast<Ref*>(screen)));
    scene->addChild(screen);
    center().addObserver(screen, "score", &TableScreen::onScore);
    // The method and the lambda arrive through different forms of addObserver, yet both must come
    // down to the same Ref address for the duplicate to be noticed.
    center().addObserver(screen, "score", [&](Ref*) { seen_.push_back("twice"); });  // same target: ignored
    center().addObserver(screen, "other", [&](Ref*) { seen_.push_back("other"); });
    center().post("score");
    EXPECT_EQ(screen->scores, 1);
    EXPECT_TRUE(seen_.empty());

    // Removing through the screen or through its node base is the same target.
    center().removeObserver(static_cast<eng::Node*>(screen), "other");
    EXPECT_EQ(center().observerCount("other"), 0u);

    // The node's destructor removes what was added through the screen.
    screen->removeFromParent();
    director().step(1);
    EXPECT_EQ(center().observerCount("score"), 0u);
    // A registration left behind would call onScore on a destroyed screen here.
    center().post("score");
}

}  // namespace
