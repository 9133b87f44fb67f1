// Widgets built in code: touch rules, clicks, buttons, check boxes, text fields, scroll
// and list views.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/media/Pictures.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Find.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"

using eng::Node;
using eng::Size;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::CheckBox;
using eng::ui::Layout;
using eng::ui::ListView;
using eng::ui::ScrollView;
using eng::ui::TextField;
using eng::ui::Widget;

namespace {

using Strings = std::vector<std::string>;
using TouchType = Widget::TouchEventType;

// The switch has no default, so the last return is reached only by a value outside the four
// enumerators.
const char* name(TouchType type) {
    switch (type) {
    case TouchType::Began: return "began";
    case TouchType::Moved: return "moved";
    case TouchType::Ended: return "ended";
    case TouchType::Canceled: return "canceled";
    }
    return "?";
}

// Keeps two records apart: clicks_ and touches_ for the widget under test, and seen_ from the base
// class for the catchers placed behind it.
class WidgetTest : public UiTest {
protected:
    // A 100 x 50 button centred on (200, 300), clicks and touch events recorded.
    Button* addButton(Node* parent, Vec2 at = {200, 300}) {
        Button* button = Button::create();
        // Has to be off for the size below to count; otherwise the button takes its size from its
        // picture.
        button->setIgnoreContentAdaptWithSize(false);
        button->setContentSize({100, 50});
        // The position is the button's centre, so at the default place its box runs from 150 to
        // 250 in x and from 275 to 325 in y. Under a scroll view the position is in the inner
        // container's coordinates.
        button->setPosition(at);
        button->addClickEventListener([this](eng::Ref*) { ++clicks_; });
        button->addTouchEventListener([this](eng::Ref*, TouchType type) { touches_.push_back(name(type)); });
        // z 1 puts the button in front of the catchers, which the tests add at z 0.
        parent->addChild(button, 1);
        return button;
    }

