// Frames go straight into the window's back buffer: no colour target in between, the bars of
// a framed window stay black whatever the scene reaches into them, and a screenshot taken
// after the frame was swapped still shows it. A window whose surface cannot follow a resize
// (the offscreen driver's) draws through a target instead, and its frames still fill it.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>  // max
#include <string>
#include <vector>

#include "RenderKit.h"
#include "eng/Sprite.h"

namespace {

using eng::Color4B;

class BackBufferTest : public gfxtest::RenderTest {
protected:
    // The window's back buffer as GL holds it (bottom row first), before any swap.
    static std::vector<Color4B> backBuffer(int w, int h) {
        std::vector<Color4B> pixels(size_t(w) * size_t(h));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TEST_F(BackBufferTest, TheFrameIsDrawnIntoTheBackBufferAndTheBarsStayBlack) {
    // Fixed square points in a tall window: the frame is 200 × 200 from row 50 to row 250.
    ASSERT_TRUE(open(200, 300, 100, 100)) << sltest::kNoOffscreenVideo;
    ASSERT_FALSE(gl()->drawsThroughTarget());
    square(-50, -50, 400);  // far past the points on every side
    eng::FrameDriver::instance().drawScene();
    const std::vector<Color4B> window = backBuffer(200, 300);
    int red = 0, blackBars = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Color4B c = window[size_t(y) * 200 + size_t(x)];
            if (y >= 50 && y < 250)
                red += gfxtest::isRed(c);
            else
                blackBars += gfxtest::isBlack(c);
        }
    }
    EXPECT_EQ(red, 200 * 200) << "the frame, in the back buffer itself";
    EXPECT_EQ(blackBars, 2 * 50 * 200) << "the bars";
}

TEST_F(BackBufferTest, AScreenshotAfterTheSwapShowsTheFrameThatWasShown) {
    ASSERT_TRUE(open(120, 80, 120, 80)) << sltest::kNoOffscreenVideo;
    square(60, 0, 60);
    eng::FrameDriver::instance().runFrame();  // drawn, presented and swapped
    EXPECT_FALSE(gl()->canReadFrame());
    const sltest::Image shot = sltest::screenshot(dir.file("after.png"));
    ASSERT_EQ(shot.width, 120);
    const gfxtest::Ink ink = gfxtest::inkOf(shot, gfxtest::isRed);
    EXPECT_EQ(ink.count, 60 * 60);
    EXPECT_EQ(ink.minX, 60);
    EXPECT_EQ(ink.maxY, 60);
}

TEST_F(BackBufferTest, AWindowWhoseSurfaceKeepsItsSizeDrawsThroughATarget) {
    ASSERT_TRUE(open(100, 100, 0, 0)) << sltest::kNoOffscreenVideo;
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 160, 120);
    eng::FrameDriver::instance().runFrame();  // takes in the size event
    if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen") GTEST_SKIP() << "a surface that follows";
    EXPECT_TRUE(gl()->drawsThroughTarget());
    const eng::Size points = platform().windowPoints();
    square(0, 0, std::max(points.width, points.height));
    eng::FrameDriver::instance().runFrame();
    EXPECT_TRUE(gl()->canReadFrame()) << "the target keeps the frame after the swap";
    const sltest::Image shot = sltest::screenshot(dir.file("resized.png"));
    ASSERT_EQ(shot.width, 160);
    ASSERT_EQ(shot.height, 120);
    // The points keep their shape: the target holds the window, the frame centred in it.
    const eng::Rect frame = platform().framePixels();
    ASSERT_LT(frame.size.width, 160.0f);
    const gfxtest::Ink ink = gfxtest::inkOf(shot, gfxtest::isRed);
    EXPECT_EQ(ink.count, int(frame.size.width * frame.size.height));
    EXPECT_EQ(ink.minX, int(frame.minX()));
    EXPECT_EQ(ink.maxX, int(frame.maxX()));
}

}  // namespace
