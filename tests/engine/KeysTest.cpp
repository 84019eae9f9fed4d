// Keys: a press goes to the listeners in ascending priority until one handles it; listeners
// may come and go while a press is delivered; focus changes reach every listener; the
// headless platform delivers queued presses and focus changes in order with touches; a reset
// forgets every listener; the headless full-screen switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Keys.h"
#include "eng/PadInput.h"
#include "eng/Touch.h"

namespace {

using Trace = std::vector<std::string>;
using KeysTest = sltest::EngineTest;

const char* name(eng::Key key) {
    switch (key) {
        case eng::Key::Escape:
            return "Escape";
        case eng::Key::Enter:
            return "Enter";
        case eng::Key::Space:
            return "Space";
        case eng::Key::M:
            return "M";
        case eng::Key::F11:
            return "F11";
        case eng::Key::Tab:
            return "Tab";
        case eng::Key::Left:
            return "Left";
        case eng::Key::Right:
            return "Right";
        case eng::Key::Up:
            return "Up";
        case eng::Key::Down:
            return "Down";
        case eng::Key::TabBack:
            return "TabBack";
        case eng::Key::Other:
            return "Other";
    }
    return "?";
}

/// A listener that writes "<name> <key>" and handles the keys in `handles`.
eng::KeyListener* recorder(const std::string& who, Trace* trace, std::vector<eng::Key> handles = {}) {
    auto* listener = eng::KeyListener::create();
    // `who` and `handles` are captured by value because they are gone once this function returns.
    // `trace` is a bare pointer, so the trace must outlive the listener's last call.
    listener->onKeyPressed = [who, trace, handles](eng::Key key) {
        trace->push_back(who + " " + name(key));
        // With the default empty `handles` this is false for every key, and such a listener notes
        // the press and lets it pass on.
        return std::find(handles.begin(), handles.end(), key) != handles.end();
    };
    listener->onFocusChanged = [who, trace](bool focused) {
        trace->push_back(who + (focused ? " focus on" : " focus off"));
    };
    return listener;
}

TEST_F(KeysTest, APressGoesInPriorityOrderUntilAListenerHandlesIt) {
    Trace trace;
    eng::KeyDispatch& keys = driver().getKeyDispatch();
    keys.addListener(recorder("window", &trace), 100);
    // Priority 50 comes before 100 although it was added second. Board handles Escape and nothing
    // else: Escape stops there and dispatch returns true, while M passes through all three and
    // dispatch returns false.
    keys.addListener(recorder("board", &trace, {eng::Key::Escape}), 50);
    keys.addListener(recorder("late", &trace), 100);  // equal priority: after "window"
    // A null listener is ignored, so the count stays at three.
    keys.addListener(nullptr, 1);
    EXPECT_EQ(keys.listenerCount(), 3u);

    EXPECT_TRUE(keys.dispatch(eng::Key::Escape));
    EXPECT_FALSE(keys.dispatch(eng::Key::M));
    EXPECT_EQ(trace, (Trace{"board Escape", "board M", "window M", "late M"}));
}

TEST_F(KeysTest, AListenerMayRemoveItselfOrAnotherWhileAPressIsDelivered) {
    Trace trace;
    eng::KeyDispatch& keys = driver().getKeyDispatch();
    // The RefPtrs keep both listeners alive after their removal. Without one, `closing` could be
    // destroyed while its own callback is still running.
    eng::RefPtr<eng::KeyListener> below(recorder("below", &trace));
    eng::RefPtr<eng::KeyListener> closing(eng::KeyListener::create());
    // Capturing by reference matters: a RefPtr copied into the listener's own callback would make
    // it hold itself and never be released.
    closing->onKeyPressed = [&](eng::Key) {
        trace.push_back("closing");
        keys.removeListener(closing.get());  // the screen that a key closes
        keys.removeListener(below.get());
        // The press is not handled, so it would go on to `below`. It does not arrive there,
        // because a listener removed during delivery loses its turn.
        return false;
    };
    keys.addListener(closing.get(), 10);
    keys.addListener(below.get(), 20);
    EXPECT_FALSE(keys.dispatch(eng::Key::Escape));
    EXPECT_EQ(trace, Trace{"closing"});
    EXPECT_EQ(keys.listenerCount(), 0u);
}

TEST_F(KeysTest, HeadlessPressesArriveInOrderWithTouchesAtTheNextFrame) {
    Trace trace;
    driver().getKeyDispatch().addListener(recorder("keys", &trace), 0);
    auto* touches = eng::TouchListener::create();
    touches->onTouchesBegan = [&](const std::vector<eng::Touch*>&) { trace.push_back("touch"); };
    driver().getTouchDispatch().addListener(touches, 0);

    platform().queueKey(eng::Key::Enter);
    platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, eng::Vec2(1, 1))});
    platform().queueFocus(false);
    platform().queueKey(eng::Key::F11);
    // Queueing calls nobody. The four inputs wait for the next frame to poll the platform.
    EXPECT_TRUE(trace.empty());
    runFrames(1);
    // Presses, touches and focus changes share one queue: the touch keeps its place between the
    // two keys, though another dispatcher delivers it.
    EXPECT_EQ(trace, (Trace{"keys Enter", "touch", "keys focus off", "keys F11"}));

    driver().reset();
    EXPECT_EQ(driver().getKeyDispatch().listenerCount(), 0u);
}

