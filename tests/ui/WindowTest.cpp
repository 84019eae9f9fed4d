// Root window: the controller stack and its hooks, touch routing to the top controller while
// handlers push and pull controllers, and keys and focus changes to the top controller.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "app/vlWindow.h"
#include "eng/Touch.h"

using namespace uitest;

namespace {

// Runs the process-wide window against controllers and views that write their hooks and touches
// into one shared journal, then compares that journal with the exact order expected. A test builds
// its controllers with the fixture's helpers, stacks them on the window, clears the journal so
// that setup entries do not count, and sends touches, keys or focus changes. Touches go straight
// to the window or through the engine's dispatcher, which needs the window registered as a
// listener. Tests that expect a "destroyed" entry first drain the autorelease pool, so that the
// window's reference is the last one.
class WindowTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Repeating this for each test is harmless: calls made on top of a live registration do
        // not add a second one.
        window().listenToTouches();  // the fixture's engine reset forgot the window's listeners
    }
    // Pulls from the top down, and ends only because each pull takes the controller off the stack.
    // The hooks still write to the journal here, which works because the fixture's members outlive
    // TearDown; a controller left stacked would later write into a journal that is gone.
    void TearDown() override {
        // The window lives for the whole process: leave it empty for the next test.
        vlWindow& w = window();
        while (!w.viewControllers.empty()) w.pullViewController(w.viewControllers.back());
        HeadlessTest::TearDown();
    }
    static vlWindow& window() { return vlWindow::instance(); }
    // The pointer comes back without ownership: until a push or a RefPtr holds the controller,
    // only the autorelease pool keeps it, so it must not be used after drain() otherwise.
    JournalController* controller(const std::string& name) { return JournalController::make(name, journal); }
    // A controller whose one view takes every finger.
    JournalController* takingController(const std::string& name, JournalView** viewOut = nullptr) {
        JournalController* c = controller(name);
        JournalView* v = JournalView::make(name + "View", journal);
        // Returning true claims the finger, so its later phases come to this view too. Tests
        // replace this handler to push or pull controllers in the middle of an event.
        v->onTouchBegan = [](const eng::Vec2&, int) { return true; };
        c->pushView(v);
        // Controllers that are given a view here are stepped once, with no time passing, before
        // they see a finger or a key.
        c->update(0);
        if (viewOut) *viewOut = v;
        return c;
    }
    void drain() { eng::AutoreleasePool::instance().drain(); }

    // One journal for all controllers and views of a test, so it shows the order of calls between
    // objects and not only within each.
    Journal journal;
};

// Touches of one event, owned by the test.
struct Event {
    explicit Event(std::vector<eng::Touch> t) : touches(std::move(t)) {
        // The pointers aim into the touches vector, so they are taken after the move and the
        // vector must not grow afterwards. A copied Event would still point at the touches of the
        // one it was copied from.
        for (auto& touch : touches) pointers.push_back(&touch);
    }
    std::vector<eng::Touch> touches;
    std::vector<eng::Touch*> pointers;
};

TEST_F(WindowTest, OneWindowInItsOwnScene) {
    vlWindow& w = window();
    EXPECT_EQ(&w, &vlWindow::instance());
    ASSERT_NE(w.getScene(), nullptr);
    EXPECT_EQ(w.getParent(), w.getScene());
    // The window answers its own scene even to the engine's virtual query.
    eng::Node& asNode = w;
    EXPECT_EQ(asNode.getScene(), w.getScene());
}

TEST_F(WindowTest, PushAndPullCallTheHooksInOrder) {
    JournalController* a = controller("a");
    window().pushViewController(a);
    // No frame has run: both hooks are called inside the push itself.
    EXPECT_EQ(journal, (Journal{"a.willAppear", "a.didAppear"}));
    EXPECT_EQ(window().viewControllers, std::vector<vlViewController*>{a});
    EXPECT_EQ(a->getParent(), &window());
    drain();  // from now the window holds the only reference
    journal.clear();

    window().pullViewController(a);
    // The window lets go of its reference only after both hooks, so "destroyed" comes last. From
    // here on the pointer a is dead.
    EXPECT_EQ(journal, (Journal{"a.willDisappear", "a.didDisappear", "a.destroyed"}));
    EXPECT_TRUE(window().viewControllers.empty());
}

