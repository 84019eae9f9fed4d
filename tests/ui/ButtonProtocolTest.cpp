// The view's button protocol: capture, slide off and on, lift, cancel, enabled and hidden
// buttons, signals and selectors, tags, buttons that die before or with their view, and keys
// that press the buttons they are bound to.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "ui/vlUINodeFactory.h"

using namespace uitest;

namespace {

using Calls = std::vector<std::string>;

class ButtonProtocolTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        screen = JournalView::make("screen", journal);
        // Two buttons side by side: left covers x 50..150, right covers x 250..350 (y 75..125).
        left = JournalButton::make("left", eng::Vec2(100, 100));
        right = JournalButton::make("right", eng::Vec2(300, 100));
        screen->addChild(left);
        screen->addChild(right);
        screen->registerButtonSelector("left", screen.get(),
                                       [this](vlButtonInterface* b) { fired.push_back(b); });
        screen->registerButtonSelector("right", screen.get(),
                                       [this](vlButtonInterface* b) { fired.push_back(b); });
        // As at the end of a frame: from here on the node tree (and `screen`) own everything.
        eng::AutoreleasePool::instance().drain();
    }
    void TearDown() override {
        screen.reset();
        HeadlessTest::TearDown();
    }

    Journal journal;
    eng::RefPtr<JournalView> screen;
    JournalButton* left = nullptr;
    JournalButton* right = nullptr;
    std::vector<vlButtonInterface*> fired;
};

const eng::Vec2 onLeft(100, 100), onRight(300, 100), nowhere(200, 400);

TEST_F(ButtonProtocolTest, ButtonsAddedUnderTheViewAreRegisteredInOrder) {
    EXPECT_EQ(screen->buttons, (std::vector<vlButtonInterface*>{left, right}));
    EXPECT_EQ(left->view, screen.get());
}

TEST_F(ButtonProtocolTest, PressAndLiftOnAButtonFiresItOnce) {
    EXPECT_TRUE(screen->touchBegan(onLeft, 4));
    EXPECT_EQ(screen->activeButton, left);
    EXPECT_EQ(left->touchId, 4);
    screen->touchEnded(onLeft, 4);
    EXPECT_EQ(left->calls, (Calls{"down4", "pressed4"}));
    EXPECT_EQ(fired, std::vector<vlButtonInterface*>{left});
    EXPECT_EQ(screen->activeButton, nullptr);
    EXPECT_TRUE(right->calls.empty());
}

TEST_F(ButtonProtocolTest, TouchOutsideEveryButtonIsDeclined) {
    EXPECT_FALSE(screen->touchBegan(nowhere, 0));
    EXPECT_EQ(screen->activeButton, nullptr);
    EXPECT_TRUE(left->calls.empty());
}

TEST_F(ButtonProtocolTest, SlideOffAndBackOnThenLiftFiresWithoutASecondTouchDown) {
    screen->touchBegan(onLeft, 0);
    screen->touchMoved(nowhere, 0);
    EXPECT_EQ(screen->activeButton, nullptr);
    screen->touchMoved(onLeft, 0);
    EXPECT_EQ(screen->activeButton, left);
    screen->touchEnded(onLeft, 0);
    EXPECT_EQ(left->calls, (Calls{"down0", "lost0", "selected0", "pressed0"}));
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ButtonProtocolTest, LiftAfterSlidingOffFiresNothing) {
    screen->touchBegan(onLeft, 0);
    screen->touchMoved(nowhere, 0);
    screen->touchEnded(nowhere, 0);
    EXPECT_EQ(left->calls, (Calls{"down0", "lost0"}));
    EXPECT_TRUE(fired.empty());
}

TEST_F(ButtonProtocolTest, SlidingOntoAnotherButtonHandsOverAndLiftFiresTheSecond) {
    screen->touchBegan(onLeft, 2);
    screen->touchMoved(onRight, 2);
    EXPECT_EQ(left->calls, (Calls{"down2", "lost2"}));
    EXPECT_EQ(right->calls, Calls{"selected2"});
    // The button a finger slides onto records that finger, as a touch-down does.
    EXPECT_EQ(right->touchId, 2);
    screen->touchEnded(onRight, 2);
    EXPECT_EQ(fired, std::vector<vlButtonInterface*>{right});
}

