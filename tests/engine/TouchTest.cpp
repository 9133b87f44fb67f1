// Touch and key delivery: order, claiming, swallowing and changes during a delivery.
#include <array>

#include "EngineFixture.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"

using eng::Node;
using eng::Vec2;

namespace {

using Strings = std::vector<std::string>;

// Listener callbacks append to seen_ in the order they run, so one comparison of that list checks
// who was called, who was not, and in what order.
class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = runScene();
    }

    // Asks the director at each call instead of keeping a reference, because ClaimingAndSwallowing
    // resets the director halfway and goes on with the one that is current then.
    eng::EventDispatcher& events() { return director().getEventDispatcher(); }

    // The name has to be set before listen() is called on the node, as listen() copies it into its
    // callbacks.
    Node* addNode(Node* parent, const std::string& name, int z) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A listener on `owner` that records every callback as "<owner>.<phase>".
    eng::TouchListener* listen(Node* owner, bool claim, bool swallow = false) {
        eng::TouchListener* listener = eng::TouchListener::create();
        // A copy of the name keeps the callbacks independent of the owner, which several tests
        // remove from the scene while its touch is still down.
        const std::string name = owner->getName();
        // The value returned here decides the rest: true claims the touch, so its later phases
        // come to this listener, and false means it hears nothing more of it.
        listener->onTouchBegan = [this, name, claim](eng::Touch*, eng::Event*) {
            seen_.push_back(name + ".began");
            return claim;
        };
        listener->onTouchMoved = [this, name](eng::Touch*, eng::Event*) { seen_.push_back(name + ".moved"); };
        listener->onTouchEnded = [this, name](eng::Touch*, eng::Event*) { seen_.push_back(name + ".ended"); };
        listener->onTouchCancelled = [this, name](eng::Touch*, eng::Event*) { seen_.push_back(name + ".cancelled"); };
        listener->setSwallowTouches(swallow);
        // The owner's place in the scene sets the listener's turn, and leaving the scene ends its
        // part in a touch.
        events().addListener(listener, owner);
        return listener;
    }

    eng::Scene* scene_ = nullptr;
    Strings seen_;
};

// Delivery runs against the visit order, so what is drawn last hears first. Among siblings of
// equal z the later arrival is in front: top comes before front and its child badge, although both
// top and front have z 1.
TEST_F(TouchTest, FrontMostOwnerHearsFirst) {
    // Visit order: back, [front's z<0 child] under, front, [front's z>=0 child] badge, top.
    Node* back = addNode(scene_, "back", 0);
    Node* front = addNode(scene_, "front", 1);
    Node* under = addNode(front, "under", -1);
    Node* badge = addNode(front, "badge", 0);
    Node* top = addNode(scene_, "top", 1);  // same z as front, arrived later
    // Registration goes from back to front, the reverse of the expected calls, so the result can
    // only come from the scene order. Nobody claims or swallows, so the begin reaches every
    // listener.
    for (Node* n : {back, under, front, badge, top}) listen(n, false);
    listen(front, false);  // a second listener of one owner comes after the first

    events().touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(seen_, (Strings{"top.began", "badge.began", "front.began", "front.began", "under.began", "back.began"}));
}

// Claiming and swallowing are separate: a claim brings the later phases to a listener, while a
// swallow keeps the touch from the listeners behind it.
TEST_F(TouchTest, ClaimingAndSwallowing) {
    Node* back = addNode(scene_, "back", 0);
    Node* mid = addNode(scene_, "mid", 1);
    Node* front = addNode(scene_, "front", 2);
    listen(back, true);
    listen(mid, true, true);
    listen(front, true);

    // front claims without swallowing, so the begin goes on to mid. mid claims and swallows, so
    // back never hears of the touch. The move and the end then go to the two claimers in the same
    // front-to-back order.
    events().touchBegan(3, Vec2(5, 5));
    events().touchMoved(3, Vec2(6, 5));
    events().touchEnded(3, Vec2(7, 5));
    EXPECT_EQ(seen_, (Strings{"front.began", "mid.began", "front.moved", "mid.moved", "front.ended", "mid.ended"}));

    // A listener that does not claim sees the begin only.
    seen_.clear();
    // The new director starts without the three listeners above. seen_ belongs to the fixture and
    // outlives the reset, which is why it is cleared by hand.
    eng::Director::reset();
    scene_ = runScene();
    listen(addNode(scene_, "watcher", 1), false);
    listen(addNode(scene_, "button", 0), true);
    events().touchBegan(0, Vec2());
    events().touchCancelled(0, Vec2());
    EXPECT_EQ(seen_, (Strings{"watcher.began", "button.began", "button.cancelled"}));
}

