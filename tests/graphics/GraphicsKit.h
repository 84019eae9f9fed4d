// GraphicsKit.h — helpers shared by the graphics tests (headless) and the render tests.
//
// Image fixtures: PNG files made on the fly from a pixel function, so no binary fixture has
// to be kept in the tree; and a headless engine whose files are found in a temporary folder.
// Temporary folders and captured log lines come from EngineTest.h, decoded pictures from
// Screenshot.h.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EngineTest.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/ParticleSystem.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture.h"
#include "eng/Types.h"

namespace gfxtest {

/// Writes a PNG whose pixel (x, y) (top-left origin) is `pixel(x, y)`. Returns success.
bool writePng(const std::string& path, int width, int height,
              const std::function<eng::Color4B(int x, int y)>& pixel);
/// A PNG of one colour.
bool writeSolidPng(const std::string& path, int width, int height, eng::Color4B color);
/// Writes text to a file. Returns success.
bool writeText(const std::string& path, const std::string& text);

/// Forgets every cached texture, frame and program and the driver's scene and actions.
inline void clearEngineCaches() {
    eng::FrameDriver::instance().reset();
    eng::AutoreleasePool::instance().drain();
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    eng::ProgramCache::instance().removeAll();
    eng::ParticleSystem::clearDefinitionCache();
    eng::AutoreleasePool::instance().drain();
}

/// A headless engine (768 × 1024 points, 1/60 s frames) with a temporary folder whose
/// files are found by bare name, and the real content folder after it (for the font).
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearEngineCaches();
        auto platform = std::make_unique<eng::HeadlessPlatform>();
        platform->createWindow(eng::WindowConfig{});
        eng::FrameDriver::instance().setPlatform(std::move(platform));
        eng::FrameDriver::instance().setFixedDeltaTime(1.0f / 60.0f);
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.setContentRoot(SL_CONTENT_DIR);
        fs.clearSearchPaths();
        fs.addSearchPath(dir.path());  // absolute: joins the root as itself
        fs.addSearchPath("Assets");
    }
    void TearDown() override { clearEngineCaches(); }
    /// Runs `count` frames of the frame driver.
    static void runFrames(int count) {
        for (int i = 0; i < count; ++i) eng::FrameDriver::instance().runFrame();
    }
    sltest::TempDir dir{"sl-gfx"};
};

}  // namespace gfxtest