    int clicks_ = 0;
    Strings touches_;
};

TEST_F(WidgetTest, ClickFiresOnceOnAnEndInside) {
    addCatcher(scene(), "beneath", 0, false);
    addButton(scene());

    tap({200, 300});
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(touches_, (Strings{"began", "ended"}));
    EXPECT_TRUE(seen_.empty()) << "a widget swallows by default";

    // Out and back in still clicks; an end outside does not.
    touches_.clear();
    events().touchBegan(0, {200, 300});
    events().touchMoved(0, {400, 300});
    // Only the place where the touch ends decides about the click, so having been outside at (400,
    // 300) does no harm.
    events().touchMoved(0, {210, 310});
    events().touchEnded(0, {210, 310});
    EXPECT_EQ(clicks_, 2);
    EXPECT_EQ(touches_, (Strings{"began", "moved", "moved", "ended"}));
    drag({200, 300}, {400, 300});
    EXPECT_EQ(clicks_, 2);

    // Edges count, one point past them does not.
    tap({250, 325});
    EXPECT_EQ(clicks_, 3);
    tap({251, 300});
    EXPECT_EQ(clicks_, 3);
    EXPECT_EQ(seen_, (Strings{"beneath.began", "beneath.ended"}));
}

// In each case two things must hold: no click, and the catcher behind gets the whole touch. A
// button that was merely silent but still swallowed would fail the second.
TEST_F(WidgetTest, WidgetsThatMayNotTakeATouchLetItThrough) {
    struct Case {
        const char* what;
        void (*set)(Button*);
    };
    const Case cases[] = {
        {"hidden", [](Button* b) { b->setVisible(false); }},
        {"parent hidden", [](Button* b) { b->getParent()->setVisible(false); }},
        {"disabled", [](Button* b) { b->setEnabled(false); }},
        {"touch disabled", [](Button* b) { b->setTouchEnabled(false); }},
        {"out of the scene", [](Button* b) { b->getParent()->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen_.clear();
        clicks_ = 0;
        // Two of the cases act on the button's parent. With the scene itself as parent, hiding it
        // would silence the catcher as well.
        Node* holder = Node::create();
        scene()->addChild(holder, 1);
        Node* beneath = addCatcher(scene(), "beneath", 0, false);
        c.set(addButton(holder));
        tap({200, 300});
        EXPECT_EQ(clicks_, 0);
        EXPECT_EQ(seen_, (Strings{"beneath.began", "beneath.ended"}));
        // Both nodes go before the next case, or the old catcher would record a second pair of
        // events there.
        holder->removeFromParent();
        beneath->removeFromParent();
    }
}

TEST_F(WidgetTest, SwallowOffLetsTheListenersBehindSeeTheTouch) {
    addCatcher(scene(), "beneath", 0, false);
    // The button still claims the touch and clicks; only the blocking of those behind it is turned
    // off.
    addButton(scene())->setSwallowTouches(false);
    tap({200, 300});
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(seen_, (Strings{"beneath.began", "beneath.ended"}));
}

TEST_F(WidgetTest, DisablingDuringAPressOrRemovingOnClickIsSafe) {
    Button* button = addButton(scene());
    events().touchBegan(0, {200, 300});
    // The touch ends inside the button, so the missing click comes from the button being disabled
    // by then.
    button->setEnabled(false);
    events().touchEnded(0, {200, 300});
    EXPECT_EQ(clicks_, 0);

    button->setEnabled(true);
    // Takes the place of the click listener from addButton(); if both were kept, the tap would
    // count 2. It removes the button while the button is still delivering its own click.
    button->addClickEventListener([this](eng::Ref* sender) {
        ++clicks_;
        static_cast<Node*>(sender)->removeFromParent();
    });
    tap({200, 300});
    step();  // the button's last reference goes with the pool
    EXPECT_EQ(clicks_, 1);
    tap({200, 300});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(WidgetTest, AWidgetHoldsOneTouchAtATime) {
    addCatcher(scene(), "beneath", 0, false);
    addButton(scene());
    // Two fingers on one button: one press, one click; the second finger is not the
    // button's and goes on behind it.
    events().touchBegan(0, {200, 300});
    // The button already holds touch 0 and refuses this one, so it does not swallow it either.
    // Touch 0 was swallowed, so the catcher's record holds only the second finger; it has no
    // recorder for moves.
    events().touchBegan(1, {210, 300});
    events().touchMoved(1, {220, 300});
    events().touchEnded(1, {220, 300});
    EXPECT_EQ(clicks_, 0);
    events().touchEnded(0, {200, 300});
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(touches_, (Strings{"began", "ended"}));
    EXPECT_EQ(seen_, (Strings{"beneath.began", "beneath.ended"}));

    // Once the touch is over the button takes the next one, whatever its id.
    events().touchBegan(1, {200, 300});
    events().touchEnded(1, {200, 300});
    EXPECT_EQ(clicks_, 2);
}

TEST_F(WidgetTest, AWidgetThatLeavesMidTouchIsCancelledAndComesBackUnpressed) {
    Button* button = addButton(scene());
    button->loadTextures("n.png", "p.png");
    button->setPressedActionEnabled(true);
    // Holds the button while it is out of the scene, as no parent does so then.
    eng::RefPtr<Button> keep(button);

    events().touchBegan(0, {200, 300});
    EXPECT_EQ(button->getCurrentPicture(), "p.png");
    button->removeFromParent(false);
    // The cancel arrives during the removal itself, and the pressed look is undone with it: no
    // highlight, and the scale back at 1.
    EXPECT_EQ(touches_, (Strings{"began", "canceled"}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FLOAT_EQ(button->getScaleX(), 1);

    scene()->addChild(button, 1);
    EXPECT_EQ(button->getCurrentPicture(), "n.png");
    // Touch 0 is still down for the dispatcher, but the cancel ended the button's part in it.
    // Being back under the finger does not earn it a click.
    events().touchEnded(0, {200, 300});
    EXPECT_EQ(clicks_, 0);
    tap({200, 300});
    EXPECT_EQ(clicks_, 1);

    // Taken away by its own press: cancelled at once, and free for the next touch.
    touches_.clear();
    // Replaces the recorder from addButton() with one that also pulls the button out in the middle
    // of its own Began.
    button->addTouchEventListener([&](eng::Ref*, TouchType type) {
        touches_.push_back(name(type));
        if (type == TouchType::Began) button->removeFromParent(false);
    });
    tap({200, 300});
    EXPECT_EQ(touches_, (Strings{"began", "canceled"}));
    EXPECT_FALSE(button->isHighlighted());
    // An empty function clears the listener; otherwise the next tap would remove the button again.
    button->addTouchEventListener({});
    scene()->addChild(button, 1);
    tap({200, 300});
    // One click from each of the two taps with the button in place; the tap that removed it added
    // none.
    EXPECT_EQ(clicks_, 2);
}

TEST_F(WidgetTest, ButtonPicturesFollowItsStateAndItZoomsWhilePressed) {
    Button* button = Button::create("n.png", "p.png", "d.png");
    button->setPosition({200, 300});
    button->setScale(2);
    scene()->addChild(button);
    // No size is set here, so the button has the size of its picture.
    EXPECT_EQ(button->getContentSize(), eng::Pictures::kPlaceholderSize);

    EXPECT_EQ(button->getCurrentPicture(), "n.png");
    events().touchBegan(0, {200, 300});
    EXPECT_EQ(button->getCurrentPicture(), "p.png");
    EXPECT_FLOAT_EQ(button->getScale(), 2) << "no zoom unless the pressed action is on";
    events().touchEnded(0, {200, 300});

    button->setPressedActionEnabled(true);
    events().touchBegan(0, {200, 300});
    // A tenth larger than the button's own scale of 2. The end of the touch must bring back that
    // 2, not 1.
    EXPECT_FLOAT_EQ(button->getScale(), 2.2f);
    events().touchEnded(0, {200, 300});
    EXPECT_FLOAT_EQ(button->getScale(), 2);

    // Brightness alone selects the disabled picture; the button has not been disabled.
    button->setBright(false);
    EXPECT_EQ(button->getCurrentPicture(), "d.png");
    button->loadTextureDisabled("");
    EXPECT_EQ(button->getCurrentPicture(), "n.png");
}

TEST_F(WidgetTest, TouchEnabledPanelSwallowsOnlyInsideItself) {
    addCatcher(scene(), "beneath", 0, false);
    Layout* panel = Layout::create();
    panel->setContentSize({300, 200});
    // A panel is placed by its bottom left corner, so it covers x 100 to 400 and y 100 to 300.
    // (150, 150) is inside and (450, 150) is past the right edge.
    panel->setPosition({100, 100});
    scene()->addChild(panel, 1);

    tap({150, 150});
    // Two entries are one whole touch of the catcher, its began and its ended.
    EXPECT_EQ(seen_.size(), 2u) << "a panel takes no touch until asked";
    seen_.clear();
    panel->setTouchEnabled(true);
    tap({150, 150});
    EXPECT_TRUE(seen_.empty());
    tap({450, 150});
    EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(WidgetTest, CheckBoxTogglesOnClickAndReportsTheNewState) {
    CheckBox* box = CheckBox::create("box.png", "tick.png");
    box->setPosition({100, 100});
    scene()->addChild(box);
    Strings events;
    box->addEventListener([&](eng::Ref*, CheckBox::EventType type) {
        events.push_back(type == CheckBox::EventType::Selected ? "selected" : "unselected");
    });
    box->addClickEventListener([&](eng::Ref*) { events.push_back("click"); });

    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    tap({100, 100});
    EXPECT_FALSE(box->isSelected());
    // Sets the state without an event, so the record holds only the changes made by clicks.
    box->setSelected(true);  // silent
    EXPECT_TRUE(box->performClick());
    EXPECT_FALSE(box->isSelected());
    // Each click flips the state first, reports it, and only then calls the click listener, so
    // that listener can already read the new state. performClick() takes the same path as a tap.
    EXPECT_EQ(events, (Strings{"selected", "click", "unselected", "click", "unselected", "click"}));
}

class TextFieldTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        field_ = TextField::create("name", "font/fzcy.ttf", 20);
        field_->setIgnoreContentAdaptWithSize(false);
        field_->setContentSize({200, 40});
        field_->setPosition({300, 300});
        field_->addEventListener([this](eng::Ref*, TextField::EventType type) {
            // Indexed by the enum's value, so the names must stand in the order of the
            // enumerators.
            const char* names[] = {"attach", "detach", "insert", "delete"};
            events_.push_back(names[static_cast<int>(type)]);
        });
        scene()->addChild(field_);
    }

    TextField* field_ = nullptr;
    Strings events_;
};

// Counting bytes instead would fail here: in the mixed case "a布" is already 4 bytes, yet only 2 of
// the 4 allowed code points, so 2 of the 3 typed characters still fit.
TEST_F(TextFieldTest, MaxLengthCountsCodePoints) {
    struct Case {
        const char* what;
        int max;
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"ascii cut", 5, "", "abcdefg", "abcde"},
        {"three-byte characters", 3, "", "布拉莫大冒险", "布拉莫"},
        {"four-byte characters", 2, "", "\xF0\x9F\x8D\xA3\xF0\x9F\x8D\xA9\xF0\x9F\x8D\xAA", "\xF0\x9F\x8D\xA3\xF0\x9F\x8D\xA9"},
        {"mixed, room for two", 4, "a布", "x拉y", "a布x拉"},
        {"full", 2, "ab", "c", "ab"},
        {"no limit", 0, "", "0123456789012345", "0123456789012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0 means no limit. setString() is cut as well, so the limit of the case before has to go
        // before this case's starting text is set.
        field_->setMaxLength(0);
        field_->setString(c.before);
        field_->setMaxLength(c.max);
        // insertText() does nothing but log while the field is not attached.
        field_->attachWithIME();
        field_->insertText(c.typed);
        EXPECT_EQ(field_->getString(), c.after);
    }
    // Setting the text is cut as well, and lowering the limit cuts what is there.
    field_->setMaxLength(15);
    // 17 characters, of which the first 15 stay.
    field_->setString("一二三四五六七八九十一二三四五六七");
    EXPECT_EQ(field_->getStringLength(), 15u);
    field_->setMaxLength(2);
    EXPECT_EQ(field_->getString(), "一二");
}

TEST_F(TextFieldTest, TypingNeedsTheKeyboardAndANewlineEndsTheEditing) {
    field_->insertText("lost");
    EXPECT_EQ(field_->getString(), "");
    EXPECT_TRUE(logged("not attached"));

    tap({300, 300});  // a click attaches
    EXPECT_TRUE(field_->isAttachedWithIME());
    field_->insertText("布拉");
    // Takes off all three bytes of the last character, so the text never ends in half a sequence.
    field_->deleteBackward();  // a whole code point
    EXPECT_EQ(field_->getString(), "布");
    // The part before the newline is kept, the rest is dropped, and the field detaches.
    field_->insertText("o\nignored");
    EXPECT_EQ(field_->getString(), "布o");
    EXPECT_FALSE(field_->isAttachedWithIME());
    // One insert is reported per call, whatever its length. The refused text at the start left no
    // event, and the newline shows up only as the detach.
    EXPECT_EQ(events_, (Strings{"attach", "insert", "delete", "insert", "detach"}));

    // A touch elsewhere ends the editing too.
    events_.clear();
    field_->attachWithIME();
    tap({50, 50});
    EXPECT_EQ(events_, (Strings{"attach", "detach"}));
}

TEST_F(TextFieldTest, ATapOnASwallowingButtonEndsTheEditingBeforeItsClick) {
    // The button swallows its touch, so the field cannot learn of the tap as an ordinary listener
    // behind it would.
    Button* ok = addButton(scene(), {300, 100});  // in front of the field
    bool attachedAtClick = true;
    std::string nameAtClick;
    ok->addClickEventListener([&](eng::Ref*) {
        // Read inside the click, because after the tap the field is detached whichever came first.
        // Code that reads a name on an OK click relies on the editing being over by then.
        attachedAtClick = field_->isAttachedWithIME();
        nameAtClick = field_->getString();
    });
    tap({300, 300});
    field_->insertText("Bob");
    tap({300, 100});
    EXPECT_FALSE(attachedAtClick);
    EXPECT_EQ(nameAtClick, "Bob");
    EXPECT_EQ(events_, (Strings{"attach", "insert", "detach"}));

    // A touch-enabled panel over everything, as a popup is: still detached.
    auto* modal = Layout::create();
    modal->setContentSize({960, 640});
    modal->setTouchEnabled(true);
    // z 5 puts the panel in front of both the field and the button, so the tap at (50, 50) is
    // swallowed before it could reach either.
    scene()->addChild(modal, 5);
    field_->attachWithIME();
    events_.clear();
    tap({50, 50});
    EXPECT_EQ(events_, Strings{"detach"});
}

TEST_F(TextFieldTest, BadBytesAreDroppedAndPasswordsHidden) {
    field_->attachWithIME();
    // The literal is split because b, c and d are hex digits: written in one piece, \xFFb would be
    // read as a single escape. Each broken run is dropped by itself and the good letters around it
    // stay.
    field_->insertText("a\xFF" "b\xC0\xAF" "c\xED\xA0\x80" "d\xE5\xB8");  // stray, overlong, surrogate, cut
    EXPECT_EQ(field_->getString(), "abcd");
    EXPECT_TRUE(logged("not UTF-8 dropped"));

    EXPECT_EQ(TextField::create()->getDisplayedText(), "");
    field_->setString("");
    // An empty field shows its placeholder; the text itself remains empty.
    EXPECT_EQ(field_->getDisplayedText(), "name");
    field_->setString("密码1");
    field_->setPasswordEnabled(true);
    // One star for each code point, 3 here for 7 bytes, and only in what is displayed.
    EXPECT_EQ(field_->getDisplayedText(), "***");
    EXPECT_EQ(field_->getString(), "密码1");
}

class ScrollViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view_ = ScrollView::create();
        view_->setContentSize({200, 100});
        // The container is 300 taller than the view, so its y runs from 100 - 400 = -300, where
        // the top shows, up to 0, where the bottom shows.
        view_->setInnerContainerSize({200, 400});
        view_->setPosition({100, 100});
        view_->addTouchEventListener([this](eng::Ref*, TouchType type) {
            viewEvents_.push_back(name(type));
            // Taken while Ended is being told, before a bouncing view goes back into range, so a
            // test can compare it with the position after the touch.
            if (type == TouchType::Ended) endY_ = view_->getInnerContainerPosition().y;
        });
        scene()->addChild(view_);
    }

    ScrollView* view_ = nullptr;
    Strings viewEvents_;
    float endY_ = 0;
};

TEST_F(ScrollViewTest, DragMovesTheInnerContainerWithinRange) {
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -300));  // the top shows
    // The content follows the finger: -300 + 80 = -220. The view scrolls vertically, so the 40
    // points in x change nothing.
    drag({150, 120}, {190, 200});                                   // up 80, sideways ignored
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -220));
    EXPECT_EQ(viewEvents_, (Strings{"began", "moved", "moved", "ended"}));
    drag({150, 110}, {150, 190});
    drag({150, 110}, {150, 190});
    // Three drags of 80 would give -220 + 240 = 20, but without bounce the position is held at 0.
    drag({150, 110}, {150, 190});
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, 0)) << "stops at the bottom";
    drag({150, 120}, {150, 50});  // begins inside, ends outside: still a drag
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -70));

    // With no direction the view stays where it was, at -70.
    view_->setDirection(ScrollView::Direction::None);
    drag({150, 110}, {150, 190});
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -70));
}

