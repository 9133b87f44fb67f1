/*
 * Checks the flights of light dots and pictures over the board, frame by frame at 60 frames a
 * second, so that a flight of 0.4 s ends on frame 24. The one shared FlyEffectManager lists the
 * sprites and tails in flight and remembers the parent layer of the latest flight. A flight moves
 * and arrives without the manager being attached, but the tails and sparkles follow only when the
 * manager is updated, either by initUpdate putting it on a layer or by a direct call of
 * updateLogic. Arrived nodes leave their parent, so the tests hold a reference to those they
 * inspect afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "GameCore/FlyEffectManager.h"
#include "engine/actions/Call.h"
#include "engine/core/MotionStreak.h"
#include "engine/media/ParticleSystem.h"

namespace {

class FlyEffectTest : public boardtest::BoardFixture {
protected:
    static FlyEffectManager* manager() { return FlyEffectManager::getInstance(); }

    // Goes through the direct children only and keeps their order, which lets a test match the
    // first result to the first flight. The cast also accepts subclasses of T. The pointers own
    // nothing, so they are good only while the children live.
    template <class T>
    static std::vector<T*> childrenOf(const eng::Node* parent) {
        std::vector<T*> out;
        for (eng::Node* child : parent->getChildren()) {
            if (auto* node = dynamic_cast<T*>(child)) out.push_back(node);
        }
        return out;
    }

    static size_t sparklesOn(const eng::Node* parent) { return childrenOf<eng::ParticleSystem>(parent).size(); }

    // How far p lies off the line through a and b.
    static float offLine(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
        // The cross product of the two vectors divided by the length of the line gives the
        // distance. For p (1, 1), a (0, 0) and b (2, 0) that is |2 * 1 - 0 * 1| / 2 = 1. The
        // points a and b must differ, or the division is by zero.
        const eng::Vec2 d = b - a;
        const eng::Vec2 v = p - a;
        return std::abs(d.x * v.y - d.y * v.x) / std::sqrt(d.x * d.x + d.y * d.y);
    }
};

TEST_F(FlyEffectTest, AStraightDotFliesOnItsLineAndArrivesOnTheFixedClock) {
    manager()->initUpdate(effects);
    const eng::Vec2 from{100, 200};
    const eng::Vec2 to{400, 800};
    manager()->createFlyEffect(effects, from, to, false, true, 0.4f);

    ASSERT_EQ(manager()->getFlyingSprites().size(), 1u);
    ASSERT_EQ(manager()->getTails().size(), 1u);
    // Arrival takes both nodes off their parent and out of the manager's lists. Without these
    // references the position and parent could not be read after the last frame.
    const eng::RefPtr<eng::Sprite> dot(manager()->getFlyingSprites()[0]);
    const eng::RefPtr<eng::MotionStreak> tail(manager()->getTails()[0]);
    EXPECT_EQ(dot->getPicture(), "languangdian.png");
    EXPECT_EQ(tail->getPicture(), "strek_0.png");
    EXPECT_FLOAT_EQ(tail->getFadeTime(), 0.2f);
    EXPECT_FLOAT_EQ(tail->getMinSegment(), 0.02f);
    EXPECT_FLOAT_EQ(tail->getStrokeWidth(), 30);
    EXPECT_EQ(tail->getColor(), eng::Color3B::white());
    EXPECT_EQ(dot->getPosition(), from);
    EXPECT_EQ(tail->getPosition(), from);
    EXPECT_EQ(dot->getParent(), effects);
    EXPECT_EQ(tail->getParent(), effects);
    const auto& children = effects->getChildren();
    // A missing tail fails this check too, because find then returns the end, which is not less
    // than the dot's place.
    EXPECT_LT(std::find(children.begin(), children.end(), tail.get()),
              std::find(children.begin(), children.end(), dot.get()))
        << "the tail goes under the dot";

    // Holds the dot's position from the frame before. The manager places the tail before the dot
    // makes its move, so after frame n the tail stands where the dot was after frame n - 1.
    eng::Vec2 before = dot->getPosition();
    for (int frame = 1; frame < 24; ++frame) {
        step();
        EXPECT_LT(offLine(dot->getPosition(), from, to), 0.01f) << frame;
        EXPECT_EQ(tail->getPosition(), before) << "the tail follows the dot, a frame behind";
        before = dot->getPosition();
    }
    // After 23 frames the dot must still be there; frame 24 is 0.4 s and ends the flight, so an
    // arrival one frame early or late fails.
    EXPECT_EQ(dot->getParent(), effects);
    step();
    EXPECT_EQ(dot->getPosition(), to);
    EXPECT_EQ(dot->getParent(), nullptr);
    EXPECT_EQ(tail->getParent(), nullptr);
    EXPECT_TRUE(manager()->getFlyingSprites().empty());
    EXPECT_TRUE(manager()->getTails().empty());
    // The last arrival also clears the remembered parent, so no pointer to a layer stays in the
    // manager while nothing flies.
    EXPECT_EQ(manager()->getParentLayer(), nullptr);
}

TEST_F(FlyEffectTest, ACurvedRedDotBendsInsideItsRectangleAndEndsOnItsEndPoint) {
    const eng::Vec2 from{600, 300};
    const eng::Vec2 to{150, 1000};
    manager()->createFlyEffect(effects, from, to, true, false, 0.5f);
    const eng::RefPtr<eng::Sprite> dot(manager()->getFlyingSprites()[0]);
    EXPECT_EQ(dot->getPicture(), "hongguangdian.png");
    EXPECT_EQ(manager()->getTails()[0]->getPicture(), "strek_1.png");

    // Being inside the rectangle is also true of a straight flight, so the largest distance from
    // the line is gathered to show that the path really curves.
    float furthest = 0;
    for (int frame = 1; frame < 30; ++frame) {
        step();
        const eng::Vec2 p = dot->getPosition();
        // The flight goes left and up, so x runs from 600 down to 150 and y from 300 up to 1000.
        // The 0.01 allows for float rounding at the ends.
        EXPECT_GE(p.x, to.x - 0.01f);
        EXPECT_LE(p.x, from.x + 0.01f);
        EXPECT_GE(p.y, from.y - 0.01f);
        EXPECT_LE(p.y, to.y + 0.01f);
        furthest = std::max(furthest, offLine(p, from, to));
    }
    EXPECT_GT(furthest, 1.0f) << "the path bends";
    // This is frame 30, or 0.5 s, after the 29 frames of the loop.
    step();
    EXPECT_EQ(dot->getPosition(), to);
    EXPECT_EQ(dot->getParent(), nullptr);
}

// Code 202 has a fixed picture, so the file name passed with it must have no effect. The 7 is the
// z order in the parent.
TEST_F(FlyEffectTest, APictureShrinksToHalfOnItsCurveWithoutATail) {
    const eng::Vec2 from{100, 200};
    const eng::Vec2 to{400, 800};
    manager()->createImgFlyEffect(effects, 202, from, to, 0.8f, 7, "ignored.png");
    ASSERT_EQ(manager()->getFlyingSprites().size(), 1u);
    EXPECT_TRUE(manager()->getTails().empty());
    const eng::RefPtr<eng::Sprite> picture(manager()->getFlyingSprites()[0]);
    EXPECT_EQ(picture->getPicture(), "icon_jinbi.png");
    EXPECT_EQ(picture->getLocalZOrder(), 7);
    EXPECT_EQ(picture->getParent(), effects);

    step(24);  // half way: both control points at (to - from) + ((from.x + to.x) / 3, 0)
    // With both control points equal, the cubic curve at its middle weighs them 3/8 + 3/8 = 0.75
    // and the end point 1/8. Here control is (466.67, 600), so the picture should stand at (487.5,
    // 725).
    const eng::Vec2 control = (to - from) + eng::Vec2((from.x + to.x) / 3, 0);
    const eng::Vec2 half = from + control * 0.75f + (to - from) * 0.125f;
    EXPECT_NEAR(picture->getPositionX(), half.x, 0.01f);
    EXPECT_NEAR(picture->getPositionY(), half.y, 0.01f);
    // The scale falls evenly from 1 to 0.5, which makes 0.75 at half time.
    EXPECT_NEAR(picture->getScale(), 0.75f, 0.001f);
    // Brings the flight to frame 47 of 48, where the scale is still just above its final value.
    step(23);
    EXPECT_GT(picture->getScale(), 0.5f);
    step();
    EXPECT_FLOAT_EQ(picture->getScale(), 0.5f);
    EXPECT_EQ(picture->getPosition(), to);
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_TRUE(manager()->getFlyingSprites().empty());
}

// Codes just outside the accepted ones are tried as well. Code 203 takes its picture from the file
// name and is refused when that name is empty.
TEST_F(FlyEffectTest, PictureCodes) {
    struct Case {
        int code;
        std::string fileName;
        std::string picture;  // empty: "NO This Image" and nothing flies
    };
    const Case cases[] = {
        {0, "", "stone1_1.png"},        {9, "", "jidan.png"},
        {25, "", "jiwo.png"},           {30, "", "mofateng.png"},
        {40, "", "bing1.png"},          {42, "", "bing3.png"},
        {200, "", "hongguangdian.png"}, {201, "", "languangdian.png"},
        {203, "yinbi.png", "yinbi.png"}, {10, "", ""},
        {19, "", ""},                   {34, "", ""},
        {39, "", ""},                   {60, "", ""},
        {199, "", ""},                  {-1, "", ""},
        {204, "", ""},                  {203, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Both counts are taken afresh for each case, since the log keeps the messages of the
        // cases before it.
        const size_t logged = log().count("NO This Image");
        const size_t before = effects->getChildrenCount();
        manager()->createImgFlyEffect(effects, c.code, {0, 0}, {100, 100}, 0.8f, 1, c.fileName);
        if (c.picture.empty()) {
            EXPECT_EQ(log().count("NO This Image"), logged + 1);
            EXPECT_EQ(effects->getChildrenCount(), before);
            EXPECT_TRUE(manager()->getFlyingSprites().empty());
            continue;
        }
        ASSERT_EQ(manager()->getFlyingSprites().size(), 1u);
        EXPECT_EQ(manager()->getFlyingSprites()[0]->getPicture(), c.picture);
        // 48 frames are the full 0.8 s. The layer must be back at its earlier count before the
        // next case, which expects exactly one flight in the list.
        step(48);
        EXPECT_EQ(effects->getChildrenCount(), before);
    }
}

// The flights last 24, 30 and 36 frames. The picture has no tail, so the positions in the two
// lists differ: the second tail belongs to the third sprite.
TEST_F(FlyEffectTest, FlightsInFlightTogetherKeepTheirOwnTailsAndArrivals) {
    manager()->createFlyEffect(effects, {0, 0}, {300, 0}, false, true, 0.4f);
    manager()->createImgFlyEffect(effects, 1, {0, 100}, {300, 100}, 0.5f, 1, "");
    manager()->createFlyEffect(effects, {0, 200}, {300, 500}, true, true, 0.6f);
    // These are copies of the lists, so their indexes stay the same while the manager removes what
    // has arrived.
    const auto sprites = manager()->getFlyingSprites();
    const auto tails = manager()->getTails();
    ASSERT_EQ(sprites.size(), 3u);
    ASSERT_EQ(tails.size(), 2u);
    const eng::RefPtr<eng::Sprite> first(sprites[0]), picture(sprites[1]), second(sprites[2]);

    step(10);
    manager()->updateLogic(0);  // the manager is not attached: step its tails by hand
    EXPECT_EQ(tails[0]->getPosition(), first->getPosition());
    EXPECT_EQ(tails[1]->getPosition(), second->getPosition());
    step(14);
    // The first flight left from the front of the list; the other two must keep their order, and
    // the remaining tail must be the one of the second dot.
    EXPECT_EQ(manager()->getFlyingSprites(), (std::vector<eng::Sprite*>{picture.get(), second.get()}));
    EXPECT_EQ(manager()->getTails(), std::vector<eng::MotionStreak*>{tails[1]});
    EXPECT_EQ(tails[1]->getParent(), effects);
    step(6);
    EXPECT_EQ(manager()->getFlyingSprites(), std::vector<eng::Sprite*>{second.get()});
    step(6);
    EXPECT_TRUE(manager()->getFlyingSprites().empty());
}

// The manager sits on the board layer, while its sparkles go to the layer given with the latest
// flight. The dot flies on the effects layer, yet its sparkles land on the popup as well.
TEST_F(FlyEffectTest, SparklesGoToTheParentOfTheMostRecentFlightEveryFrame) {
    eng::Layer* popup = eng::Layer::create();
    scene()->addChild(popup);
    manager()->initUpdate(board);
    EXPECT_EQ(manager()->getParent(), board);
    manager()->createFlyEffect(effects, {0, 0}, {300, 0}, false, true, 0.4f);
    manager()->createImgFlyEffect(popup, 202, {0, 100}, {300, 100}, 0.4f, 1, "");
    EXPECT_EQ(manager()->getParentLayer(), popup);

    step();
    const auto bursts = childrenOf<eng::ParticleSystem>(popup);
    ASSERT_EQ(bursts.size(), 2u) << "one per flight";
    EXPECT_EQ(sparklesOn(effects), 0u);
    for (const eng::ParticleSystem* burst : bursts) {
        EXPECT_EQ(burst->getFile(), "blade_sparkle.plist");
        EXPECT_FLOAT_EQ(burst->getDuration(), 0.5f);
        EXPECT_TRUE(burst->isAutoRemoveOnFinish());
        EXPECT_EQ(burst->getLocalZOrder(), FlyEffectManager::kSparkleZOrder);
    }
    // The burst is placed before the dot's first move, so it lies on the starting point.
    EXPECT_EQ(bursts[0]->getPosition(), eng::Vec2(0, 0));
    step(23);
    // 24 frames with two flights make 48 bursts. Each emits for 0.5 s, or 30 frames, so the first
    // ones have not gone yet.
    EXPECT_EQ(sparklesOn(popup), 48u);
    step(60);
    EXPECT_EQ(sparklesOn(popup), 0u) << "the bursts end and go";
    EXPECT_EQ(manager()->getParentLayer(), nullptr);

    // A second initUpdate moves the manager to the new layer instead of leaving it on the old one,
    // as the empty board shows.
    manager()->initUpdate(effects);
    EXPECT_EQ(manager()->getParent(), effects);
    EXPECT_EQ(board->getChildrenCount(), 0u);
}

TEST_F(FlyEffectTest, AFlightWhosePopupClosesMidwayIsForgotten) {
    manager()->initUpdate(effects);
    eng::Layer* popup = eng::Layer::create();
    scene()->addChild(popup);
    manager()->createFlyEffect(popup, {0, 0}, {300, 0}, true, false, 0.8f);
    manager()->createImgFlyEffect(popup, 202, {0, 100}, {300, 100}, 0.8f, 1, "");
    manager()->createFlyEffect(effects, {0, 0}, {0, 300}, false, true, 0.8f);
    step(10);
    popup->removeFromParent(true);
    // The manager drops flights that lost their layer during its own update, so one frame must
    // pass before the lists are read.
    step();
    ASSERT_EQ(manager()->getFlyingSprites().size(), 1u) << "only the flight on the board's layer is left";
    EXPECT_EQ(manager()->getTails().size(), 1u);
    // That makes 51 frames since the start, past the 48 of the flight that was left.
    step(40);
    EXPECT_TRUE(manager()->getFlyingSprites().empty());
    EXPECT_EQ(manager()->getParentLayer(), nullptr);
}

TEST_F(FlyEffectTest, APieceRemovedWhileItsDotFliesLeavesTheDotToArriveAlone) {
    manager()->initUpdate(effects);
    SushiSprite* piece = placePiece(3, 3, 1);
    bool followedUp = false;
    piece->flyChange(0, {375, 1200}, true, eng::Call::create([&] { followedUp = true; }), false, 0);
    step();
    ASSERT_EQ(manager()->getFlyingSprites().size(), 1u);
    const eng::RefPtr<eng::Sprite> dot(manager()->getFlyingSprites()[0]);
    step(10);
    // The cell is cleared along with the node, so that the grid does not keep a pointer to a
    // removed piece.
    grids.pieces[boardtest::at(3, 3)] = nullptr;
    piece->removeFromParent(true);
    // The dot set off on the first frame and needs 24 more, so frame 31 lies well past its
    // arrival. The piece's follow-up must not run even then.
    step(20);
    EXPECT_FALSE(followedUp);
    EXPECT_EQ(dot->getPosition(), centre(3, 3)) << "the dot flew to where the piece stood";
    EXPECT_EQ(dot->getParent(), nullptr);
    EXPECT_TRUE(manager()->getFlyingSprites().empty());
}

TEST_F(FlyEffectTest, DetachForgetsTheFlightsWhichStillArrive) {
    manager()->initUpdate(effects);
    manager()->createFlyEffect(effects, {0, 0}, {300, 0}, false, true, 0.4f);
    manager()->createImgFlyEffect(effects, 7, {0, 100}, {300, 100}, 0.4f, 1, "");
    step(5);
    const size_t bursts = sparklesOn(effects);
    ASSERT_GT(bursts, 0u);

    // Detaching empties the manager's lists but does not stop the flights: the nodes finish their
    // motion and remove themselves at frame 24, which is 5 + 19.
    manager()->detach();
    EXPECT_EQ(manager()->getParent(), nullptr);
    EXPECT_TRUE(manager()->getFlyingSprites().empty());
    EXPECT_TRUE(manager()->getTails().empty());
    EXPECT_EQ(manager()->getParentLayer(), nullptr);
    step(19);
    EXPECT_EQ(childrenOf<eng::Sprite>(effects).size(), 0u) << "both arrived and went";
    EXPECT_EQ(childrenOf<eng::MotionStreak>(effects).size(), 0u) << "with the dot's tail";
    // Not an equality, because older bursts may end in the meantime.
    EXPECT_LE(sparklesOn(effects), bursts) << "no new sparkles";
}

// The start comes after the first argument times 0.4 s plus the last argument in seconds. For the
// piece that is 0.4 + 1.5 = 1.9 s, or frame 114; for the ice 2 * 0.4 = 0.8 s, or frame 48. The
// fifth argument of flyChange, when true, makes the path straight.
TEST_F(FlyEffectTest, FlightsToBoardElementsSetOffBetweenTheirTwoDelays) {
    struct Case {
        const char* element;
        std::function<eng::Node*()> start;
        int setOff;  // frame
        bool red, curved;
    };
    const eng::Vec2 from{375, 1200};
    const Case cases[] = {
        {"piece", [this, from] {
             SushiSprite* p = placePiece(2, 2, 1);
             p->flyChange(1, from, true, nullptr, false, 1.5f);
             return static_cast<eng::Node*>(p);
         }, 114, true, true},
        {"obstacle", [this, from] {
             UpObstacle* u = placeUp(2, 2, 0);
             u->flyChange(0, from, false, nullptr, true, 0.1f);
             return static_cast<eng::Node*>(u);
         }, 6, false, false},
        {"ice", [this, from] {
             DownObstacle* d = placeIce(2, 2, 1);
             d->flyChange(2, from, true, nullptr, true, 0);
             return static_cast<eng::Node*>(d);
         }, 48, true, false},
        {"bonus step", [this, from] {
             SushiSprite* p = placePiece(2, 2, 1);
             p->endFlyChange(2, from);
             return static_cast<eng::Node*>(p);
         }, 48, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        eng::Node* element = c.start();
        // Stops one frame short, so that the next step pins the start to a single frame.
        step(c.setOff - 1);
        EXPECT_TRUE(manager()->getFlyingSprites().empty());
        step();
        ASSERT_EQ(manager()->getFlyingSprites().size(), 1u);
        eng::Sprite* dot = manager()->getFlyingSprites()[0];
        EXPECT_EQ(dot->getPicture(), c.red ? "hongguangdian.png" : "languangdian.png");
        EXPECT_EQ(dot->getPosition(), from);
        EXPECT_EQ(dot->getParent(), effects);
        // Half way through the 24 frames, far from both ends, where any path would be close to the
        // line.
        step(12);
        const float off = offLine(dot->getPosition(), from, element->getPosition());
        if (c.curved) {
            EXPECT_GT(off, 0.5f);
        } else {
            EXPECT_LT(off, 0.01f);
        }
        step(12);
        EXPECT_TRUE(manager()->getFlyingSprites().empty()) << "a flight of 0.4 s";
        // Leaves time for what follows the arrival before the next case uses the same cell.
        step(30);
    }
}

}  // namespace