// The listeners that take no part would all claim and swallow if they were asked. plain lies
// behind them at z -1, so its hearing the tap shows that they do not block it either.
TEST_F(TouchTest, HiddenStoppedDisabledAndOffSceneOwnersTakeNoPart) {
    Node* hiddenParent = addNode(scene_, "hiddenParent", 0);
    // Only the parent is hidden here; the owner's own flag is untouched, so the check has to look
    // up through the ancestors.
    hiddenParent->setVisible(false);
    listen(addNode(hiddenParent, "inHidden", 0), true, true);
    listen(addNode(scene_, "disabled", 1), true, true)->setEnabled(false);
    // No parent holds this node, so the RefPtr keeps it alive for the length of the test.
    eng::RefPtr<Node> offScene = Node::create();
    offScene->setName("offScene");
    listen(offScene.get(), true, true);
    listen(addNode(scene_, "plain", -1), true);

    events().tap(Vec2(2, 2));
    EXPECT_EQ(seen_, (Strings{"plain.began", "plain.ended"}));
}

TEST_F(TouchTest, TouchCarriesItsLocations) {
    Node* pad = addNode(scene_, "pad", 0);
    std::vector<std::array<Vec2, 4>> seen;  // location, previous, start, delta
    eng::TouchListener* listener = eng::TouchListener::create();
    // One recorder serves all three phases. It writes to locals of this test by reference, so the
    // listener must not be called after the test body ends.
    auto record = [&](eng::Touch* t, eng::Event* e) {
        EXPECT_EQ(e->getType(), eng::Event::Type::Touch);
        seen.push_back({t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()});
    };
    listener->onTouchBegan = [&](eng::Touch* t, eng::Event* e) {
        record(t, e);
        return true;
    };
    listener->onTouchMoved = record;
    listener->onTouchEnded = record;
    events().addListener(listener, pad);

    events().touchBegan(1, Vec2(10, 10));
    events().touchMoved(1, Vec2(15, 12));
    events().touchEnded(1, Vec2(20, 20));
    ASSERT_EQ(seen.size(), 3u);
    // The delta is the location minus the previous one: (15, 12) - (10, 10) = (5, 2).
    EXPECT_EQ(seen[1], (std::array<Vec2, 4>{Vec2(15, 12), Vec2(10, 10), Vec2(10, 10), Vec2(5, 2)}));
    // The previous location follows each move while the start stays at (10, 10), so the delta is
    // now (20, 20) - (15, 12) = (5, 8).
    EXPECT_EQ(seen[2], (std::array<Vec2, 4>{Vec2(20, 20), Vec2(15, 12), Vec2(10, 10), Vec2(5, 8)}));

    events().touchMoved(1, Vec2());  // ended already
    EXPECT_TRUE(logged("touch 1 is not down"));
    events().touchBegan(2, Vec2());
    // An id is taken from its begin until its end or cancel, so a second begin in between is
    // logged.
    events().touchBegan(2, Vec2());
    EXPECT_TRUE(logged("touch 2 is already down"));
}

