// View controller: insertion and removal between frames, covering and uncovering, pause,
// and the routing of fingers to the view that accepted them.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "eng/Action.h"
#include "eng/ActionManager.h"

using namespace uitest;

namespace {

// Drives a vlViewController by hand, without a window or a running frame loop. Pushing and pulling
// views only records a request; step() carries it out by calling the controller's update and then
// draining the release pool. The views write their hooks, touches and destruction into the shared
// journal, so the tests compare whole sequences and thereby check order and lifetime together.
// Touches are handed straight to the controller and take effect at once, without a step. Many
// tests clear the journal after setting up, to leave just the part under test.
class ViewControllerTest : public HeadlessTest {
protected:
    // The base class resets the engine, so it has to run before the controller is created.
    void SetUp() override {
        HeadlessTest::SetUp();
        controller = vlViewController::create();
    }
    // The controller goes first, letting go of its views and fingers while the engine is still set
    // up.
    void TearDown() override {
        controller.reset();
        HeadlessTest::TearDown();
    }
    // The view comes back autoreleased, so the raw pointer outlives the next step() only if
    // something has taken a reference by then, normally pushView.
    JournalView* view(const std::string& name) { return JournalView::make(name, journal); }
    // One frame: the step, then the release pool drained as the frame driver does.
    void step() {
        controller->update(1.0f / 60);
        // Draining drops the reference a view was created with. From then on the controller may be
        // its last owner, and a later removal destroys it inside update, not after it.
        eng::AutoreleasePool::instance().drain();
    }
    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        // The cast holds because the tests push nothing but views made by view(). The list runs
        // from the top of the stack down, and so do the names.
        for (vlView* v : controller->views) names.push_back(static_cast<JournalView*>(v)->name);
        return names;
    }

    // Views keep a reference to this journal and write to it from their destructors. It is
    // declared before the controller so that it is destroyed after it.
    Journal journal;
    eng::RefPtr<vlViewController> controller;
};

TEST_F(ViewControllerTest, PushedViewAppearsOnlyAtTheNextStep) {
    JournalView* menu = view("menu");
    controller->pushView(menu);
    // The push has touched neither the stack, the parent nor the hooks; the view merely waits.
    EXPECT_TRUE(controller->views.empty());
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_TRUE(journal.empty());

    step();
    EXPECT_EQ(stackNames(), std::vector<std::string>{"menu"});
    EXPECT_EQ(menu->getParent(), controller.get());
    EXPECT_EQ(menu->getViewController(), controller.get());
    EXPECT_EQ(journal, Journal{"menu.willAppear"});
    // The view was not stepped in the step that inserted it.
    EXPECT_EQ(menu->steps, 0);
    step();
    EXPECT_EQ(menu->steps, 1);
}

TEST_F(ViewControllerTest, DialogPushedFromAButtonMethodAppearsAfterTheMethodReturned) {
    JournalView* menu = view("menu");
    JournalButton* button = JournalButton::make("open", eng::Vec2(100, 100));
    menu->addChild(button);
    controller->pushView(menu);
    step();
    journal.clear();
    JournalView* dialog = view("dialog");
    // The method pushes while the controller is still delivering the touch. As the push is only
    // queued, the stack does not change under that delivery, and "method returns" comes before
    // both hooks.
    menu->registerButtonSelector("open", menu, [&](vlButtonInterface*) {
        controller->pushView(dialog);
        journal.push_back("method returns");
    });

    // The button is 100 × 50 and centred on this point, so the touch lands in its middle.
    controller->touchBegan(eng::Vec2(100, 100), 0);
    controller->touchEnded(eng::Vec2(100, 100), 0);
    step();
    EXPECT_EQ(journal, (Journal{"menu.began0", "menu.ended0", "method returns", "menu.willDisappear",
                                "dialog.willAppear"}));
}

TEST_F(ViewControllerTest, ViewsAreInsertedOnTopWithSpacedDrawingOrders) {
    JournalView* a = view("a");
    JournalView* b = view("b");
    // Both wait for the same step and go in in the order they were pushed, so `a` is shown and
    // covered again within one update.
    controller->pushView(a);
    controller->pushView(b);
    step();
    JournalView* c = view("c");
    controller->pushView(c);
    step();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"c", "b", "a"}));
    // The order grows by 200 with each view in the stack: 0, 200, 400.
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(b->getLocalZOrder(), 200);
    EXPECT_EQ(c->getLocalZOrder(), 400);
    // Each insertion covered the view that was on top then.
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(journal, (Journal{"a.willAppear", "a.willDisappear", "b.willAppear", "b.willDisappear",
                                "c.willAppear"}));
}