TEST_F(ButtonProtocolTest, SlideOnEndsOnTheSlidingFingerWhateverFingerPressedTheButtonBefore) {
    // Finger 1 taps the right button; later finger 0 presses the left one, slides onto the
    // right one and lifts there. The right button must not wait for finger 1 for ever.
    screen->touchBegan(onRight, 1);
    screen->touchEnded(onRight, 1);
    fired.clear();
    screen->touchBegan(onLeft, 0);
    screen->touchMoved(onRight, 0);
    screen->touchEnded(onRight, 0);
    EXPECT_EQ(right->calls, (Calls{"down1", "pressed1", "selected0", "pressed0"}));
    EXPECT_EQ(fired, std::vector<vlButtonInterface*>{right});
    EXPECT_EQ(screen->activeButton, nullptr);
    // And the view takes the next finger.
    EXPECT_TRUE(screen->touchBegan(onLeft, 2));
}

TEST_F(ButtonProtocolTest, LiftFiresOnlyForTheFingerTheButtonRecorded) {
    screen->touchBegan(onLeft, 0);
    screen->touchMoved(onRight, 0);
    right->touchId = 5;  // as if another finger held it
    screen->touchEnded(onRight, 0);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(screen->activeButton, right);
    screen->touchEnded(onRight, 5);
    EXPECT_EQ(fired, std::vector<vlButtonInterface*>{right});
}

TEST_F(ButtonProtocolTest, AViewFlaggedForRemovalTakesNoNewFingerAndItsButtonsFireNothing) {
    eng::RefPtr<vlViewController> controller = vlViewController::create();
    controller->pushView(screen.get());
    controller->update(0);
    // The left button's method takes the view away, as a dialog's "close" does: a second tap
    // in the same frame, before the view has left, must not run the method again.
    int closes = 0;
    screen->registerButtonSelector("close", screen.get(), [&](vlButtonInterface*) {
        ++closes;
        controller->pullView(screen.get());
    });
    left->signal = "close";
    for (int tap = 0; tap < 2; ++tap) {
        controller->touchBegan(onLeft, tap);
        controller->touchEnded(onLeft, tap);
    }
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(left->calls, (Calls{"down0", "pressed0"}));
    EXPECT_FALSE(screen->touchBegan(onRight, 3));

    // A finger that already held a button when the view was pulled still ends its press
    // (the button takes its rest look) but fires nothing.
    controller->pushView(screen.get());  // back: the flag is cleared
    EXPECT_TRUE(screen->touchBegan(onRight, 4));
    controller->pullView(screen.get());
    screen->touchEnded(onRight, 4);
    EXPECT_EQ(right->calls, (Calls{"down4", "pressed4"}));
    EXPECT_TRUE(fired.empty());
}

TEST_F(ButtonProtocolTest, OneCapturedButtonPerViewAtATime) {
    EXPECT_TRUE(screen->touchBegan(onLeft, 0));
    EXPECT_FALSE(screen->touchBegan(onRight, 1));
    EXPECT_TRUE(right->calls.empty());
    // The second finger is not this view's: its moves and lifts do nothing to the first's button.
    screen->touchMoved(nowhere, 1);
    screen->touchEnded(nowhere, 1);
    EXPECT_EQ(screen->activeButton, left);
    EXPECT_EQ(left->calls, Calls{"down0"});
}

TEST_F(ButtonProtocolTest, SecondFingerGoesToTheNextViewDownWhenTheTopHoldsAButton) {
    eng::RefPtr<vlViewController> controller = vlViewController::create();
    JournalView* below = JournalView::make("below", journal);
    below->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    controller->pushView(below);
    controller->pushView(screen.get());
    controller->update(0);
    controller->touchBegan(onLeft, 0);
    controller->touchBegan(onRight, 1);
    EXPECT_EQ(controller->touchViews[0].get(), screen.get());
    EXPECT_EQ(controller->touchViews[1].get(), below);
    EXPECT_NE(indexOf(journal, "below.began1"), -1);
}

TEST_F(ButtonProtocolTest, CancelLosesTheButtonWithoutFiring) {
    screen->touchBegan(onLeft, 0);
    screen->touchCancelled(onLeft, 1);  // not the pressing finger
    EXPECT_EQ(screen->activeButton, left);
    screen->touchCancelled(onLeft, 0);
    EXPECT_EQ(left->calls, (Calls{"down0", "lost0"}));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(screen->activeButton, nullptr);
}

TEST_F(ButtonProtocolTest, DisabledAndHiddenButtonsAreSkipped) {
    left->enabled = false;
    EXPECT_FALSE(screen->touchBegan(onLeft, 0));
    EXPECT_TRUE(left->isVisible());  // disabled stays visible

    left->enabled = true;
    left->hide();
    EXPECT_FALSE(left->enabled);
    EXPECT_FALSE(left->isShowed());
    EXPECT_FALSE(screen->touchBegan(onLeft, 0));
    screen->touchMoved(onLeft, 0);
    EXPECT_TRUE(left->calls.empty());

    left->show();
    EXPECT_TRUE(left->enabled);
    EXPECT_TRUE(screen->touchBegan(onLeft, 0));
}

