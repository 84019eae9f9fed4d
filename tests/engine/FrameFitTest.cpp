// The points a game is laid out for at start, and their rectangle in windows of every shape.
#include <gtest/gtest.h>

#include <string>

#include "eng/FrameFit.h"

namespace {

using eng::FrameFit;
using eng::Size;

TEST(FrameFitTest, StartPointsFollowATallWindowButNeverGetWiderThanThreeToFour) {
    const Size widest(768, 1024);
    struct Case {
        int windowW, windowH, pointW, pointH;
        Size expected;
    };
    const Case cases[] = {
        {768, 1024, 0, 0, {768, 1024}},    // the widest shape itself
        {540, 1170, 0, 0, {768, 1664}},    // a tall phone: more sky
        {640, 960, 0, 0, {768, 1152}},     // 2 : 3
        {1920, 1080, 0, 0, {768, 1024}},   // landscape: the portrait layout, bars at the sides
        {1024, 768, 0, 0, {768, 1024}},    //
        {1600, 900, 0, 0, {768, 1024}},    //
        {640, 960, 320, 0, {320, 480}},    // a width of its own, the height from the aspect
        {1000, 500, 320, 0, {320, 427}},   // ... never wider than 3 : 4 either
        {1920, 1080, 640, 960, {640, 960}},  // both given: as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " points " +
                     std::to_string(c.pointW) + "x" + std::to_string(c.pointH));
        EXPECT_EQ(FrameFit::startPoints(c.windowW, c.windowH, c.pointW, c.pointH, widest), c.expected);
    }
}

TEST(FrameFitTest, ThePointsAreScaledToFitAndCentred) {
    struct Case {
        int windowW, windowH;
        int x, y, w, h;
    };
    const Case cases[] = {
        {768, 1024, 0, 0, 768, 1024},      // the same shape: no bars
        {1920, 1080, 555, 0, 810, 1080},   // bars at the sides
        {1024, 768, 224, 0, 576, 768},     //
        {540, 1170, 0, 225, 540, 720},     // bars above and below
        {384, 512, 0, 0, 384, 512},        // smaller, same shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        const FrameFit fit = FrameFit::of(c.windowW, c.windowH, Size(768, 1024));
        EXPECT_EQ(fit.x, c.x);
        EXPECT_EQ(fit.y, c.y);
        EXPECT_EQ(fit.w, c.w);
        EXPECT_EQ(fit.h, c.h);
        EXPECT_EQ(fit.hasBars(), c.w != c.windowW || c.h != c.windowH);
        EXPECT_FLOAT_EQ(fit.pixelsPerPoint(), float(c.w) / 768);
    }
}

TEST(FrameFitTest, PositionsMapToPointsAndTheBackdropIsNotCovered) {
    // 1920 × 1080 around 768 × 1024 points: the frame spans x 555 to 1365.
    const FrameFit fit = FrameFit::of(1920, 1080, Size(768, 1024));
    const float left = 555.0f / 1920, right = 1365.0f / 1920;
    EXPECT_TRUE(fit.covers(0.5f, 0.5f));
    EXPECT_TRUE(fit.covers(left, 0));
    EXPECT_TRUE(fit.covers(right, 1));
    EXPECT_FALSE(fit.covers(left - 0.01f, 0.5f)) << "the left bar";
    EXPECT_FALSE(fit.covers(right + 0.01f, 0.5f)) << "the right bar";
    EXPECT_FALSE(fit.covers(0.01f, 0.99f));

    const eng::Vec2 middle = fit.pointAt(0.5f, 0.5f);
    EXPECT_NEAR(middle.x, 384, 0.5f);
    EXPECT_NEAR(middle.y, 512, 0.5f);
    const eng::Vec2 topLeft = fit.pointAt(left, 0);
    EXPECT_NEAR(topLeft.x, 0, 0.01f);
    EXPECT_NEAR(topLeft.y, 1024, 0.01f) << "window rows count down, points up";
    const eng::Vec2 onTheBar = fit.pointAt(0.99f, 0.25f);
    EXPECT_NEAR(onTheBar.x, 768, 0.01f) << "the nearest point of the edge";
    EXPECT_NEAR(onTheBar.y, 768, 0.5f);
}

}  // namespace