// At most one view leaves per step, and it is the top one, whatever the order of the calls: b is
// pulled first here, yet c goes first.
TEST_F(ViewControllerTest, TwoPulledViewsLeaveOnTwoStepsTopFirst) {
    JournalView* a = view("a");
    JournalView* b = view("b");
    JournalView* c = view("c");
    for (JournalView* v : {a, b, c}) controller->pushView(v);
    step();
    journal.clear();

    controller->pullView(b);
    controller->pullView(c);
    EXPECT_EQ(controller->views.size(), 3u);  // pulling only flags

    // c is destroyed before b hears that it appears, because the pool let go of c in the earlier
    // step and the controller held the last reference.
    step();
    // b is uncovered for one frame before it leaves in turn.
    EXPECT_EQ(journal, (Journal{"c.willDisappear", "c.destroyed", "b.willAppear"}));
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    journal.clear();

    // The flag set on b two steps ago still counts, so no second pullView is needed.
    step();
    EXPECT_EQ(journal, (Journal{"b.willDisappear", "b.destroyed", "a.willAppear"}));
    EXPECT_EQ(stackNames(), std::vector<std::string>{"a"});
    EXPECT_TRUE(a->isVisible());
}

TEST_F(ViewControllerTest, PulledViewIsDetachedAndStoppedEvenWhenSomeoneKeepsIt) {
    JournalView* a = view("a");
    // Without this reference the removal would destroy the view, and the checks below would read a
    // dead object.
    eng::RefPtr<JournalView> kept(a);
    controller->pushView(a);
    step();
    // Gives the removal something to stop: a kept view that went on being updated would run
    // outside any stack.
    a->scheduleUpdate();
    controller->pullView(a);
    step();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->isUpdateScheduled());
    EXPECT_TRUE(controller->views.empty());
    // Its controller stays known after the removal.
    EXPECT_EQ(a->getViewController(), controller.get());
}

TEST_F(ViewControllerTest, ViewThatStaysVisibleWhenCoveredIsNeitherHiddenNorReshown) {
    JournalView* battle = view("battle");
    // Has to be set before the dialog covers the view, since covering is when it is consulted.
    battle->hideWhenCovered = false;
    controller->pushView(battle);
    step();
    JournalView* dialog = view("dialog");
    controller->pushView(dialog);
    step();
    EXPECT_TRUE(battle->isVisible());
    controller->pullView(dialog);
    step();
    // The battle view gets one willAppear and nothing more: being covered and uncovered calls
    // neither of its hooks.
    EXPECT_EQ(journal, (Journal{"battle.willAppear", "dialog.willAppear", "dialog.willDisappear",
                                "dialog.destroyed"}));
    EXPECT_TRUE(battle->isVisible());
}

TEST_F(ViewControllerTest, ViewBelowIsNotReshownWhilePushedViewsWait) {
    JournalView* menu = view("menu");
    controller->pushView(menu);
    step();
    JournalView* dialog = view("dialog");
    controller->pushView(dialog);
    step();
    journal.clear();

    // Pull and push fall into the same step. The removal runs first, and the waiting push keeps it
    // from showing the menu for a moment in between.
    JournalView* next = view("next");
    controller->pullView(dialog);
    controller->pushView(next);
    step();
    // The menu is not shown between the dialog leaving and the next view covering it (it is
    // told of being covered again, as every insertion tells the top view).
    EXPECT_EQ(journal,
              (Journal{"dialog.willDisappear", "dialog.destroyed", "menu.willDisappear", "next.willAppear"}));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"next", "menu"}));
}

