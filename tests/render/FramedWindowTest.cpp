// The points' rectangle in a window of another shape: centred, scaled to fit, with a black
// backdrop around it that nothing of the scene reaches; the mouse lands on the points under
// it, and a press on the backdrop is no touch. Going full screen keeps the points the game has.
#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "RenderKit.h"
#include "eng/Touch.h"

namespace {

class FramedWindowTest : public gfxtest::RenderTest {
protected:
    /// Counts every finger that begins, where it begins.
    void listen() {
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->onTouchesBegan = [this](const std::vector<eng::Touch*>& touches) {
            for (eng::Touch* t : touches) began.push_back(t->getLocation());
        };
        listener->onTouchesEnded = [this](const std::vector<eng::Touch*>& touches) {
            for (eng::Touch* t : touches) ended.push_back(t->getLocation());
        };
        eng::FrameDriver::instance().getTouchDispatch().addListener(listener, 0);
    }
    /// A left click at window pixels (`x`, `y`), top-left origin, pushed and polled.
    void click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        while (platform().pollEvents(eng::FrameDriver::instance()) != eng::PlatformEvent::None) {
        }
    }
    std::vector<eng::Vec2> began, ended;
};

TEST_F(FramedWindowTest, FixedPointsOfAnotherShapeAreCentredAndTheMouseFindsThem) {
    ASSERT_TRUE(open(200, 300, 100, 100));
    EXPECT_EQ(platform().windowPoints(), eng::Size(100, 100));
    EXPECT_FLOAT_EQ(platform().pixelsPerPoint(), 2.0f) << "the largest square inside the window";
    EXPECT_EQ(platform().framePixels(), eng::Rect(0, 50, 200, 200));
    // A square far larger than the points: the scissor keeps it off the backdrop.
    square(-100, -100, 300);
    const sltest::Image image = frame();
    ASSERT_EQ(image.width, 200) << "the screenshot is the whole window";
    ASSERT_EQ(image.height, 300);
    const gfxtest::Ink red = gfxtest::inkOf(image, gfxtest::isRed);
    EXPECT_EQ(red.count, 200 * 200);
    EXPECT_EQ(red.minY, 50);
    EXPECT_EQ(red.maxY, 250);
    EXPECT_EQ(gfxtest::inkOf(image, gfxtest::isBlack).count, 200 * 100) << "the bars above and below";

    listen();
    // Window pixels, top-left origin: the frame spans y 50 to 250.
    for (const auto& [x, y] : {std::pair{100, 150}, std::pair{0, 50}, std::pair{200, 250}}) click(x, y);
    ASSERT_EQ(began.size(), 3u);
    const eng::Vec2 expected[] = {{50, 50}, {0, 100}, {100, 0}};  // the middle, the frame's corners
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(began[i].x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(began[i].y, expected[i].y, 0.01f) << i;
    }
    // On the bars: no finger begins, and the lifting that follows ends none.
    began.clear(), ended.clear();
    for (const auto& [x, y] : {std::pair{100, 20}, std::pair{100, 290}, std::pair{3, 299}}) click(x, y);
    EXPECT_TRUE(began.empty());
    EXPECT_TRUE(ended.empty());
}

TEST_F(FramedWindowTest, AFingerOfATouchScreenMapsAsTheMouseDoes) {
    ASSERT_TRUE(open(300, 200, 100, 100));  // bars at the sides: the frame spans x 50 to 250
    listen();
    // SDL gives fingers in fractions of the window, top-left origin.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);  // in the game: (50, 75) points
    finger(SDL_FINGERUP, 1, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 2, 0.1f, 0.5f);   // on the left bar
    finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 2, 0.5f, 0.5f);
    while (platform().pollEvents(eng::FrameDriver::instance()) != eng::PlatformEvent::None) {
    }
    ASSERT_EQ(began.size(), 1u) << "the finger on the bar is no touch, nor are its moves";
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(began[0].x, 50, 0.01f);
    EXPECT_NEAR(began[0].y, 75, 0.01f);
}

TEST_F(FramedWindowTest, AFingerDraggedOntoTheBackdropStaysAtTheEdge) {
    ASSERT_TRUE(open(300, 200, 100, 100));  // bars at the sides: the frame spans x 50 to 250
    std::vector<eng::Vec2> moved;
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->onTouchesMoved = [&](const std::vector<eng::Touch*>& touches) {
        for (eng::Touch* t : touches) moved.push_back(t->getLocation());
    };
    eng::FrameDriver::instance().getTouchDispatch().addListener(listener, 0);
    listen();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 150, e.button.y = 100;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 290, e.motion.y = 10;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 5, e.button.y = 195;
    SDL_PushEvent(&e);
    while (platform().pollEvents(eng::FrameDriver::instance()) != eng::PlatformEvent::None) {
    }
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(ended.size(), 1u) << "a finger that began in the game ends wherever it is lifted";
    EXPECT_NEAR(moved[0].x, 100, 0.01f);
    EXPECT_NEAR(moved[0].y, 95, 0.01f);
    EXPECT_NEAR(ended[0].x, 0, 0.01f);
    EXPECT_NEAR(ended[0].y, 2.5f, 0.01f);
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
