// The node tree: order, lifecycle, geometry, cascades and the node kinds.
#include "EngineFixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/ClippingNode.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/MotionStreak.h"
#include "engine/actions/MoveBy.h"
#include "engine/core/NotificationCenter.h"
#include "engine/media/Pictures.h"
#include "engine/core/ProgressTimer.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/Sprite.h"
#include "engine/input/TouchListener.h"

using eng::Node;
using eng::Rect;
using eng::Size;
using eng::Vec2;

namespace {

// Checks the node tree through its public calls: sibling order, lifecycle events, transforms,
// cascades, searches, the text dump and the sizes and behaviour of the node kinds. Tests about
// running nodes or time start with runScene() and advance by director().step(n); the others work
// on detached trees. Recorder writes lifecycle calls into a list owned by the test, so a whole
// sequence can be compared at once. New nodes are also held by a pool until a step drains it, so a
// test steps before it expects a removal to destroy a node.
class SceneGraphTest : public EngineTest {};

using Strings = std::vector<std::string>;

// Keeps the order in which getChildren() holds the children, so comparing the result with a
// literal list checks the sibling order itself.
Strings names(const Node* parent) {
    Strings out;
    for (const Node* child : parent->getChildren()) out.push_back(child->getName());
    return out;
}

// Records its lifecycle calls into a shared list.
class Recorder : public Node {
public:
    // The list is attached only after creation, so lifecycle calls may not arrive before this
    // returns. The node does not own the list, which must outlive it.
    static Recorder* create(const std::string& name, Strings* out) {
        Recorder* r = eng::create<Recorder>();
        r->setName(name);
        r->out_ = out;
        return r;
    }
    // Logs before calling the base, which passes the call on to the children. A parent's line
    // therefore stands ahead of its children's.
    void onEnter() override {
        out_->push_back(getName() + ".enter");
        Node::onEnter();
    }
    void onExit() override {
        out_->push_back(getName() + ".exit");
        Node::onExit();
    }
    // One removal can reach this twice for the same node, when it is both stencil and child of a
    // clipping node; each call is recorded.
    void cleanup() override {
        out_->push_back(getName() + ".cleanup");
        Node::cleanup();
    }
    // Writes to the list even at destruction. This body runs before Node's own destructor lets go
    // of the children, so a parent is logged as destroyed before its child.
    ~Recorder() override { out_->push_back(getName() + ".destroyed"); }

private:
    // Not owned; null only until create() sets it. The overrides use it unchecked.
    Strings* out_ = nullptr;
};

// Compares with a tolerance, because boxes of rotated nodes come out of float trigonometry and
// rarely match exactly.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST_F(SceneGraphTest, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    };
    add("a", 1);
    Node* b = add("b", -1);
    add("c", 1);
    add("d", 0);
    // Lower z comes first, and equal z keeps arrival order: "a" and "c" both have 1, and "a" was
    // added earlier.
    EXPECT_EQ(names(parent), (Strings{"b", "d", "a", "c"}));
    // Changing z on an attached node re-sorts its siblings at once: from -1 to 5, "b" goes from
    // first to last.
    b->setLocalZOrder(5);
    EXPECT_EQ(names(parent), (Strings{"d", "a", "c", "b"}));
    Node* e = Node::create();
    e->setName("e");
    // Set while the node has no parent. With z 1 it lands behind "a" and "c", which arrived
    // earlier, and ahead of "b" at 5.
    e->setLocalZOrder(1);
    parent->addChild(e);  // keeps its own z
    EXPECT_EQ(names(parent), (Strings{"d", "a", "c", "e", "b"}));
}

