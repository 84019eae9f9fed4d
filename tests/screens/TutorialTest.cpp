// The tutorial overlay played through the window: any touch closes it and sends
// EventTutorialClosed exactly once, also for two taps in one frame and for a finger on a
// button of its description (which then fires nothing); the touch reaches nothing below.
#include <gtest/gtest.h>

#include "PlayKit.h"
#include "battle/vlBattleEvent.h"
#include "screens/vlTutorial.h"

namespace {

// Each test starts with a TouchCatcher on the stack, so a touch that gets past the overlay shows
// up in its touches count.
class TutorialTest : public playkit::PlayTest {
protected:
    // The catcher is shown before the test body runs, so an overlay shown by the test lies above
    // it.
    void SetUp() override {
        PlayTest::SetUp();
        below = show(playkit::TouchCatcher::make());
    }
    playkit::TouchCatcher* below = nullptr;
};

TEST_F(TutorialTest, BuiltFromItsDescriptionAndShownUntilTouched) {
    sltest::LogLines log;
    eng::RefPtr<vlTutorial> tutorial(vlTutorial::create());
    ASSERT_TRUE(tutorial);
    // The text is matched as spelled here. If the message is reworded in the overlay, this check
    // passes without testing anything.
    EXPECT_FALSE(log.contains("view whith")) << "the overlay has something to show";
    show(tutorial.get());
    frames(30);
    EXPECT_TRUE(onStack(tutorial.get()));
    EXPECT_EQ(bus.count(EventTutorialClosed), 0);
}

TEST_F(TutorialTest, AnyTouchAnywhereClosesItOnce) {
    const eng::Size screen = driver().getWinSize();
    for (eng::Vec2 point : {eng::Vec2(1, 1), eng::Vec2(screen.width / 2, screen.height / 2),
                            eng::Vec2(screen.width - 1, screen.height - 1)}) {
        // The whole event list is compared below, so the event of the previous point must be gone
        // first.
        bus.clear();
        // The overlay closes within the round and its pointer is still passed to onStack(), so the
        // RefPtr keeps it alive until then.
        eng::RefPtr<vlTutorial> tutorial(show(vlTutorial::create()));
        ASSERT_TRUE(tutorial);
        tapAt(point);
        // The event is expected as soon as the tap returns. That the overlay has left the stack is
        // checked one frame later.
        EXPECT_EQ(bus.events(), std::vector<vlEventType>{EventTutorialClosed}) << point.x << ", " << point.y;
        frames(1);
        EXPECT_FALSE(onStack(tutorial.get()));
        EXPECT_EQ(topView(), below);
    }
    // The catcher is not reset between the points, so this covers all three rounds.
    EXPECT_EQ(below->touches, 0) << "the touch that closes the overlay is used for nothing else";
}

TEST_F(TutorialTest, TwoTapsInOneFrameCloseItOnce) {
    eng::RefPtr<vlTutorial> tutorial(show(vlTutorial::create()));
    ASSERT_TRUE(tutorial);
    // All three taps are queued before the one frames(1), so that frame handles them together and
    // the later ones meet an overlay that is already closing.
    queueTap(eng::Vec2(100, 100), 0);
    queueTap(eng::Vec2(400, 500), 0);
    queueTap(eng::Vec2(600, 200), 1);
    frames(1);
    EXPECT_EQ(bus.count(EventTutorialClosed), 1);
    // Two more frames would reveal a second event that was merely sent late.
    frames(2);
    EXPECT_FALSE(onStack(tutorial.get()));
    EXPECT_EQ(bus.count(EventTutorialClosed), 1);
}

TEST_F(TutorialTest, AFingerOnAButtonOfTheOverlayStillClosesItOnce) {
    // An overlay whose description has a button: the finger presses it and closes the overlay.
    struct WithButton : vlTutorial {
        // Passes the test's own description to init(), because create() takes none.
        static WithButton* make(const eng::ValueDict& dict) {
            return eng::initAndAutorelease(new WithButton(), [&](WithButton* t) { return t->init(dict); });
        }
    };
    eng::ValueDict button;
    button.set("type", eng::Value("vlScaleButton"));
    button.set("normalSprite", eng::Value("btn_resume.png"));
    // The signal must equal the name given to registerButtonSelector() and strTag the one given to
    // tap(). With a mismatch in the signal, resumed would stay 0 for the wrong reason.
    button.set("signal", eng::Value("resume"));
    button.set("strTag", eng::Value("resumeBtn"));
    button.set("position", eng::Value("{384, 512}"));
    eng::ValueArray objects{eng::Value(button)};
    eng::ValueDict dict;
    dict.set("objects", eng::Value(objects));
    eng::RefPtr<WithButton> tutorial(WithButton::make(dict));
    ASSERT_TRUE(tutorial);
    int resumed = 0;
    tutorial->registerButtonSelector("resume", tutorial.get(), [&](vlButtonInterface*) { ++resumed; });
    show(tutorial.get());

    ASSERT_TRUE(tap("resumeBtn"));
    EXPECT_EQ(bus.count(EventTutorialClosed), 1);
    EXPECT_EQ(resumed, 0) << "the touch that closes the overlay is used for nothing else";
    frames(1);
    EXPECT_FALSE(onStack(tutorial.get()));
    EXPECT_EQ(below->touches, 0);
}

}  // namespace