TEST_F(ViewControllerTest, RemovingAViewThatKeepsTheOneBelowHidden) {
    JournalView* menu = view("menu");
    controller->pushView(menu);
    step();
    JournalView* hud = view("hud");
    // The flag belongs to the view that leaves, not to the one below. The menu stays in the stack,
    // hidden and without a hook.
    hud->dontShowBelowOnRemove = true;
    controller->pushView(hud);
    step();
    journal.clear();
    controller->pullView(hud);
    step();
    EXPECT_EQ(journal, (Journal{"hud.willDisappear", "hud.destroyed"}));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(ViewControllerTest, PullThenPushBeforeTheStepKeepsTheViewOnce) {
    JournalView* menu = view("menu");
    controller->pushView(menu);
    step();
    controller->pullView(menu);
    controller->pushView(menu);
    // The push takes the removal back at once, before any step, so the view is neither removed nor
    // inserted again and its journal keeps the single willAppear.
    EXPECT_FALSE(menu->needRemove);
    step();
    EXPECT_EQ(stackNames(), std::vector<std::string>{"menu"});
    EXPECT_EQ(menu->getParent(), controller.get());
    EXPECT_EQ(journal, Journal{"menu.willAppear"});

    // A second push while waiting does not insert it twice either.
    JournalView* other = view("other");
    // Two pushes before one step: the view is still queued once.
    controller->pushView(other);
    controller->pushView(other);
    step();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"other", "menu"}));
}

TEST_F(ViewControllerTest, AViewPushedFromViewWillAppearComesInTheSameStep) {
    JournalView* menu = view("menu");
    controller->pushView(menu);
    step();
    JournalView* opener = view("opener");
    JournalView* tip = view("tip");
    // This runs while update is inserting the waiting views, so the queue grows during its own
    // processing. The insertion has to go on until the queue is empty and must not rely on a size
    // or position taken before the hook.
    opener->onWillAppear = [&] { controller->pushView(tip); };
    controller->pushView(opener);
    step();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"tip", "opener", "menu"}));
    EXPECT_TRUE(controller->viewsToAdd.empty());
}

TEST_F(ViewControllerTest, PausedViewIsNotSteppedButStillTakesTouches) {
    JournalView* a = view("a");
    // Accepting the finger ties it to this view; otherwise the later end would not reach it.
    a->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    controller->pushView(a);
    step();
    a->pause(true);
    step();
    step();
    EXPECT_EQ(a->steps, 0);
    controller->touchBegan(eng::Vec2(1, 1), 0);
    controller->touchEnded(eng::Vec2(1, 1), 0);
    EXPECT_NE(indexOf(journal, "a.ended0"), -1);
    a->pause(false);
    step();
    // One step after resuming counts one; the frames missed during the pause are not made up.
    EXPECT_EQ(a->steps, 1);
}

// The controller's pause also reaches the action manager, which is shared, so a node outside the
// view stack stops moving too. Touch delivery is left running, because a resume button has to work
// while everything else stands still.
TEST_F(ViewControllerTest, PausedControllerFreezesStepsAndActionsButButtonsStillReact) {
    JournalView* a = view("a");
    JournalButton* resume = JournalButton::make("resume", eng::Vec2(100, 100));
    a->addChild(resume);
    int resumed = 0;
    a->registerButtonSelector("resume", a, [&](vlButtonInterface*) { ++resumed; });
    controller->pushView(a);
    step();

    auto& actions = eng::FrameDriver::instance().getActionManager();
    eng::RefPtr<eng::Node> mover = eng::Node::create();
    eng::RefPtr<eng::Node> alreadyPaused = eng::Node::create();
    mover->runAction(eng::MoveBy::create(1.0f, eng::Vec2(100, 0)));
    alreadyPaused->runAction(eng::MoveBy::create(1.0f, eng::Vec2(100, 0)));
    // Paused by hand beforehand, to tell it apart later from the targets the controller stops
    // itself.
    actions.pauseTarget(alreadyPaused.get());

    controller->pause(true);
    EXPECT_TRUE(controller->isPaused());
    EXPECT_TRUE(a->paused);
    EXPECT_TRUE(actions.isTargetPaused(mover.get()));
    actions.update(0.5f);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0);

    // Nothing is inserted, removed or stepped while paused.
    JournalView* b = view("b");
    // Both requests stay pending: the paused update returns with the stack as it was.
    controller->pushView(b);
    controller->pullView(a);
    a->paused = false;  // even a view that would be stepped is not
    step();
    EXPECT_EQ(stackNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(a->steps, 0);

    controller->pushView(a);  // kept after all: a view flagged for removal takes no finger
    controller->touchBegan(eng::Vec2(100, 100), 3);
    controller->touchEnded(eng::Vec2(100, 100), 3);
    EXPECT_NE(indexOf(journal, "a.began3"), -1);
    // A press reaches the button as touchDown and then pressed, and the latter fires the signal
    // that raises `resumed`.
    EXPECT_EQ(resume->calls, (std::vector<std::string>{"down3", "pressed3"}));
    EXPECT_EQ(resumed, 1);

    // Pauses are not counted: after two calls with true, one with false is enough to resume.
    controller->pause(true);  // same state: no effect
    controller->pause(false);
    EXPECT_FALSE(a->paused);
    EXPECT_FALSE(actions.isTargetPaused(mover.get()));
    // Only what the controller paused is resumed.
    EXPECT_TRUE(actions.isTargetPaused(alreadyPaused.get()));
    EXPECT_TRUE(controller->pausedTargets.empty());
    // The manager outlives this test, so the actions are taken out before the local references to
    // their nodes go.
    actions.removeAllActionsFromTarget(mover.get());
    actions.removeAllActionsFromTarget(alreadyPaused.get());
}