TEST_F(TouchTest, ListenersChangedDuringADeliveryAreHandledSafely) {
    Node* back = addNode(scene_, "back", 0);
    Node* front = addNode(scene_, "front", 1);
    Node* late = addNode(scene_, "late", 2);
    eng::TouchListener* backListener = listen(back, true);
    eng::TouchListener* frontListener = eng::TouchListener::create();
    // front has its turn before back, so the removal hits a listener that is still waiting in the
    // same delivery. late is in front of both, yet being registered now does not bring it into
    // this touch.
    frontListener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        seen_.push_back("front.began");
        events().removeListener(backListener);  // before its turn: not called
        listen(late, true);                     // added now: waits for the next touch
        return false;
    };
    events().addListener(frontListener, front);

    events().touchBegan(0, Vec2());
    EXPECT_EQ(seen_, (Strings{"front.began"}));
    // Nobody claimed the touch, so ending it calls no one and only frees the id.
    events().touchEnded(0, Vec2());
    seen_.clear();
    // Left in place, this listener would hear the tap too and register a second listener on late.
    events().removeListener(frontListener);
    events().tap(Vec2());
    EXPECT_EQ(seen_, (Strings{"late.began", "late.ended"}));
}

TEST_F(TouchTest, OwnerThatLeavesIsCancelledOnceAndGetsNothingMore) {
    Node* button = addNode(scene_, "button", 0);
    listen(button, true);
    events().touchBegan(0, Vec2());
    // The cancel comes from leaving the scene. The move and the end that follow still belong to a
    // touch that is down, but it has no claimer left to tell.
    button->removeFromParent();
    events().touchMoved(0, Vec2(1, 0));
    events().touchEnded(0, Vec2(2, 0));
    EXPECT_EQ(seen_, (Strings{"button.began", "button.cancelled"}));

    // One that leaves while the end is being told, before its turn: cancelled too.
    seen_.clear();
    Node* back = addNode(scene_, "back", 0);
    Node* front = addNode(scene_, "front", 1);
    listen(back, true);
    eng::TouchListener* frontListener = listen(front, true);
    // Replaces the recorder set by listen(). front hears the end first and takes back out of the
    // scene before its turn, so back gets a cancel in place of its end.
    frontListener->onTouchEnded = [&](eng::Touch*, eng::Event*) {
        seen_.push_back("front.ended");
        back->removeFromParent();
    };
    events().tap(Vec2());
    EXPECT_EQ(seen_, (Strings{"front.began", "back.began", "front.ended", "back.cancelled"}));

    // A scene change cancels what its nodes held.
    seen_.clear();
    events().touchBegan(0, Vec2());
    director().replaceScene(eng::Scene::create());
    // Gives the director a frame to change scenes before the end arrives. scene_ still points to
    // the replaced scene, so anything added below needs the new one.
    director().step(1);
    events().touchEnded(0, Vec2());
    EXPECT_EQ(seen_, (Strings{"front.began", "front.cancelled"}));
}

// field lies behind front, which swallows, and still hears the begin before it: observers are
// served ahead of the normal front-to-back round.
TEST_F(TouchTest, ObserveOnlyListenersSeeEveryBeginFirstAndNeverClaim) {
    Node* back = addNode(scene_, "back", 0);
    Node* field = addNode(scene_, "field", 1);
    Node* front = addNode(scene_, "front", 2);
    listen(back, true);
    listen(front, true, true);  // swallows
    // Because the claim is ignored, field gets neither the move nor the end.
    listen(field, true)->setObserveOnly(true);  // returns true: ignored
    events().touchBegan(0, Vec2());
    events().touchMoved(0, Vec2(1, 0));
    events().touchEnded(0, Vec2(1, 0));
    EXPECT_EQ(seen_, (Strings{"field.began", "front.began", "front.moved", "front.ended"}));
    EXPECT_FALSE(events().holdsTouch(nullptr));

    // Hidden, it still watches; out of the scene, it does not.
    seen_.clear();
    field->setVisible(false);
    // front would swallow the tap; with it gone, back can show that the normal round still works
    // behind the observer.
    front->removeFromParent();
    events().tap(Vec2());
    EXPECT_EQ(seen_, (Strings{"field.began", "back.began", "back.ended"}));
    seen_.clear();
    field->removeFromParent();
    events().tap(Vec2());
    EXPECT_EQ(seen_, (Strings{"back.began", "back.ended"}));
}

