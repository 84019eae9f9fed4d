// The SDL backend's input and life-cycle events, fed as SDL events: the mouse is finger 0
// while its button is down, touch-screen fingers get the smallest free ids (never one the
// mouse holds), touches made by SDL from fingers are not counted twice, and minimising,
// restoring, the mobile background events and closing reach the frame driver; key presses
// of the named keys reach the key dispatch once per press, the window's focus changes reach
// it too, and the window goes to full screen and back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "RenderKit.h"
#include "eng/Keys.h"
#include "eng/Touch.h"

namespace {

using eng::PlatformEvent;
using eng::TouchPhase;

// Fixture that pushes hand-made events onto SDL's own queue and lets the platform take them in
// through `poll()`. A touch listener writes what comes out into `seen`, in order of arrival.
// Nothing is recorded until a test polls, so each test queues its events first, then polls, then
// compares.
class InputEventTest : public gfxtest::RenderTest {
protected:
    // One touch as the listener got it; `x` and `y` are in points with y up, not in the window
    // coordinates the events carry.
    struct Seen {
        TouchPhase phase;
        int id;
        float x, y;
    };

    void SetUp() override {
        // The base must run first: it clears the engine caches and sets the search paths before a
        // window opens.
        RenderTest::SetUp();
        ASSERT_TRUE(open(200, 400, 100, 200));  // two pixels per point
        eng::TouchListener* listener = eng::TouchListener::create();
        // Builds one callback per phase. `phase` is captured by value because the parameter is
        // gone by the time the callback runs.
        auto record = [this](TouchPhase phase) {
            return [this, phase](const std::vector<eng::Touch*>& touches) {
                for (eng::Touch* t : touches)
                    seen.push_back({phase, t->getId(), t->getLocation().x, t->getLocation().y});
            };
        };
        listener->onTouchesBegan = record(TouchPhase::Began);
        listener->onTouchesMoved = record(TouchPhase::Moved);
        listener->onTouchesEnded = record(TouchPhase::Ended);
        listener->onTouchesCancelled = record(TouchPhase::Cancelled);
        eng::FrameDriver::instance().getTouchDispatch().addListener(listener, 0);
        // Opening the window may queue events of its own; they are drained here so that a test's
        // first poll meets only what it pushed.
        while (poll() != PlatformEvent::None) {
        }
        seen.clear();
    }

    // Gives back one life-cycle event per call, or None when the queue holds no more; touches,
    // keys and focus changes met on the way go straight to their listeners.
    PlatformEvent poll() { return platform().pollEvents(eng::FrameDriver::instance()); }

    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which is filled. `which` 0 stands for an ordinary mouse.
    static void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // `x` and `y` are fractions of the window from its top-left corner, not pixels; `id` is SDL's
    // finger id, which the platform maps to a small touch id.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    static void plain(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    // A nonzero `repeat` marks the key-down events that SDL sends while a key is held.
    static void key(SDL_Keycode sym, Uint8 repeat = 0, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }

    std::vector<Seen> seen;
};

TEST_F(InputEventTest, KeyPressesReachTheKeyDispatchOncePerPress) {
    std::vector<eng::Key> pressed;
    eng::KeyListener* listener = eng::KeyListener::create();
    listener->onKeyPressed = [&](eng::Key k) {
        pressed.push_back(k);
        return true;
    };
    eng::FrameDriver::instance().getKeyDispatch().addListener(listener, 0);
    key(SDLK_ESCAPE);
    key(SDLK_ESCAPE, 1);  // held: a repeat is no new press
    key(SDLK_ESCAPE, 0, SDL_KEYUP);
    key(SDLK_AC_BACK);
    key(SDLK_RETURN);
    key(SDLK_KP_ENTER);
    key(SDLK_SPACE);
    key(SDLK_m);
    key(SDLK_F11);
    key(SDLK_q);
    // Key presses are no life-cycle events, so a single poll works through the whole queue and
    // ends with None.
    EXPECT_EQ(poll(), PlatformEvent::None);
    using eng::Key;
    // Ten events give eight presses: the repeat and the release drop out, the back key counts as
    // Escape, both enter keys as Enter, and `q`, which has no name of its own, as Other.
    EXPECT_EQ(pressed, (std::vector<Key>{Key::Escape, Key::Escape, Key::Enter, Key::Enter, Key::Space, Key::M,
                                         Key::F11, Key::Other}));
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputEventTest, TheMouseIsFingerZeroWhileItsButtonIsDown) {
    mouse(SDL_MOUSEMOTION, 10, 10);  // hovering: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 40, 100);
    mouse(SDL_MOUSEMOTION, 60, 120);
    mouse(SDL_MOUSEBUTTONUP, 60, 120);
    mouse(SDL_MOUSEMOTION, 80, 80);  // released: no touch
    EXPECT_EQ(poll(), PlatformEvent::None);
    ASSERT_EQ(seen.size(), 3u);
    // Window coordinates (pixels here, top-left origin) become points with y up.
    const Seen expected[] = {
        {TouchPhase::Began, 0, 20, 150}, {TouchPhase::Moved, 0, 30, 140}, {TouchPhase::Ended, 0, 30, 140}};
    // With two pixels per point and 200 points of height, pixel (40, 100) becomes x = 40 / 2 = 20
    // and y = 200 - 100 / 2 = 150.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].phase, expected[i].phase) << i;
        EXPECT_EQ(seen[i].id, expected[i].id) << i;
        EXPECT_FLOAT_EQ(seen[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(seen[i].y, expected[i].y) << i;
    }
}

// Ids are given at finger-down and return to the pool at release. Finger 90 gets 1 although 2 is
// still held, and finger 95 gets 0 only because the mouse has let go of it.
TEST_F(InputEventTest, FingersTakeTheSmallestFreeIdsBesideTheMouse) {
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);          // mouse: 0
    finger(SDL_FINGERDOWN, 70, 0.25f, 0.75f);  // 1
    finger(SDL_FINGERDOWN, 80, 0.5f, 0.5f);    // 2
    finger(SDL_FINGERMOTION, 70, 0.5f, 1.0f);
    finger(SDL_FINGERUP, 70, 0.5f, 1.0f);    // frees 1
    finger(SDL_FINGERDOWN, 90, 1.0f, 0.0f);  // reuses 1
    mouse(SDL_MOUSEBUTTONUP, 0, 0);          // frees 0
    finger(SDL_FINGERDOWN, 95, 0.0f, 0.0f);  // reuses 0
    EXPECT_EQ(poll(), PlatformEvent::None);
    std::vector<std::pair<TouchPhase, int>> got;
    for (const Seen& s : seen) got.emplace_back(s.phase, s.id);
    const std::vector<std::pair<TouchPhase, int>> expected = {
        {TouchPhase::Began, 0}, {TouchPhase::Began, 1}, {TouchPhase::Began, 2}, {TouchPhase::Moved, 1},
        {TouchPhase::Ended, 1}, {TouchPhase::Began, 1}, {TouchPhase::Ended, 0}, {TouchPhase::Began, 0}};
    EXPECT_EQ(got, expected);
    // Finger positions are fractions of the window: (0.25, 0.75) from the top-left.
    ASSERT_GE(seen.size(), 2u);
    // x = 0.25 * 100 = 25, and y = 200 - 0.75 * 200 = 50 after the flip to y up.
    EXPECT_FLOAT_EQ(seen[1].x, 25);
    EXPECT_FLOAT_EQ(seen[1].y, 50);
}

TEST_F(InputEventTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    // SDL_TOUCH_MOUSEID is how SDL marks mouse events it made from a finger. If they were let
    // through, a second Began, a Moved and a second Ended would show up in `seen`.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEMOTION, 110, 200, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, 110, 200, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    EXPECT_EQ(poll(), PlatformEvent::None);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[1].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[0].id, 0);
}

// Minimising and the mobile background event lead to the same pair of results, and a repeated
// change gives none, so seven queued events yield five.
TEST_F(InputEventTest, LifeCycleEventsArriveOneAtATime) {
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_MINIMIZED);  // already in the background
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_RESTORED);  // already back
    plain(SDL_APP_WILLENTERBACKGROUND);
    plain(SDL_APP_DIDENTERFOREGROUND);
    plain(SDL_QUIT);
    std::vector<PlatformEvent> got;
    // Each poll stops at the first life-cycle event and leaves the rest queued, so the loop runs
    // until None to collect them in order.
    for (PlatformEvent e = poll(); e != PlatformEvent::None; e = poll()) got.push_back(e);
    const std::vector<PlatformEvent> expected = {
        PlatformEvent::EnterBackground, PlatformEvent::EnterForeground, PlatformEvent::EnterBackground,
        PlatformEvent::EnterForeground, PlatformEvent::Quit};
    EXPECT_EQ(got, expected);
}

TEST_F(InputEventTest, FocusChangesReachTheKeyListeners) {
    std::vector<bool> focus;
    eng::KeyListener* listener = eng::KeyListener::create();
    // Focus arrives through the key listener, true for gained and false for lost, not through the
    // return value of the poll.
    listener->onFocusChanged = [&](bool on) { focus.push_back(on); };
    eng::FrameDriver::instance().getKeyDispatch().addListener(listener, 0);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(poll(), PlatformEvent::None) << "focus is no life-cycle event";
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputEventTest, TheWindowGoesToFullScreenAndBack) {
    EXPECT_FALSE(platform().isFullscreen());
    ASSERT_TRUE(platform().setFullscreen(true));
    EXPECT_TRUE(platform().isFullscreen());
    ASSERT_TRUE(platform().setFullscreen(false));
    EXPECT_FALSE(platform().isFullscreen());
}

}  // namespace