TEST_F(ViewControllerTest, FingerStaysWithTheFirstViewFromTheTopThatAcceptsIt) {
    JournalView* bottom = view("bottom");
    JournalView* top = view("top");
    bottom->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    // Accepts by position, so one pair of views can show both a declined and an accepted finger.
    top->onTouchBegan = [](const eng::Vec2& p, int) { return p.x > 500; };
    // Keeps the bottom view shown although it is covered.
    top->hideWhenCovered = bottom->hideWhenCovered = false;
    controller->pushView(bottom);
    controller->pushView(top);
    step();
    journal.clear();

    controller->touchBegan(eng::Vec2(10, 10), 0);   // top declines, bottom takes it
    controller->touchBegan(eng::Vec2(600, 10), 1);  // top takes it
    // The fingers swap sides: finger 0 moves to x = 700, where top would have accepted it, and
    // finger 1 to x = 20, where it would have declined. Both stay with their view, since the
    // choice is made once, at touchBegan.
    controller->touchMoved(eng::Vec2(700, 10), 0);
    controller->touchMoved(eng::Vec2(20, 10), 1);
    controller->touchEnded(eng::Vec2(20, 10), 1);
    controller->touchCancelled(eng::Vec2(20, 10), 0);
    // Fingers that were never seen, or have lifted, are ignored, silently.
    LogLines log;
    controller->touchMoved(eng::Vec2(20, 10), 1);
    controller->touchEnded(eng::Vec2(20, 10), 7);
    controller->touchCancelled(eng::Vec2(20, 10), 8);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(journal, (Journal{"top.began0", "bottom.began0", "top.began1", "bottom.moved0", "top.moved1",
                                "top.ended1", "bottom.cancelled0"}));
    EXPECT_TRUE(controller->touchViews.empty());
}

// The entry for the finger holds a reference to its view. The pulled view leaves the stack in the
// step but can still receive the end of the touch, and it dies when that entry is dropped, after
// its own hook has run.
TEST_F(ViewControllerTest, AFingerKeepsItsViewAliveUntilItLifts) {
    JournalView* a = view("a");
    a->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    controller->pushView(a);
    step();
    controller->touchBegan(eng::Vec2(1, 1), 0);
    controller->pullView(a);
    step();
    EXPECT_EQ(indexOf(journal, "a.destroyed"), -1);
    controller->touchEnded(eng::Vec2(1, 1), 0);
    EXPECT_EQ(journal.back(), "a.destroyed");
}

TEST_F(ViewControllerTest, AnOddTouchIdentifierCostsOneEntry) {
    JournalView* a = view("a");
    a->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    controller->pushView(a);
    step();
    // Fits in a 32-bit int, but storage indexed by the identifier would need two billion slots.
    // The size of 2 shows one entry per finger instead.
    const int odd = 2000000000;
    controller->touchBegan(eng::Vec2(1, 1), odd);
    controller->touchBegan(eng::Vec2(1, 1), 2);
    EXPECT_EQ(controller->touchViews.size(), 2u);
    controller->touchMoved(eng::Vec2(2, 2), odd);
    controller->touchEnded(eng::Vec2(2, 2), odd);
    // An unknown negative identifier is ignored and adds no entry. What remains is finger 2.
    controller->touchEnded(eng::Vec2(2, 2), -1);
    EXPECT_NE(indexOf(journal, "a.moved" + std::to_string(odd)), -1);
    EXPECT_NE(indexOf(journal, "a.ended" + std::to_string(odd)), -1);
    EXPECT_EQ(controller->touchViews.size(), 1u);
}