TEST_F(SceneGraphTest, BadHierarchyCallsAreLoggedAndChangeNothing) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    // Has no parent and stays outside the tree, so it serves both as a node that cannot be removed
    // and as one added to itself.
    Node* stranger = Node::create();

    // Each case pairs a refused call with a fragment of the line it must log. The calls run later,
    // in the loop, on the same nodes captured by reference.
    const struct {
        const char* name;
        std::function<void()> call;
        const char* log;
    } cases[] = {
        {"null child", [&] { root->addChild(nullptr, 3, 4); }, "null child"},
        {"child with a parent", [&] { root->addChild(grandchild); }, "already has a parent"},
        {"itself", [&] { stranger->addChild(stranger); }, "below itself"},
        {"an ancestor", [&] { grandchild->addChild(root); }, "below itself"},
        {"remove a stranger", [&] { root->removeChild(stranger); }, "not a child"},
        {"remove null", [&] { root->removeChild(nullptr); }, "null child"},
        {"missing tag", [&] { root->removeChildByTag(42); }, "no child with tag 42"},
        {"missing name", [&] { root->removeChildByName("nobody"); }, "no child named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases share "below itself" and two share "null child", so old lines must go or an
        // earlier case could satisfy a later one.
        logLines_.clear();
        c.call();
        EXPECT_TRUE(logged(c.log));
        // All cases share one tree, so its full shape is checked after each call; a change would
        // otherwise leak into the next case.
        EXPECT_EQ(root->getChildrenCount(), 1u);
        EXPECT_EQ(child->getParent(), root);
        EXPECT_EQ(grandchild->getParent(), child);
        EXPECT_EQ(root->getParent(), nullptr);
    }
    stranger->removeFromParent();  // no parent: nothing to do
}

TEST_F(SceneGraphTest, RemovedChildExitsThenCleansUpThenIsReleased) {
    eng::Scene* scene = runScene();
    Strings events;
    Recorder* parent = Recorder::create("p", &events);
    scene->addChild(parent);
    parent->addChild(Recorder::create("c", &events));
    director().step(1);  // drain the pool: the tree holds the only references
    EXPECT_EQ(events, (Strings{"p.enter", "c.enter"}));

    events.clear();
    // Drops the last reference, so destruction happens inside this call and needs no further step.
    // Each phase covers the whole subtree before the next begins.
    parent->removeFromParent();
    EXPECT_EQ(events, (Strings{"p.exit", "c.exit", "p.cleanup", "c.cleanup", "p.destroyed", "c.destroyed"}));

    // Without cleanup the node keeps its actions and picks them up again when re-added.
    Node* kept = Node::create();
    scene->addChild(kept);
    // 0.1 s is 6 frames, hence 1 point a frame. Three frames run before the removal and three
    // after the return.
    kept->runAction(eng::MoveBy::create(0.1f, Vec2(6, 0)));
    director().step(3);
    // The pool has been drained by now, so without this reference the removal would destroy the
    // node.
    eng::RefPtr<Node> hold(kept);
    kept->removeFromParent(false);
    // Passing false skips cleanup, which leaves the action registered although the node no longer
    // runs.
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    director().step(10);
    scene->addChild(kept);
    director().step(3);
    EXPECT_EQ(kept->getPosition(), Vec2(6, 0));
}

TEST_F(SceneGraphTest, ChildrenAddedToARunningNodeEnterAtOnce) {
    eng::Scene* scene = runScene();
    Strings events;
    Recorder* r = Recorder::create("r", &events);
    r->addChild(Recorder::create("inner", &events));
    // The parent is not running yet, so adding a child only links the two and sends no enter call.
    EXPECT_TRUE(events.empty());
    scene->addChild(r);
    // Both enter during addChild itself, without waiting for a frame.
    EXPECT_EQ(events, (Strings{"r.enter", "inner.enter"}));
    EXPECT_TRUE(r->isRunning());
    EXPECT_EQ(r->getScene(), scene);
    // Empties the pool, so that removing the children below releases the last references.
    director().step(1);
    scene->removeAllChildren();
    director().step(1);
    EXPECT_EQ(events.back(), "inner.destroyed");
}