TEST_F(KeysTest, FocusChangesReachEveryListenerEvenOneThatHandlesKeys) {
    Trace trace;
    eng::KeyDispatch& keys = driver().getKeyDispatch();
    keys.addListener(recorder("board", &trace, {eng::Key::Escape, eng::Key::M}), 50);
    keys.addListener(recorder("window", &trace), 100);
    auto* keysOnly = eng::KeyListener::create();
    keysOnly->onKeyPressed = [](eng::Key) { return false; };
    // Priority 10 puts it first in line, so its missing callback is met before the others and must
    // neither be called nor end the round.
    keys.addListener(keysOnly, 10);  // no focus callback: skipped
    keys.dispatchFocus(false);
    keys.dispatchFocus(true);
    // Board handles both Escape and M, but focus has no notion of being handled. Each change goes
    // through the list in priority order, 50 before 100.
    EXPECT_EQ(trace, (Trace{"board focus off", "window focus off", "board focus on", "window focus on"}));
}

TEST_F(KeysTest, TheHeadlessFullScreenSwitchIsRemembered) {
    EXPECT_FALSE(platform().isFullscreen());
    EXPECT_TRUE(platform().setFullscreen(true));
    EXPECT_TRUE(platform().isFullscreen());
    EXPECT_TRUE(platform().setFullscreen(false));
    EXPECT_FALSE(platform().isFullscreen());
    // A second platform, because here the state must come from the window's config and not from an
    // earlier setFullscreen call.
    eng::HeadlessPlatform opened;
    eng::WindowConfig config;
    config.fullscreen = true;
    ASSERT_TRUE(opened.createWindow(config));
    EXPECT_TRUE(opened.isFullscreen()) << "a window asked for full screen starts so";
}

}  // namespace

namespace {

// What a pad stands for, the same on every platform: its buttons as keys, and its left stick
// as aim key presses, one every other frame at full lean, fewer as it leans less, none inside
// the dead zone, and on the side it leans to.
TEST_F(KeysTest, APadsButtonsAreKeysAndItsStickPressesTheAimKeys) {
    struct Button {
        eng::PadButton button;
        eng::Key key;
    };
    for (const Button& b :
         {Button{eng::PadButton::A, eng::Key::Enter}, Button{eng::PadButton::Start, eng::Key::Escape},
          Button{eng::PadButton::DpadDown, eng::Key::Tab}, Button{eng::PadButton::DpadRight, eng::Key::Tab},
          Button{eng::PadButton::DpadUp, eng::Key::TabBack},
          Button{eng::PadButton::DpadLeft, eng::Key::TabBack},
          Button{eng::PadButton::Other, eng::Key::Other}})
        EXPECT_EQ(eng::keyForPadButton(b.button), b.key) << int(b.button);

    struct Lean {
        float x, y;
        int left, right, up, down;  // presses in 40 frames
    };
    const Lean leans[] = {
        {-1, 0, 20, 0, 0, 0},     {1, 0.5f, 0, 20, 0, 10},
        {0, -0.75f, 0, 0, 15, 0}, {0.2f, -0.2f, 0, 0, 0, 0},  // inside the dead zone
        {-3, 0, 20, 0, 0, 0},                                 // past full lean: as full
    };
    for (const Lean& lean : leans) {
        Trace trace;
        eng::RefPtr<eng::KeyListener> keys(recorder("pad", &trace));
        driver().getKeyDispatch().addListener(keys.get(), 0);
        eng::StickPresses stick;
        for (int frame = 0; frame < 40; ++frame) stick.step(lean.x, lean.y, driver());
        driver().getKeyDispatch().removeListener(keys.get());
        auto count = [&](const char* key) {
            return int(std::count(trace.begin(), trace.end(), std::string("pad ") + key));
        };
        EXPECT_EQ(count("Left"), lean.left) << lean.x << "," << lean.y;
        EXPECT_EQ(count("Right"), lean.right) << lean.x << "," << lean.y;
        EXPECT_EQ(count("Up"), lean.up) << lean.x << "," << lean.y;
        EXPECT_EQ(count("Down"), lean.down) << lean.x << "," << lean.y;
    }
}

}  // namespace