TEST_F(ScrollViewTest, BounceLetsTheContentPassTheEndUntilTheTouchEnds) {
    view_->setBounceEnabled(true);
    // 60 downwards from the top position gives -300 - 60 = -360, which is out of range and allowed
    // only while the touch lasts.
    drag({150, 180}, {150, 120});
    EXPECT_EQ(endY_, -360) << "the listener sees the overshoot";
    // The way back needs no frame: the position is in range again as soon as the drag is over.
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -300));
}

TEST_F(ScrollViewTest, JumpsAndTimedScrolls) {
    view_->jumpToPercentVertical(100);
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, 0));
    // The percentage counts from the top: -300 + 0.25 * 300 = -225. Below 0 it is held at the top,
    // as the next jump shows.
    view_->jumpToPercentVertical(25);
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -225));
    view_->jumpToPercentVertical(-5);
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -300));

    view_->scrollToBottom(0.5f);
    // 0.5 s is 30 frames, so 15 of them are half the way, from -300 to -150.
    step(15);
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -150));
    step(15);
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, 0));
    // A time of 0 moves at once, with no frame stepped in between.
    view_->scrollToTop(0);
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -300));

    // A larger inner container keeps the top edge of the content where it was.
    view_->jumpToPercentVertical(50);  // y -150: content top 250 above the view's bottom
    // The top edge was at -150 + 400 = 250, and the new position keeps it there: 250 - 600 = -350.
    view_->setInnerContainerSize({200, 600});
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -350));
    // Width and height are each raised to the view's own, from 50 x 50 to 200 x 100.
    view_->setInnerContainerSize({50, 50});  // never smaller than the view
    EXPECT_EQ(view_->getInnerContainerSize(), Size(200, 100));
}

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainerAndOnlyTheirShownPartTakesTouches) {
    // Inner (0, 300) is the view's bottom-left corner while the top shows.
    Button* button = addButton(view_, {100, 320});
    button->setName("btn");
    // addChild() on the view hands the child to the inner container. Finding, counting and
    // removing through the view work on the same children, so callers need not know about the
    // container.
    EXPECT_EQ(button->getParent(), view_->getInnerContainer());
    EXPECT_EQ(view_->getChildByName("btn"), button);
    EXPECT_EQ(view_->getChildren().size(), 1u);

    tap({200, 110});  // on the part inside the view
    EXPECT_EQ(clicks_, 1);
    tap({200, 90});  // on the part scrolled out of it
    EXPECT_EQ(clicks_, 1);

    view_->removeChildByName("btn");
    EXPECT_EQ(view_->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, DragThatBeginsOnAButtonScrollsOnceItPassesTheThreshold) {
    // The y comes from 100 - 300 + 350 = 150.
    addButton(view_, {100, 350});  // world (200, 150)
    events().touchBegan(0, {200, 150});
    events().touchMoved(0, {200, 160});  // within the threshold: still the button's
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -300));
    // Now 25 from where the touch began, past the threshold: the button is cancelled and the view
    // takes over the touch.
    events().touchMoved(0, {200, 175});
    events().touchMoved(0, {200, 185});
    events().touchEnded(0, {200, 185});
    // The first 10 points went to the button and are not made up for, so the content moves by the
    // last two moves only: 15 + 10 = 25.
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -275));
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(touches_, (Strings{"began", "moved", "canceled"}));
    EXPECT_EQ(viewEvents_, (Strings{"began", "moved", "moved", "ended"}));

    // A tap on the button is still a click.
    tap({200, 175});
    EXPECT_EQ(clicks_, 1);
}

class ListViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        list_ = ListView::create();
        list_->setContentSize({300, 200});
        scene()->addChild(list_);
    }

    // Rows have no picture, so the size given here is what the list lays out.
    Layout* item(float width, float height, const std::string& itemName = "") {
        Layout* row = Layout::create();
        row->setContentSize({width, height});
        row->setName(itemName);
        return row;
    }

    // The bottom-left corner of each item's box, in list order.
    std::vector<Vec2> corners() const {
        // Boxes are compared instead of positions, because a position depends on the item's
        // anchor.
        std::vector<Vec2> out;
        for (Widget* w : list_->getItems()) out.push_back(w->getBoundingBox().origin);
        return out;
    }

    ListView* list_ = nullptr;
};

TEST_F(ListViewTest, VerticalListStacksItemsFromTheTopWithMargins) {
    list_->setItemsMargin(5);
    list_->pushBackCustomItem(item(100, 80));
    list_->pushBackCustomItem(item(200, 100));
    // The first item hangs from the top of the 200 high list: 200 - 80 = 120. The second follows
    // after the margin: 120 - 5 - 100 = 15.
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 120}, {0, 15}}));
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 200));

    // Past the view the container grows and the top stays in view.
    list_->pushBackCustomItem(item(50, 60));
    // 80 + 5 + 100 + 5 + 60 = 250: margins count between items, not at the ends. The items are
    // placed anew from the top of the taller container, and 200 - 250 = -50 keeps that top in
    // view.
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 250));
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 170}, {0, 65}, {0, 0}}));
    EXPECT_EQ(list_->getInnerContainerPosition(), Vec2(0, -50));

    // Anchor and scale are respected: the box is what is placed.
    Button* scaled = Button::create();
    scaled->setIgnoreContentAdaptWithSize(false);
    scaled->setContentSize({40, 20});
    scaled->setScale(2);
    list_->insertCustomItem(scaled, 1);
    EXPECT_EQ(list_->getIndex(scaled), 1);
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 295));  // 80 + 5 + 40 + 5 + 100 + 5 + 60
    // The scale makes the box 80 x 40. It sits below the first item: 295 - 80 - 5 - 40 = 170.
    EXPECT_EQ(scaled->getBoundingBox(), eng::Rect(0, 170, 80, 40));
    // Half the scaled box is added to its corner: 0 + 40 and 170 + 20.
    EXPECT_EQ(scaled->getPosition(), Vec2(40, 190));  // anchored at its centre
}