TEST_F(SceneGraphTest, TransformsAndBoundingBoxes) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    // The parent's scale and position must not show in the boxes below: getBoundingBox() answers
    // in the parent's own space.
    parent->setScale(2);
    eng::Sprite* sprite = eng::Sprite::create("piece.png");  // 64 x 64, anchored at its centre
    sprite->setPosition(10, 0);
    parent->addChild(sprite);
    // The centre is at (10, 0), so the lower left corner is 32 less on both axes: (-22, -32).
    expectRect(sprite->getBoundingBox(), -22, -32, 64, 64);

    sprite->setScale(0.5f, 2);
    // Scaled to 32 x 128 about the same centre: 10 - 16 = -6 and 0 - 64 = -64.
    expectRect(sprite->getBoundingBox(), -6, -64, 32, 128);

    sprite->setScale(1);
    sprite->setRotation(90);  // clockwise: the node's +x points down the parent's -y
    // Going to world space and back through the parent gives the point in parent space. (64, 32)
    // lies 32 to the right of the anchor, and a clockwise quarter turn puts it 32 below (10, 0).
    const Vec2 corner = parent->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(64, 32)));
    EXPECT_NEAR(corner.x, 10, 1e-4);
    EXPECT_NEAR(corner.y, -32, 1e-4);
    sprite->setRotation(45);
    // A square turned by 45 degrees reaches half its diagonal from the centre on each axis, about
    // 45.25 here.
    const float half = 32 * std::sqrt(2.0f);
    expectRect(sprite->getBoundingBox(), 10 - half, -half, 2 * half, 2 * half);

    // The round trip has to undo the sprite's rotation as well as the parent's scale and offset.
    const Vec2 world = sprite->convertToWorldSpace(Vec2(3, 7));
    const Vec2 back = sprite->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 3, 1e-3);
    EXPECT_NEAR(back.y, 7, 1e-3);
    sprite->setRotation(0);
    // The anchor maps to the sprite's position: (10, 0) times 2 plus (100, 200).
    EXPECT_EQ(sprite->convertToWorldSpace(Vec2(32, 32)), Vec2(120, 200));
}

TEST_F(SceneGraphTest, OpacityAndColourCascadeDownTheTree) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(128);
    leaf->setOpacity(128);
    root->setColor({255, 128, 0});
    leaf->setColor({128, 255, 255});
    // Opacities multiply as fractions of 255: 128 * 128 / 255 gives 64, and another 128 on the
    // leaf gives 32.
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 32);
    // Colour multiplies per channel in the same way. The middle node is still white and changes
    // nothing, so red is 255 * 128 / 255 = 128 and blue is 0.
    EXPECT_EQ(leaf->getDisplayedColor(), (eng::Color3B{128, 128, 0}));
    // The switch governs what a node hands down, not what it takes: the leaf returns to its own
    // 128 while the middle node still shows the root's share.
    mid->setCascadeOpacityEnabled(false);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    root->setCascadeColorEnabled(false);
    EXPECT_EQ(leaf->getDisplayedColor(), (eng::Color3B{128, 255, 255}));
}

