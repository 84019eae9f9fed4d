// RenderKit.h — a real SDL window (OffscreenWindow.h) for the render tests.
//
// Each test opens its own window of the size it needs, draws through the frame driver and
// reads the frame back through the platform's screenshot, so the whole path a player's
// frame takes is exercised: nodes → renderer → GL → kept frame → PNG.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GraphicsKit.h"
#include "OffscreenWindow.h"
#include "Screenshot.h"
#include "eng/Node.h"
#include "eng/Platform.h"
#include "eng/Sprite.h"
#include "gl/GlRenderer.h"

namespace gfxtest {

class RenderTest : public sltest::OffscreenWindowTest {
protected:
    void SetUp() override {
        sltest::OffscreenWindowTest::SetUp();
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.setContentRoot(SL_CONTENT_DIR);
        fs.clearSearchPaths();
        fs.addSearchPath(dir.path());
        fs.addSearchPath("Assets");
    }

    /// Opens a window of `pixelW` × `pixelH` pixels showing `pointW` × `pointH` points
    /// (0 = the platform's choice) and makes it the frame driver's platform.
    bool open(int pixelW = 200, int pixelH = 200, int pointW = 200, int pointH = 200) {
        if (!openWindow({pixelW, pixelH, pointW, pointH})) return false;
        scene = eng::Scene::create();
        driver().runWithScene(scene);
        return true;
    }

    /// Draws the scene and returns the frame as the screenshot file holds it.
    sltest::Image frame() {
        eng::FrameDriver::instance().drawScene();
        return sltest::screenshot(dir.file("frame.png"));
    }

    eng::GlRenderer* gl() { return dynamic_cast<eng::GlRenderer*>(platform().renderer()); }

    /// A PNG in the test folder, by bare name.
    std::string solid(const std::string& name, int w, int h, eng::Color4B c) {
        EXPECT_TRUE(writeSolidPng(dir.file(name), w, h, c));
        return name;
    }

    /// Adds a red square of `side` points with its bottom-left corner at `x`, `y` points.
    void square(float x, float y, float side) {
        eng::Sprite* sprite = eng::Sprite::create(solid("red.png", 10, 10, eng::Color4B(255, 0, 0, 255)));
        sprite->setAnchorPoint(eng::Vec2(0, 0));
        sprite->setPosition(x, y);
        sprite->setScale(side / 10);
        scene->addChild(sprite);
    }

    sltest::TempDir dir{"sl-gfx"};
    eng::Scene* scene = nullptr;
};

/// Pixels of `image` for which `pick` holds, and the box they span (scene coordinates,
/// y up; max exclusive).
struct Ink {
    int count = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};
template <class Pick>
Ink inkOf(const sltest::Image& image, Pick pick) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!pick(image.at(x, y))) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxX = std::max(ink.maxX, x + 1);
            ink.maxY = std::max(ink.maxY, y + 1);
        }
    }
    return ink;
}

inline bool isRed(eng::Color4B c) { return c.r > 200 && c.g < 50 && c.b < 50; }
inline bool isBlack(eng::Color4B c) { return c.r < 8 && c.g < 8 && c.b < 8; }

}  // namespace gfxtest
