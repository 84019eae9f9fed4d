// The SDL backend's window resized while the game runs: the points the game sees, the
// pixels per point and the frame target follow the new size, and a frame drawn afterwards
// covers the new window exactly.
#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderKit.h"
#include "eng/Sprite.h"

namespace {

using eng::Color4B;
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

TEST_F(WindowResizeTest, PointsDensityAndTheFrameFollowTheNewSize) {
    // The width in points stays the configuration's; the height follows the aspect.
    ASSERT_TRUE(open(200, 300, 0, 0));
    const float width = eng::engineConfig().defaultPoints.width;
    ASSERT_EQ(platform().windowPoints(), Size(width, width * 1.5f));
    EXPECT_FLOAT_EQ(platform().pixelsPerPoint(), 200 / width);

    struct Case {
        int pixelW, pixelH;
    };
    for (const Case& c : {Case{400, 400}, Case{300, 150}, Case{120, 360}}) {
        SCOPED_TRACE(std::to_string(c.pixelW) + "x" + std::to_string(c.pixelH));
        resizeTo(c.pixelW, c.pixelH);
        const float height = std::round(width * float(c.pixelH) / float(c.pixelW));
        EXPECT_EQ(platform().windowPoints(), Size(width, height));
        EXPECT_FLOAT_EQ(platform().pixelsPerPoint(), float(c.pixelW) / width);
        EXPECT_EQ(eng::FrameDriver::instance().getWinSize(), Size(width, height));

        // The top-right quarter of the points is the top-right quarter of the pixels.
        scene->removeAllChildren();
        square(width / 2, height / 2, std::max(width, height));
        const sltest::Image image = frame();
        ASSERT_EQ(image.width, c.pixelW) << "the frame target has the window's new pixels";
        ASSERT_EQ(image.height, c.pixelH);
        const gfxtest::Ink ink = gfxtest::inkOf(image, gfxtest::isRed);
        EXPECT_NEAR(ink.minX, c.pixelW / 2, 1);
        EXPECT_NEAR(ink.minY, c.pixelH / 2, 1);
        EXPECT_EQ(ink.maxX, c.pixelW);
        EXPECT_EQ(ink.maxY, c.pixelH);
    }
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