TEST_F(SceneGraphTest, LookupsByTagNameAndDepthFirstSearch) {
    Node* root = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    root->addChild(first, 0, "panel");
    root->addChild(second, 1, 7);
    Node* deep = Node::create();
    first->addChild(deep, 0, "btn");
    Node* shallowLater = Node::create();
    second->addChild(shallowLater, 0, "btn");
    EXPECT_EQ(root->getChildByName("panel"), first);
    EXPECT_EQ(root->getChildByTag(7), second);
    // getChildByName() looks at direct children only, and both "btn" nodes are one level deeper.
    EXPECT_EQ(root->getChildByName("btn"), nullptr);
    EXPECT_EQ(root->findDescendant("btn"), deep) << "pre-order: the first child's subtree comes first";
    EXPECT_EQ(root->findDescendant("none"), nullptr);
    // Takes the second "btn" away with its parent; the first must still be found.
    root->removeChildByTag(7);
    EXPECT_EQ(root->findDescendant("btn"), deep);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(SceneGraphTest, DescribeTreeShowsOneIndentedLinePerNode) {
    eng::Scene* scene = runScene();
    eng::Sprite* sprite = eng::Sprite::create("stone1_1.png");
    sprite->setName("x");
    sprite->setPosition(10, 20);
    scene->addChild(sprite, 2, 3);
    eng::Label* label = eng::Label::createWithSystemFont("hi", "song", 24);
    label->setVisible(false);
    sprite->addChild(label);
    // The whole text is compared, so field order and spacing count. Each level indents by two
    // spaces, "hidden" appears only on an invisible node, and picture or text closes the line.
    EXPECT_EQ(scene->describeTree(),
              "Scene name=\"\" tag=-1 pos=(0,0) z=0\n"
              "  Sprite name=\"x\" tag=3 pos=(10,20) z=2 picture=\"stone1_1.png\"\n"
              "    Label name=\"\" tag=-1 pos=(0,0) z=0 hidden text=\"hi\"\n");
}

TEST_F(SceneGraphTest, NodeKindsTakeTheirSizes) {
    const Size visible = director().getVisibleSize();
    EXPECT_EQ(eng::Scene::create()->getContentSize(), visible);
    eng::Layer* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), visible);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));

    eng::LayerColor* dim = eng::LayerColor::create({0, 0, 0, 150});
    EXPECT_EQ(dim->getContentSize(), visible);
    EXPECT_EQ(dim->getColor4B(), (eng::Color4B{0, 0, 0, 150}));
    // The alpha of the given colour becomes the node's opacity.
    EXPECT_EQ(dim->getOpacity(), 150);
    EXPECT_EQ(eng::LayerColor::create({1, 2, 3, 4}, 100, 50)->getContentSize(), Size(100, 50));

    // An unknown picture still gives a usable sprite, at the placeholder size.
    eng::Sprite* missing = eng::Sprite::create("no_such_picture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), eng::Pictures::kPlaceholderSize);
    EXPECT_EQ(missing->getAnchorPoint(), Vec2(0.5f, 0.5f));
    missing->setContentSize({80, 80});
    // Clearing the picture leaves the size that was set by hand.
    missing->setPicture("");
    EXPECT_EQ(missing->getPicture(), "");
    EXPECT_EQ(missing->getContentSize(), Size(80, 80));
    EXPECT_EQ(eng::Sprite::create()->getContentSize(), Size(0, 0));

    // Width is code points times font size times 0.6, height is the font size: "abc" at 20 gives
    // 36 x 20. The Chinese text counts as 4 code points, not as bytes, and an empty text keeps its
    // height.
    const struct {
        eng::Label* label;
        Size size;
    } labels[] = {
        {eng::Label::createWithSystemFont("abc", "song", 20), Size(36, 20)},
        {eng::Label::createWithTTF("回合结束", "fonts/a.ttf", 10), Size(24, 10)},
        {eng::Label::createWithBMFont("fnt/num.fnt", "12"), Size(2 * eng::Label::kBitmapFontSize * 0.6f,
                                                                  eng::Label::kBitmapFontSize)},
        {eng::Label::createWithSystemFont("", "song", 20), Size(0, 20)},
    };
    for (const auto& l : labels) {
        EXPECT_NEAR(l.label->getContentSize().width, l.size.width, 1e-4) << l.label->getString();
        EXPECT_NEAR(l.label->getContentSize().height, l.size.height, 1e-4) << l.label->getString();
    }
    eng::Label* label = labels[0].label;
    label->setString("abcd");
    EXPECT_NEAR(label->getContentSize().width, 48, 1e-4);
    // The width is now fixed at 100, while a height of 0 leaves the height to the font size.
    label->setDimensions(100, 0);
    EXPECT_EQ(label->getContentSize(), Size(100, 20));
    EXPECT_EQ(labels[2].label->getKind(), eng::Label::Kind::BitmapFont);

    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::create("bar.png"));
    EXPECT_EQ(timer->getContentSize(), eng::Pictures::kPlaceholderSize);
    // Percentages are clamped to 0-100 rather than refused.
    timer->setPercentage(140);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-3);
    EXPECT_EQ(timer->getPercentage(), 0);
}

