// GraphicsKit.h — helpers shared by the graphics tests (headless) and the render tests.
//
// Image fixtures: PNG files made on the fly from a pixel function, so no binary fixture has
// to be kept in the tree; and the shared headless fixture with its files found in a
// temporary folder.
// Temporary folders and captured log lines come from EngineTest.h, decoded pictures from
// Screenshot.h.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EngineTest.h"
#include "eng/EngineConfig.h"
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

/// The one reset of the engine's caches and driver (see EngineTest.h).
inline void clearEngineCaches() { sltest::resetEngine(); }

/// The headless engine of EngineTest with a temporary folder whose files are found by bare
/// name, and the real content folder's Assets after it (the game's font as the fallback).
class HeadlessTest : public sltest::EngineTest {
protected:
    void configure() override {
        eng::EngineConfig config;
        config.fallbackFont = "STENCIL.ttf";
        eng::setEngineConfig(config);
    }
    void SetUp() override {
        sltest::EngineTest::SetUp();
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.setContentRoot(SL_CONTENT_DIR);
        fs.clearSearchPaths();
        fs.addSearchPath(dir.path());  // absolute: joins the root as itself
        fs.addSearchPath("Assets");
    }
    sltest::TempDir dir{"sl-gfx"};
};

}  // namespace gfxtest
