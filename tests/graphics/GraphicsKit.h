// GraphicsKit.h — helpers shared by the graphics tests (headless) and the render tests.
//
// Temporary folders, captured log lines, and image fixtures: PNG files made on the fly
// from a pixel function, so no binary fixture has to be kept in the tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Log.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture.h"
#include "eng/Types.h"

namespace gfxtest {

/// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Every log line written while it lives.
class LogLines {
public:
    LogLines() : capture_([this](const std::string& line) { lines.push_back(line); }) {}
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    eng::LogCapture capture_;
};

/// Writes a PNG whose pixel (x, y) (top-left origin) is `pixel(x, y)`. Returns success.
bool writePng(const std::string& path, int width, int height,
              const std::function<eng::Color4B(int x, int y)>& pixel);
/// A PNG of one colour.
bool writeSolidPng(const std::string& path, int width, int height, eng::Color4B color);
/// Writes text to a file. Returns success.
bool writeText(const std::string& path, const std::string& text);

/// An RGBA8 image, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    /// The pixel at (x, y) with y counted from the BOTTOM, as scene coordinates are.
    eng::Color4B at(int x, int yFromBottom) const;
};
/// Reads a PNG file; an empty image when it cannot.
Image readPng(const std::string& path);

/// Forgets every cached texture, frame and program and the driver's scene and actions.
inline void clearEngineCaches() {
    eng::FrameDriver::instance().reset();
    eng::AutoreleasePool::instance().drain();
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    eng::ProgramCache::instance().removeAll();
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
    TempDir dir;
};

}  // namespace gfxtest
