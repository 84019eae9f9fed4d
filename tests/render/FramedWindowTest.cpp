// A window whose points are fixed shows the frame in their shape: centred, with black bars
// where the window's shape differs, and the mouse lands on the points under it. Going full
// screen keeps the points the game has, whatever the screen's shape.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "RenderKit.h"
#include "eng/Touch.h"

namespace {

class FramedWindowTest : public gfxtest::RenderTest {};

TEST_F(FramedWindowTest, FixedPointsOfAnotherShapeAreCentredAndTheMouseFindsThem) {
    ASSERT_TRUE(open(200, 300, 100, 100));
    EXPECT_EQ(platform().windowPoints(), eng::Size(100, 100));
    EXPECT_FLOAT_EQ(platform().pixelsPerPoint(), 2.0f) << "the largest square inside the window";
    eng::Sprite* sprite = eng::Sprite::create(solid("red.png", 10, 10, eng::Color4B(255, 0, 0, 255)));
    sprite->setAnchorPoint(eng::Vec2(0, 0));
    sprite->setScale(10);
    scene->addChild(sprite);
    const sltest::Image image = frame();
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 200) << "the frame has the points' shape";
    EXPECT_EQ(gfxtest::inkOf(image, gfxtest::isRed).count, 200 * 200);

    std::vector<eng::Vec2> seen;
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->onTouchesBegan = [&](const std::vector<eng::Touch*>& touches) {
        for (eng::Touch* t : touches) seen.push_back(t->getLocation());
    };
    eng::FrameDriver::instance().getTouchDispatch().addListener(listener, 0);
    // Window pixels, top-left origin: the frame spans y 50 to 250.
    for (const auto& [x, y] : {std::pair{100, 150}, std::pair{0, 50}, std::pair{200, 250}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
    }
    while (platform().pollEvents(eng::FrameDriver::instance()) != eng::PlatformEvent::None) {
    }
    ASSERT_EQ(seen.size(), 3u);
    const eng::Vec2 expected[] = {{50, 50}, {0, 100}, {100, 0}};  // the middle, the frame's corners
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(seen[i].x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(seen[i].y, expected[i].y, 0.01f) << i;
    }
}

TEST_F(FramedWindowTest, FullScreenKeepsThePointsTheGameHas) {
    ASSERT_TRUE(open(200, 300, 0, 0));
    const eng::Size points = platform().windowPoints();
    ASSERT_TRUE(platform().setFullscreen(true));
    EXPECT_EQ(platform().windowPoints(), points);
    ASSERT_TRUE(platform().setFullscreen(false));
    EXPECT_EQ(platform().windowPoints(), points);
    EXPECT_FALSE(platform().isFullscreen());
}

}  // namespace