TEST_F(TouchTest, OwnerRemovedInsideItsOwnCallbackStaysAliveForIt) {
    bool destroyed = false;
    TrackedNode* popup = TrackedNode::create(&destroyed);
    scene_->addChild(popup);
    // Without this frame the reference from create() could keep the popup alive, and the test
    // would not show that the dispatcher holds it during the call.
    director().step(1);  // the scene holds the only reference
    eng::TouchListener* listener = eng::TouchListener::create();
    bool aliveAfterRemoval = false;
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        popup->removeFromParent();
        // Read inside the callback, after the parent has let go, when only the delivery itself can
        // be keeping the node alive.
        aliveAfterRemoval = !destroyed && popup->getParent() == nullptr;
        return true;
    };
    listener->onTouchEnded = [&](eng::Touch*, eng::Event*) { seen_.push_back("ended"); };
    events().addListener(listener, popup);
    events().tap(Vec2());
    EXPECT_TRUE(aliveAfterRemoval);
    // No frame is stepped after the tap, so the dispatcher's hold must end with the delivery. The
    // claim made by the removed owner brings no end, and its listener is unregistered with it.
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(events().getListenerCount(), 0u);
}

TEST_F(TouchTest, KeysGoFrontToBackUntilStopped) {
    // The expected strings below contain this number, as the recorder writes the code as an
    // integer.
    EXPECT_EQ(static_cast<int>(eng::KeyCode::Back), 6);
    Node* menu = addNode(scene_, "menu", 0);
    Node* popup = addNode(scene_, "popup", 5);
    auto listenKeys = [&](Node* owner, bool stop) {
        eng::KeyboardListener* keys = eng::KeyboardListener::create();
        // The owner's name is read at call time, unlike in listen(), so both owners have to stay
        // alive while keys are sent.
        keys->onKeyPressed = [this, owner, stop](eng::KeyCode code, eng::Event* e) {
            seen_.push_back(owner->getName() + ".pressed" + std::to_string(static_cast<int>(code)));
            // Stops this one event only. The press ends at popup, but the release is an event of
            // its own and reaches menu, which never saw the press.
            if (stop) e->stopPropagation();
        };
        keys->onKeyReleased = [this, owner](eng::KeyCode, eng::Event*) {
            seen_.push_back(owner->getName() + ".released");
        };
        events().addListener(keys, owner);
        return keys;
    };
    listenKeys(menu, false);
    eng::KeyboardListener* popupKeys = listenKeys(popup, true);
    events().keyPressed(eng::KeyCode::Back);
    events().keyReleased(eng::KeyCode::Back);
    EXPECT_EQ(seen_, (Strings{"popup.pressed6", "popup.released", "menu.released"}));

    seen_.clear();
    // A disabled listener is passed over together with its stop, so the press now gets through to
    // menu.
    popupKeys->setEnabled(false);
    events().keyPressed(eng::KeyCode::Back);
    EXPECT_EQ(seen_, (Strings{"menu.pressed6"}));
}

TEST_F(TouchTest, BadRegistrationsAreLogged) {
    Node* owner = addNode(scene_, "owner", 0);
    eng::TouchListener* listener = eng::TouchListener::create();
    events().addListener(nullptr, owner);
    EXPECT_TRUE(logged("null listener"));
    events().addListener(listener, nullptr);
    EXPECT_TRUE(logged("null owner"));
    events().addListener(listener, owner);
    // The repeated registration is refused with a log line and leaves the first one as it was, so
    // the count stays at 1.
    events().addListener(listener, owner);
    EXPECT_TRUE(logged("already registered"));
    EXPECT_EQ(events().getListenerCount(), 1u);
    EXPECT_EQ(listener->getOwner(), owner);
    events().removeListenersForNode(owner);
    EXPECT_FALSE(listener->isRegistered());
    events().removeListener(listener);  // twice: nothing to do
    EXPECT_EQ(events().getListenerCount(), 0u);
}

}  // namespace