TEST_F(ButtonProtocolTest, ButtonHiddenWhileCapturedStillFiresOnLift) {
    screen->touchBegan(onLeft, 0);
    left->hide();
    screen->touchEnded(onLeft, 0);
    EXPECT_EQ(fired, std::vector<vlButtonInterface*>{left});
}

TEST_F(ButtonProtocolTest, HitTestUsesTheWorldBoxThroughScaledParents) {
    eng::RefPtr<JournalView> view = JournalView::make("scaled", journal);
    eng::Node* holder = eng::Node::create();
    holder->setScale(2);
    view->addChild(holder);
    JournalButton* b = JournalButton::make("b", eng::Vec2(0, 0));
    b->setAnchorPoint(eng::Vec2(0, 0));
    holder->addChild(b);
    // The plain node in between does not pass the view down, so register by hand.
    view->addButton(b);
    // 100 × 50 at scale 2: the box is 200 × 100 from the origin.
    EXPECT_TRUE(view->touchBegan(eng::Vec2(190, 90), 0));
    view->touchCancelled(eng::Vec2(190, 90), 0);
    EXPECT_FALSE(view->touchBegan(eng::Vec2(210, 90), 0));
}

TEST_F(ButtonProtocolTest, SignalsWithoutAMethodOrEmptyDoNothingSilently) {
    int calls = 0;
    screen->registerButtonSelector("", screen.get(), [&](vlButtonInterface*) { ++calls; });
    LogLines log;
    screen->callButtonFunc(left, "");
    screen->callButtonFunc(left, "unbound");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ButtonProtocolTest, SecondSelectorForOneSignalIsRefusedWithAMessage) {
    LogLines log;
    int second = 0;
    screen->registerButtonSelector("left", screen.get(), [&](vlButtonInterface*) { ++second; });
    EXPECT_EQ(log.count("registerButtonSelector signal:left alredy added"), 1u);
    screen->callButtonFunc(left, "left");
    EXPECT_EQ(second, 0);
    EXPECT_EQ(fired.size(), 1u);
}

class Screen : public vlView {
public:
    void onPlay(vlButtonInterface* b) { played.push_back(b); }
    std::vector<vlButtonInterface*> played;
};

TEST_F(ButtonProtocolTest, MemberFunctionSelectorsOnTheViewAndOnAnotherTarget) {
    eng::RefPtr<Screen> s(new Screen());
    s->release();
    s->registerButtonSelector("play", &Screen::onPlay);
    eng::RefPtr<Screen> other(new Screen());
    other->release();
    s->registerButtonSelector("other", other.get(), &Screen::onPlay);
    s->callButtonFunc(left, "play");
    s->callButtonFunc(right, "other");
    EXPECT_EQ(s->played, std::vector<vlButtonInterface*>{left});
    EXPECT_EQ(other->played, std::vector<vlButtonInterface*>{right});
    EXPECT_EQ(s->buttonSelectors["play"].target, s.get());
}

TEST_F(ButtonProtocolTest, TagsKeepTheirFirstNode) {
    LogLines log;
    screen->registerTag("title", left);
    screen->registerTag("title", right);
    EXPECT_EQ(log.count("registerTag strTag:title alredy added"), 1u);
    EXPECT_EQ(screen->getNodeForTag("title"), left);
    EXPECT_EQ(screen->getNodeForTag("missing"), nullptr);
    screen->unregisterTag("title");
    screen->unregisterTag("title");
    EXPECT_EQ(screen->getNodeForTag("title"), nullptr);
}

TEST_F(ButtonProtocolTest, ADestroyedTaggedNodeLeavesItsTag) {
    screen->registerTag("left", left);
    screen->registerTag("right", right);
    left->removeFromParent();  // the view held the only reference
    EXPECT_EQ(screen->getNodeForTag("left"), nullptr);
    EXPECT_EQ(screen->tags.count("left"), 0u);
    EXPECT_EQ(screen->getNodeForTag("right"), right);
    // A name given again after its node died names the new node.
    screen->registerTag("left", right);
    EXPECT_EQ(screen->getNodeForTag("left"), right);
}