TEST_F(ViewControllerTest, ANewFingerWithTheIdOfOneThatNeverEndedEndsTheOldOneFirst) {
    // The platform lost the end of finger 3 (its view pulled meanwhile); a new finger 3 that
    // no view takes must not leave the old entry, nor its hold on the gone view.
    JournalView* old = view("old");
    old->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    controller->pushView(old);
    step();
    controller->touchBegan(eng::Vec2(1, 1), 3);
    controller->pullView(old);
    // The view has now left the stack, and the entry for finger 3 is its last owner.
    step();
    ASSERT_EQ(indexOf(journal, "old.destroyed"), -1);  // the finger's entry keeps it
    journal.clear();

    controller->touchBegan(eng::Vec2(1, 1), 3);  // nobody is left to take it
    // The old view is told of the cancel while it is still alive; dropping its entry then destroys
    // it.
    EXPECT_EQ(journal, (Journal{"old.cancelled3", "old.destroyed"}));
    EXPECT_TRUE(controller->touchViews.empty());
}

TEST_F(ViewControllerTest, ANewFingerWithTheIdOfOneThatNeverEndedCancelsItBeforeItIsOffered) {
    JournalView* a = view("a");
    a->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    controller->pushView(a);
    step();
    controller->touchBegan(eng::Vec2(1, 1), 3);
    journal.clear();
    controller->touchBegan(eng::Vec2(2, 2), 3);
    // The cancel comes first, so the view never has two fingers with the same identifier open at
    // once.
    EXPECT_EQ(journal, (Journal{"a.cancelled3", "a.began3"}));
    EXPECT_EQ(controller->touchViews.at(3).get(), a);
}

TEST_F(ViewControllerTest, CancelTouchesEndsEveryFingerAtItsLastPointAndForgetsThem) {
    JournalView* a = view("a");
    std::vector<eng::Vec2> cancelledAt;
    a->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    a->onTouchCancelled = [&](const eng::Vec2& p, int) { cancelledAt.push_back(p); };
    controller->pushView(a);
    step();
    controller->touchBegan(eng::Vec2(1, 1), 0);
    controller->touchBegan(eng::Vec2(5, 5), 1);
    // Finger 0 now has a last point other than where it began, while finger 1 never moves. The
    // cancels must therefore arrive at (2, 2) and (5, 5).
    controller->touchMoved(eng::Vec2(2, 2), 0);
    journal.clear();
    controller->cancelTouches();
    EXPECT_EQ(journal, (Journal{"a.cancelled0", "a.cancelled1"}));
    EXPECT_EQ(cancelledAt, (std::vector<eng::Vec2>{eng::Vec2(2, 2), eng::Vec2(5, 5)}));
    EXPECT_TRUE(controller->touchViews.empty());
    controller->touchEnded(eng::Vec2(2, 2), 0);  // the platform's own end comes later
    // The late end finds no entry and reaches no view, so the journal still holds just the two
    // cancels.
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(ViewControllerTest, ControllerDroppedWithFingersDownAndViewsWaitingReleasesThem) {
    JournalView* a = view("a");
    a->onTouchBegan = [](const eng::Vec2&, int) { return true; };
    controller->pushView(a);
    step();
    controller->touchBegan(eng::Vec2(1, 1), 0);
    // Never inserted, as no step follows: the queue of waiting views has to give up its reference
    // too.
    controller->pushView(view("waiting"));
    controller.reset();
    // The waiting view was made after the last drain, so the pool still holds its first reference
    // and it is destroyed only here.
    eng::AutoreleasePool::instance().drain();
    EXPECT_NE(indexOf(journal, "a.destroyed"), -1);
    EXPECT_NE(indexOf(journal, "waiting.destroyed"), -1);
}

}  // namespace
