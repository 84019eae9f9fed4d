// A gamepad on the SDL backend, played through SDL's virtual joystick: plugged in while the
// game runs it is heard at once; A is Enter, Start is Escape, the d-pad moves the focus ring
// forward and back; the left stick leaning presses the aim keys, the more often the further it
// leans, and none inside its dead zone; unplugged it is heard no more.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "EngineTest.h"
#include "OffscreenWindow.h"
#include "eng/FrameDriver.h"
#include "eng/InputEvent.h"
#include "eng/SdlPlatform.h"

namespace {

struct KeyLog : eng::InputObserver {
    void inputDelivered(unsigned long long, const eng::InputEvent& event) override {
        if (event.kind == eng::InputEvent::Kind::Key) keys.push_back(event.key);
    }
    std::vector<eng::Key> keys;
    int count(eng::Key key) const { return int(std::count(keys.begin(), keys.end(), key)); }
};

class GamepadTest : public sltest::OffscreenWindowTest {
protected:
    void SetUp() override {
        sltest::OffscreenWindowTest::SetUp();
        // The offscreen window never has the focus, which SDL would take for the pad being
        // someone else's.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(openWindow(sltest::onePixelPerPoint(eng::Size(64, 64)))) << sltest::kNoOffscreenVideo;
        driver().setFixedDeltaTime(1.0f / 60);
        driver().setInputObserver(&log);
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        driver().setInputObserver(nullptr);
        sltest::OffscreenWindowTest::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) driver().runFrame();
    }
    /// Plugs in a virtual game controller; false when SDL has none to give.
    bool plugIn() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return false;
        pad = SDL_JoystickOpen(index);
        return pad != nullptr;
    }
    void button(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, 1);
        frames(1);
        SDL_JoystickSetVirtualButton(pad, b, 0);
        frames(1);
    }

    KeyLog log;
    int index = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(GamepadTest, ButtonsAreKeysAndTheLeftStickPressesTheAimKeys) {
    ASSERT_TRUE(plugIn()) << SDL_GetError();
    frames(2);  // the pad is heard plugged in
    ASSERT_TRUE(SDL_IsGameController(index)) << "a virtual pad of the controller type has a mapping";

    struct Case {
        SDL_GameControllerButton button;
        eng::Key key;
    };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, eng::Key::Enter},
                          {SDL_CONTROLLER_BUTTON_START, eng::Key::Escape},
                          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, eng::Key::Tab},
                          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, eng::Key::Tab},
                          {SDL_CONTROLLER_BUTTON_DPAD_UP, eng::Key::TabBack},
                          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, eng::Key::TabBack}};
    for (const Case& c : cases) {
        log.keys.clear();
        button(c.button);
        EXPECT_EQ(log.keys, std::vector<eng::Key>{c.key}) << int(c.button);
    }
    log.keys.clear();
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(log.keys.empty()) << "a button the game gives no meaning";

    // Full lean left: a press every other frame; half lean down: every fourth; inside the dead
    // zone: none.
    log.keys.clear();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 16384);
    frames(1);  // the axes are read as the frame's events are
    log.keys.clear();
    frames(40);
    EXPECT_NEAR(log.count(eng::Key::Left), 20, 1);
    EXPECT_NEAR(log.count(eng::Key::Down), 10, 1);
    EXPECT_EQ(log.count(eng::Key::Right) + log.count(eng::Key::Up), 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 6000);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -6000);
    frames(1);
    log.keys.clear();
    frames(40);
    EXPECT_TRUE(log.keys.empty()) << "inside the dead zone";

    // Unplugged, even while leaning: nothing more.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickClose(pad);
    pad = nullptr;
    SDL_JoystickDetachVirtual(index);
    index = -1;
    frames(2);
    log.keys.clear();
    frames(20);
    EXPECT_TRUE(log.keys.empty());
}

}  // namespace