TEST_F(ListViewTest, GravityPlacesItemsAcrossTheLine) {
    struct Case {
        ListView::Gravity gravity;
        float x;
    };
    // The item is 100 wide in a list of 300, so right is 300 - 100 = 200 and centre is half of
    // that. CenterVertical says nothing about x, so a vertical list places the item at the left.
    const Case cases[] = {{ListView::Gravity::Left, 0},
                          {ListView::Gravity::Right, 200},
                          {ListView::Gravity::CenterHorizontal, 100},
                          {ListView::Gravity::CenterVertical, 0}};
    list_->pushBackCustomItem(item(100, 50));
    for (const Case& c : cases) {
        list_->setGravity(c.gravity);
        EXPECT_EQ(list_->getItem(0)->getPositionX(), c.x);
    }

    // The same items now run from left to right, with the gravity acting on y; the second starts
    // at 100 + 10 = 110.
    list_->setDirection(ScrollView::Direction::Horizontal);
    list_->setItemsMargin(10);
    list_->pushBackCustomItem(item(250, 100));
    list_->setGravity(ListView::Gravity::Bottom);
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 0}, {110, 0}}));
    list_->setGravity(ListView::Gravity::CenterVertical);
    // Each item is centred by its own height: (200 - 50) / 2 = 75 and (200 - 100) / 2 = 50.
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 75}, {110, 50}}));
    EXPECT_EQ(list_->getInnerContainerSize(), Size(360, 200));
}

TEST_F(ListViewTest, RemovingItemsClosesTheGap) {
    for (const char* n : {"a", "b", "c"}) list_->pushBackCustomItem(item(10, 50, n));
    list_->removeItem(1);
    // c has moved up from 50 to 100, the place b had.
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 150}, {0, 100}}));

    // An item that leaves by itself is gone from the list at the next layout.
    list_->getItem(0)->removeFromParent();
    list_->forceDoLayout();
    ASSERT_EQ(list_->getItemCount(), 1u);
    EXPECT_EQ(list_->getItem(0)->getName(), "c");
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 150}}));

    // Only one item is left, so the index is out of range; the call is logged and the item stays.
    list_->removeItem(4);
    EXPECT_TRUE(logged("removeItem: index 4 past the end"));
    list_->pushBackCustomItem(nullptr);
    EXPECT_TRUE(logged("a null item ignored"));
    list_->removeAllItems();
    EXPECT_EQ(list_->getItemCount(), 0u);
    // The items leave the node tree as well as the list.
    EXPECT_EQ(list_->getChildrenCount(), 0u);
}

}  // namespace
