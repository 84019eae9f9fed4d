// The SDL backend's window resized while the game runs: the points the game sees stay as
// they were laid out at start, only their scale follows the new size; the frame is the
// points' rectangle fitted into the new window and centred, with the backdrop around it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RenderKit.h"
#include "eng/Sprite.h"

namespace {

using eng::Size;

class WindowResizeTest : public gfxtest::RenderTest {
protected:
    /// Resizes the open window as a player dragging its corner would, and lets a frame
    /// take in the size event.
    void resizeTo(int width, int height) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, width, height);
        eng::FrameDriver::instance().runFrame();
    }
};

TEST_F(WindowResizeTest, ThePointsStayAndTheirRectangleFitsTheNewSize) {
    // The width in points is the configuration's; the height follows the aspect at start.
    ASSERT_TRUE(open(200, 300, 0, 0));
    const float width = eng::engineConfig().defaultPoints.width;
    const Size points(width, width * 1.5f);
    ASSERT_EQ(platform().windowPoints(), points);
    EXPECT_FLOAT_EQ(platform().pixelsPerPoint(), 200 / width);

    struct Case {
        int pixelW, pixelH;
    };
    // Wider (bars at the sides), narrower (bars above and below), the same shape larger.
    for (const Case& c : {Case{400, 400}, Case{300, 150}, Case{120, 360}, Case{400, 600}}) {
        SCOPED_TRACE(std::to_string(c.pixelW) + "x" + std::to_string(c.pixelH));
        resizeTo(c.pixelW, c.pixelH);
        EXPECT_EQ(platform().windowPoints(), points) << "the layout stays";
        EXPECT_EQ(eng::FrameDriver::instance().getWinSize(), points);
        const float scale = std::min(float(c.pixelW) / points.width, float(c.pixelH) / points.height);
        EXPECT_NEAR(platform().pixelsPerPoint(), scale, 0.01f);
        const int frameW = int(std::lround(points.width * scale)), frameH = int(std::lround(points.height * scale));
        const int frameX = (c.pixelW - frameW) / 2, frameY = (c.pixelH - frameH) / 2;
        EXPECT_EQ(platform().framePixels(), eng::Rect(float(frameX), float(frameY), float(frameW), float(frameH)));

        // The top-right quarter of the points is the top-right quarter of the frame; the
        // square reaches past the points, and nothing of it past the frame.
        scene->removeAllChildren();
        square(points.width / 2, points.height / 2, 2 * std::max(points.width, points.height));
        const sltest::Image image = frame();
        ASSERT_EQ(image.width, c.pixelW) << "the screenshot has the window's new pixels";
        ASSERT_EQ(image.height, c.pixelH);
        const gfxtest::Ink ink = gfxtest::inkOf(image, gfxtest::isRed);
        EXPECT_NEAR(ink.minX, frameX + frameW / 2, 1);
        EXPECT_NEAR(ink.minY, frameY + frameH / 2, 1);
        EXPECT_EQ(ink.maxX, frameX + frameW);
        EXPECT_EQ(ink.maxY, frameY + frameH);
    }
}

TEST_F(WindowResizeTest, ALandscapeWindowAtStartGetsThePortraitLayoutBetweenBars) {
    ASSERT_TRUE(open(400, 200, 0, 0));
    const Size widest = eng::engineConfig().defaultPoints;
    EXPECT_EQ(platform().windowPoints(), widest) << "never wider in shape than the default points";
    const float frameW = std::round(200 * widest.width / widest.height);
    EXPECT_EQ(platform().framePixels(), eng::Rect(std::floor((400 - frameW) / 2), 0, frameW, 200));
    square(0, 0, widest.height);
    const gfxtest::Ink ink = gfxtest::inkOf(frame(), gfxtest::isRed);
    EXPECT_EQ(ink.minX, int(std::floor((400 - frameW) / 2)));
    EXPECT_EQ(ink.maxX - ink.minX, int(frameW));
    EXPECT_EQ(ink.maxY - ink.minY, 200);
}

TEST_F(WindowResizeTest, FixedPointsStayAndOnlyTheDensityChanges) {
    ASSERT_TRUE(open(200, 200, 100, 100));
    resizeTo(300, 300);
    EXPECT_EQ(platform().windowPoints(), Size(100, 100)) << "--points holds whatever the window";
    EXPECT_FLOAT_EQ(platform().pixelsPerPoint(), 3.0f);
    square(50, 50, 50);
    const gfxtest::Ink ink = gfxtest::inkOf(frame(), gfxtest::isRed);
    EXPECT_EQ(ink.minX, 150);
    EXPECT_EQ(ink.minY, 150);
    EXPECT_EQ(ink.maxX, 300);
    EXPECT_EQ(ink.maxY, 300);
}

}  // namespace