TEST_F(WindowTest, PullingAControllerThatIsNotStackedStillDetachesIt) {
    JournalController* a = controller("a");
    JournalController* b = controller("b");
    // Keeps b alive past the pull, so that getParent() below reads a live object and no
    // "b.destroyed" can enter the journal.
    eng::RefPtr<JournalController> keepB(b);
    window().pushViewController(a);
    // Makes b a child of the window without going through the stack, so viewControllers does not
    // list it.
    window().addChild(b);
    journal.clear();
    window().pullViewController(b);
    EXPECT_EQ(journal, (Journal{"b.willDisappear", "b.didDisappear"}));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(window().viewControllers, std::vector<vlViewController*>{a});
}

TEST_F(WindowTest, ReplaceOnAnEmptyStackOnlyPushesAndTheAnimatedFormDoesNothing) {
    JournalController* a = controller("a");
    window().replaceViewController(a);
    EXPECT_EQ(journal, (Journal{"a.willAppear", "a.didAppear"}));
    // Leaves the window with the only reference to a, which lets the next replace show that a is
    // destroyed before b.willAppear.
    drain();
    journal.clear();

    JournalController* b = controller("b");
    window().replaceViewController(b);
    EXPECT_EQ(journal,
              (Journal{"a.willDisappear", "a.didDisappear", "a.destroyed", "b.willAppear", "b.didAppear"}));
    EXPECT_EQ(window().viewControllers, std::vector<vlViewController*>{b});
    journal.clear();

    eng::RefPtr<JournalController> c(controller("c"));
    window().replaceViewController(c.get(), vlTranslation{});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(window().viewControllers, std::vector<vlViewController*>{b});
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(WindowTest, TouchesWithoutControllersAreDropped) {
    Event e({eng::Touch(0, eng::Vec2(1, 1))});
    window().touchesBegan(e.pointers);
    window().touchesMoved(e.pointers);
    window().touchesEnded(e.pointers);
    window().touchesCancelled(e.pointers);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WindowTest, TouchesGoToTheTopController) {
    // Both controllers would take any finger, so the lack of "belowView" entries shows the
    // window's routing and not a refusal by the lower view.
    window().pushViewController(takingController("below"));
    window().pushViewController(takingController("top"));
    journal.clear();
    Event e({eng::Touch(0, eng::Vec2(5, 6))});
    window().touchesBegan(e.pointers);
    window().touchesMoved(e.pointers);
    window().touchesCancelled(e.pointers);
    EXPECT_EQ(journal, (Journal{"topView.began0", "topView.moved0", "topView.cancelled0"}));
}

TEST_F(WindowTest, SecondFingerOfAnEventGoesToTheControllerTheFirstPushed) {
    JournalView* firstView = nullptr;
    JournalController* first = takingController("first", &firstView);
    JournalController* second = takingController("second");
    eng::RefPtr<JournalController> keepSecond(second);
    firstView->onTouchBegan = [&](const eng::Vec2&, int id) {
        // The push happens while the window is still handing out this event, and for finger 0
        // only.
        if (id == 0) window().pushViewController(second);
        return true;
    };
    window().pushViewController(first);
    journal.clear();

    Event e({eng::Touch(0, eng::Vec2(1, 1)), eng::Touch(1, eng::Vec2(2, 2))});
    // The top is looked up for each finger, not once for the event: finger 0 goes to first, whose
    // handler pushes second, and finger 1 then goes to second.
    window().touchesBegan(e.pointers);
    // The first finger landed under the controller it covered: it is that controller's no
    // longer, and is cancelled there at once.
    EXPECT_EQ(journal, (Journal{"firstView.began0", "second.willAppear", "second.didAppear",
                                "firstView.cancelled0", "secondView.began1"}));
    EXPECT_TRUE(first->touchViews.empty());
}

TEST_F(WindowTest, FingersOfAControllerThatStopsBeingTheTopAreCancelled) {
    // A finger holds the menu's button when a dialog's controller comes on top, and lifts
    // under the dialog: the menu's button must not stay captured.
    JournalController* menu = controller("menu");
    JournalView* menuView = JournalView::make("menuView", journal);
    JournalButton* play = JournalButton::make("play", eng::Vec2(100, 100));
    menuView->addChild(play);
    menu->pushView(menuView);
    menu->update(0);
    window().pushViewController(menu);
    eng::RefPtr<JournalController> dialog(takingController("dialog"));
    Event finger({eng::Touch(0, eng::Vec2(100, 100))});
    window().touchesBegan(finger.pointers);
    // The rest of the test means nothing unless the button really holds the finger at this point.
    ASSERT_EQ(menuView->activeButton, play);
    journal.clear();

    window().pushViewController(dialog.get());
    window().touchesEnded(finger.pointers);
    // The old top loses its fingers before the new controller's hooks run. The lift adds no entry,
    // because the dialog never took finger 0.
    EXPECT_EQ(journal, (Journal{"menuView.cancelled0", "dialog.willAppear", "dialog.didAppear"}));
    // The button hears that it lost the finger, and never hears the lift.
    EXPECT_EQ(play->calls, (std::vector<std::string>{"down0", "lost0"}));
    EXPECT_EQ(menuView->activeButton, nullptr);
    EXPECT_TRUE(menu->touchViews.empty());

    // A finger down under the dialog when it is pulled is cancelled there too.
    Event other({eng::Touch(1, eng::Vec2(5, 5))});
    window().touchesBegan(other.pointers);
    journal.clear();
    window().pullViewController(dialog.get());
    EXPECT_EQ(journal, (Journal{"dialogView.cancelled1", "dialog.willDisappear", "dialog.didDisappear"}));

    // The menu is the top again and its button takes the next finger.
    window().touchesBegan(finger.pointers);
    // The same finger 0 is accepted a second time, which needs the cancel to have cleared the
    // first press completely.
    EXPECT_EQ(menuView->activeButton, play);
}

TEST_F(WindowTest, AControllerPulledAndPushedAgainIsSteppedAgain) {
    JournalView* view = nullptr;
    eng::RefPtr<JournalController> again(takingController("again", &view));
    window().pushViewController(again.get());
    window().pullViewController(again.get());
    window().pushViewController(again.get());
    EXPECT_TRUE(again->isUpdateScheduled());

    auto& driver = eng::FrameDriver::instance();
    driver.runWithScene(window().getScene());
    driver.setFixedDeltaTime(1.0f / 60);
    // Compared with a count taken just before, since the view may have been stepped during setup.
    // Exactly one more step rules out both a lost schedule and a doubled one.
    const int before = view->steps;
    driver.runFrame();
    EXPECT_EQ(view->steps, before + 1);
}

TEST_F(WindowTest, ControllerPulledInItsOwnTouchEndedLivesThroughTheRestOfTheEvent) {
    JournalView* topView = nullptr;
    window().pushViewController(takingController("below"));
    JournalController* top = takingController("top", &topView);
    window().pushViewController(top);
    // With the pool drained, the pull inside the handler drops the window's reference, so the
    // controller survives only if the event holds it.
    drain();
    topView->onTouchEnded = [&](const eng::Vec2&, int id) {
        // The pull runs in the middle of the ended loop: finger 1 is cancelled and the hooks run
        // before this handler returns, and "destroyed" follows once the event is done.
        if (id == 0) window().pullViewController(top);
    };
    Event e({eng::Touch(0, eng::Vec2(1, 1)), eng::Touch(1, eng::Vec2(2, 2))});
    window().touchesBegan(e.pointers);
    journal.clear();

    window().touchesEnded(e.pointers);
    // Pulled, it is no longer the top: its other finger was cancelled with the pull, so the
    // rest of the event reaches the controller but finds no finger of its own.
    EXPECT_EQ(journal, (Journal{"topView.ended0", "topView.cancelled1", "top.willDisappear",
                                "top.didDisappear", "top.destroyed", "topView.destroyed"}));

    journal.clear();
    Event next({eng::Touch(0, eng::Vec2(1, 1))});
    window().touchesBegan(next.pointers);
    EXPECT_EQ(journal, Journal{"belowView.began0"});
}

TEST_F(WindowTest, ControllerPulledInItsOwnTouchBeganLivesUntilThatCallReturns) {
    // The window holds the only reference: without a hold of its own the controller and its
    // view would be destroyed inside the view's touchBegan, with the controller still to
    // store the finger.
    JournalView* topView = nullptr;
    window().pushViewController(takingController("below"));
    JournalController* top = takingController("top", &topView);
    window().pushViewController(top);
    drain();
    // This lambda is stored in the view it pulls from the window. Were the view freed during the
    // pull, the lines after it would run in a destroyed closure.
    topView->onTouchBegan = [&](const eng::Vec2&, int id) {
        if (id == 0) window().pullViewController(top);
        // Marks the moment the handler ends, so the expected order can show that both "destroyed"
        // entries come after it.
        journal.push_back("handler returns");
        return true;
    };
    journal.clear();

    Event e({eng::Touch(0, eng::Vec2(1, 1)), eng::Touch(1, eng::Vec2(2, 2))});
    // Finger 0 pulls top, so finger 1 of the same event finds below on top and lands there.
    window().touchesBegan(e.pointers);
    // The finger the leaving controller stored after the pull is cancelled there at once.
    EXPECT_EQ(journal,
              (Journal{"topView.began0", "top.willDisappear", "top.didDisappear", "handler returns",
                       "topView.cancelled0", "top.destroyed", "topView.destroyed", "belowView.began1"}));
    EXPECT_EQ(window().viewControllers.size(), 1u);
}

TEST_F(WindowTest, FingerThatPullsTheLastControllerEndsTheBeganLoop) {
    JournalView* onlyView = nullptr;
    JournalController* only = takingController("only", &onlyView);
    onlyView->onTouchBegan = [&](const eng::Vec2&, int) {
        // Leaves the stack empty with finger 1 still to come, so the loop has to check for a top
        // controller before each finger.
        window().pullViewController(only);
        return false;
    };
    window().pushViewController(only);
    journal.clear();
    Event e({eng::Touch(0, eng::Vec2(1, 1)), eng::Touch(1, eng::Vec2(2, 2))});
    window().touchesBegan(e.pointers);
    EXPECT_EQ(indexOf(journal, "onlyView.began1"), -1);
    EXPECT_TRUE(window().viewControllers.empty());
}

TEST_F(WindowTest, EngineTouchEventsReachTheWindow) {
    window().pushViewController(takingController("top"));
    journal.clear();
    Event e({eng::Touch(3, eng::Vec2(7, 8))});
    eng::FrameDriver::instance().getTouchDispatch().dispatch(eng::TouchPhase::Began, e.pointers);
    eng::FrameDriver::instance().getTouchDispatch().dispatch(eng::TouchPhase::Ended, e.pointers);
    EXPECT_EQ(journal, (Journal{"topView.began3", "topView.ended3"}));
}

TEST_F(WindowTest, WindowListensBetweenPriorities99And101) {
    window().pushViewController(takingController("top"));
    journal.clear();
    auto& dispatch = eng::FrameDriver::instance().getTouchDispatch();
    std::vector<eng::RefPtr<eng::TouchListener>> others;
    // The listener of priority 101 is added first, so the expected order can come only from the
    // priorities, lower numbers first, and not from the order of adding.
    for (int priority : {101, 99}) {
        eng::RefPtr<eng::TouchListener> l = eng::TouchListener::create();
        l->onTouchesBegan = [this, priority](const std::vector<eng::Touch*>&) {
            journal.push_back("listener" + std::to_string(priority));
        };
        dispatch.addListener(l.get(), priority);
        others.push_back(l);
    }
    Event e({eng::Touch(0, eng::Vec2(1, 1))});
    dispatch.dispatch(eng::TouchPhase::Began, e.pointers);
    EXPECT_EQ(journal, (Journal{"listener99", "topView.began0", "listener101"}));
    // These listeners capture the fixture, so they must leave the dispatcher before the test ends.
    for (const auto& l : others) dispatch.removeListener(l.get());
}

TEST_F(WindowTest, ListeningAgainAfterTheEngineForgotItsListenersRegistersOnce) {
    window().pushViewController(takingController("top"));
    journal.clear();
    auto& dispatch = eng::FrameDriver::instance().getTouchDispatch();
    dispatch.removeAllListeners();
    Event e({eng::Touch(0, eng::Vec2(1, 1))});
    dispatch.dispatch(eng::TouchPhase::Began, e.pointers);
    // Shows that the window really was forgotten; otherwise the entry expected below could come
    // from the old registration.
    EXPECT_TRUE(journal.empty());

    window().listenToTouches();
    // A second registration would show as "topView.began0" twice for the one dispatch below.
    window().listenToTouches();
    dispatch.dispatch(eng::TouchPhase::Began, e.pointers);
    EXPECT_EQ(journal, Journal{"topView.began0"});
}

TEST_F(WindowTest, KeysReachTheTopViewOfTheTopControllerAndFocusTheTopController) {
    int belowPressed = 0, topPressed = 0, otherPressed = 0;
    // Enter is bound to the tag "bBtn", the tag leads to the button, and the button's selector,
    // registered under "b", raises the count. The lambda keeps a pointer to the caller's counter,
    // which must outlive the view's use of it.
    auto bound = [](JournalView* v, int* count) {
        JournalButton* b = JournalButton::make("b", eng::Vec2(10, 10));
        v->addChild(b);
        v->registerTag("bBtn", b);
        v->registerButtonSelector("b", v, [count](vlButtonInterface*) { ++*count; });
        v->bindKey(eng::Key::Enter, "bBtn");
    };
    // All three views bind the same key, one on the lower controller and two on the top one, so
    // the separate counters tell which view answered.
    JournalController* under = controller("under");
    JournalView* other = JournalView::make("other", journal);
    bound(other, &otherPressed);
    under->pushView(other);
    under->update(0);
    JournalController* top = controller("top");
    JournalView* below = JournalView::make("below", journal);
    JournalView* shown = JournalView::make("shown", journal);
    bound(below, &belowPressed);
    bound(shown, &topPressed);
    top->pushView(below);
    top->pushView(shown);
    top->update(0);
    window().pushViewController(under);
    window().pushViewController(top);
    journal.clear();

    auto& keys = eng::FrameDriver::instance().getKeyDispatch();
    // The result tells whether the key was used: true when a binding took it, false when it passes
    // on.
    EXPECT_TRUE(keys.dispatch(eng::Key::Enter));
    EXPECT_FALSE(keys.dispatch(eng::Key::Space)) << "bound nowhere: left to listeners after the window";
    keys.dispatchFocus(false);
    keys.dispatchFocus(true);
    EXPECT_EQ(topPressed, 1);
    EXPECT_EQ(belowPressed, 0) << "only the view in sight on top takes keys";
    EXPECT_EQ(otherPressed, 0);
    EXPECT_EQ(journal, (Journal{"top.focus off", "top.focus on"}));

    // Each call reads back() anew: the first pull takes top, the second takes under, and the stack
    // is empty.
    window().pullViewController(window().viewControllers.back());
    window().pullViewController(window().viewControllers.back());
    journal.clear();
    EXPECT_FALSE(keys.dispatch(eng::Key::Enter));
    keys.dispatchFocus(false);
    EXPECT_TRUE(journal.empty()) << "no controller: dropped";
}

}  // namespace
