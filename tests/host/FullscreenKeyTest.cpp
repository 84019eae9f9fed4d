// F11 switches the window to full screen and back, after the game's listeners, and leaves
// every other key to them.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "FullscreenKey.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"

namespace {

using FullscreenKeyTest = sltest::EngineTest;

TEST_F(FullscreenKeyTest, F11SwitchesTheWindowAndOtherKeysPassOn) {
    eng::KeyDispatch& keys = driver().getKeyDispatch();
    keys.addListener(host::makeFullscreenKey(platform()), host::kFullscreenKeyPriority);
    int gameHeard = 0;
    eng::KeyListener* game = eng::KeyListener::create();
    game->onKeyPressed = [&](eng::Key key) {
        ++gameHeard;
        return key == eng::Key::Escape;  // as a screen that takes Esc
    };
    keys.addListener(game, 100);

    platform().queueKey(eng::Key::F11);
    runFrames(1);
    EXPECT_TRUE(platform().isFullscreen());
    EXPECT_EQ(gameHeard, 1) << "the game hears F11 first and leaves it";
    EXPECT_FALSE(keys.dispatch(eng::Key::M)) << "not the window's key";
    EXPECT_TRUE(keys.dispatch(eng::Key::F11));
    EXPECT_FALSE(platform().isFullscreen());
    EXPECT_TRUE(keys.dispatch(eng::Key::Escape));
    EXPECT_FALSE(platform().isFullscreen());
}

}  // namespace