TEST_F(SceneGraphTest, StencilEntersWithItsClippingNodeOnce) {
    eng::Scene* scene = runScene();
    Strings events;
    Recorder* stencil = Recorder::create("stencil", &events);
    // Held here because the steps below drain the pool before the scene takes the node.
    eng::RefPtr<eng::ClippingNode> clip = eng::ClippingNode::create(stencil);
    // Six frames of 10 degrees each, once the stencil runs.
    stencil->runAction(eng::RotateBy::create(0.1f, 60));
    director().step(6);
    EXPECT_EQ(stencil->getRotation(), 0) << "not running before the clipping node enters";

    scene->addChild(clip.get());
    director().step(6);
    EXPECT_EQ(stencil->getRotation(), 60);
    scene->removeChild(clip.get(), false);
    EXPECT_FALSE(stencil->isRunning());

    // Also a child of the clipping node: it enters and exits once, not twice.
    eng::ClippingNode* board = eng::ClippingNode::create();
    scene->addChild(board);
    Recorder* ground = Recorder::create("ground", &events);
    // Drops the first stencil's entries, so that only "ground" is compared.
    events.clear();
    board->setStencil(ground);
    board->addChild(ground, 1, 100);
    scene->removeChild(board, true);
    scene->addChild(board);
    // Enter and exit come once each, but cleanup arrives by both routes, as stencil and as child.
    EXPECT_EQ(events, (Strings{"ground.enter", "ground.exit", "ground.cleanup", "ground.cleanup", "ground.enter"}));
    EXPECT_EQ(board->getStencil(), ground);
    eng::Director::reset();  // while `events`, which the recorders write to, still exists
}

TEST_F(SceneGraphTest, MotionStreakKeepsPointsForItsFadeTime) {
    eng::Scene* scene = runScene();
    eng::MotionStreak* streak = eng::MotionStreak::create(0.1f, 2, 30, eng::Color3B::white(), "streak.png");
    scene->addChild(streak);
    streak->runAction(eng::MoveBy::create(0.5f, Vec2(300, 0)));  // 10 points a frame
    director().step(1);
    EXPECT_EQ(streak->getPointCount(), 1u);
    // Each moving frame adds one point, and none has outlived its fade yet.
    director().step(5);
    EXPECT_EQ(streak->getPointCount(), 6u);
    // Frame 26 of a 30-frame move: still moving, so new points balance the ones that expire.
    director().step(20);
    EXPECT_EQ(streak->getPointCount(), 7u) << "a point lives its 6 fade frames and the frame it was made";
    director().step(20);  // standing still: the trail fades to a single point
    EXPECT_EQ(streak->getPointCount(), 1u);
}

TEST_F(SceneGraphTest, DroppedNodeTakesItsListenersObserversAndCallbacksAlong) {
    eng::Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // An interval of 0 fires in each frame, so the single step below gives exactly one call.
    node->schedule([&](float) { ++calls; }, 0, "tick");
    node->runAction(eng::MoveBy::create(1, Vec2(1, 1)));
    eng::TouchListener* listener = eng::TouchListener::create();
    director().getEventDispatcher().addListener(listener, node);
    eng::NotificationCenter::instance().addObserver(node, "ping", [&](eng::Ref*) { ++calls; });
    // Also drains the pool, which leaves the tree with the only reference to the node.
    director().step(1);
    ASSERT_EQ(calls, 1);

    // Since cleanup is skipped, the zero counts that follow can only come from the node's
    // destruction.
    node->removeFromParent(false);  // no cleanup, last reference gone
    EXPECT_EQ(director().getEventDispatcher().getListenerCount(), 0u);
    EXPECT_EQ(eng::NotificationCenter::instance().observerCount("ping"), 0u);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
    // Gives a leftover observer or timer the chance to fire; either would raise the count above 1.
    eng::NotificationCenter::instance().post("ping");
    director().step(3);
    EXPECT_EQ(calls, 1);
}

}  // namespace