TEST_F(ButtonProtocolTest, DestroyedButtonLeavesTheListAndTheCapture) {
    screen->addButton(left);  // duplicates are allowed; removal takes every entry
    screen->touchBegan(onLeft, 0);
    left->removeFromParent();  // the view held the only reference
    EXPECT_EQ(screen->buttons, std::vector<vlButtonInterface*>{right});
    EXPECT_EQ(screen->activeButton, nullptr);
    screen->touchEnded(onLeft, 0);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ButtonProtocolTest, ButtonsOutlivingTheirViewDoNotReachBackIntoIt) {
    // A button kept elsewhere when its view goes: it must not touch the view's lists later.
    eng::RefPtr<JournalButton> kept(left);
    eng::RefPtr<JournalButton> nested = JournalButton::make("nested", eng::Vec2());
    left->addChild(nested.get());
    eng::AutoreleasePool::instance().drain();
    screen.reset();  // the view and the right button die here
    EXPECT_EQ(indexOf(journal, "screen.destroyed"), 0);
    EXPECT_EQ(kept->view, nullptr);
    EXPECT_EQ(nested->view, nullptr);
    kept.reset();
    nested.reset();
}

TEST_F(ButtonProtocolTest, NodesTakenOutOfTheTreeAndKeptLetGoOfTheirViewWhenItGoes) {
    // A picture taken off the screen but still held (by the release pool until the frame
    // ends, or by a screen) when the view is destroyed: it must not name the view when it goes.
    eng::Node* made = vlUINodeFactory::instance().GetStrCallBacks("vlSprite")();
    ASSERT_NE(made, nullptr);
    eng::RefPtr<eng::Node> picture(made);
    screen->addChild(made);
    screen->registerTag("picture", made);
    auto* holder = dynamic_cast<vlUINodeViewHolder*>(made);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->view, screen.get());
    made->removeFromParent();
    EXPECT_EQ(holder->view, screen.get()) << "still the view's until it is destroyed or moved";
    screen.reset();
    EXPECT_EQ(indexOf(journal, "screen.destroyed"), 0);
    EXPECT_EQ(holder->view, nullptr);
    picture.reset();  // under the sanitizers, a use after free if the link were still there
}

TEST_F(ButtonProtocolTest, ANodeMovedToAnotherViewLeavesTheFirst) {
    eng::RefPtr<JournalView> other = JournalView::make("other", journal);
    eng::RefPtr<JournalButton> kept(left);
    left->removeFromParent();
    other->addChild(left);
    EXPECT_EQ(left->view, other.get());
    EXPECT_EQ(screen->buttons, std::vector<vlButtonInterface*>{right});
    EXPECT_EQ(other->buttons, std::vector<vlButtonInterface*>{left});
    eng::AutoreleasePool::instance().drain();
    other.reset();
    EXPECT_EQ(indexOf(journal, "other.destroyed"), 0);
    EXPECT_EQ(left->view, nullptr);
    screen.reset();  // must not touch the button through a stale entry
    EXPECT_EQ(left->view, nullptr);
}

TEST_F(ButtonProtocolTest, AKeyPressesTheButtonItIsBoundToAsATapWould) {
    screen->registerTag("leftBtn", left);
    screen->bindKey(eng::Key::Escape, "leftBtn");
    EXPECT_TRUE(screen->keyPressed(eng::Key::Escape));
    EXPECT_EQ(left->calls, (Calls{"down-1", "pressed-1"})) << "down and lifted at once, by no real finger";
    EXPECT_EQ(fired, std::vector<vlButtonInterface*>{left});
    EXPECT_FALSE(screen->keyPressed(eng::Key::M)) << "a key bound to nothing";
    EXPECT_EQ(screen->activeButton, nullptr);
    screen->bindKey(eng::Key::Escape, "rightBtn");  // rebinding replaces
    EXPECT_EQ(screen->keyButtons.at(eng::Key::Escape), "rightBtn");
}

TEST_F(ButtonProtocolTest, AKeyPressesNoButtonATapCouldNotPress) {
    screen->registerTag("leftBtn", left);
    screen->registerTag("notAButton", screen.get());
    LogLines log;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* tag;
    };
    const Case cases[] = {
        {"disabled", [&] { left->enabled = false; }, [&] { left->enabled = true; }, "leftBtn"},
        {"hidden", [&] { left->hide(); }, [&] { left->show(); }, "leftBtn"},
        {"held by a finger", [&] { screen->touchBegan(onLeft, 2); },
         [&] { screen->touchCancelled(onLeft, 2); }, "leftBtn"},
        {"view leaving", [&] { screen->needRemove = true; }, [&] { screen->needRemove = false; }, "leftBtn"},
        {"no such tag", [] {}, [] {}, "missingBtn"},
        {"not a button", [] {}, [] {}, "notAButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left->calls.clear();
        c.arrange();
        const size_t before = left->calls.size();
        EXPECT_FALSE(screen->pressButton(c.tag));
        EXPECT_EQ(left->calls.size(), before);
        c.undo();
    }
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(log.count("vlView: no button tagged"), 2u);
    EXPECT_TRUE(screen->pressButton("leftBtn")) << "and pressed again once nothing stands in the way";
}

}  // namespace
