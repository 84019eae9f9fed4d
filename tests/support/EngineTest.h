// EngineTest.h — shared fixtures and helpers for tests that run the engine headless.
//
// EngineTest: every test starts from a reset frame driver, an empty release pool and a fresh
// HeadlessPlatform with its window open (768 × 1024 points) at a fixed 1/60 s per frame, and
// ends by dropping the scene, actions, listeners and pending releases. GameTest adds the real
// content folder and a fresh temporary save folder. TempDir and LogLines are usable alone.
// Header-only on purpose: a test links only what it uses (LogLines needs the engine's Log,
// GameTest the FileSystem and KeyValueStore).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "eng/Audio.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/KeyValueStore.h"
#include "eng/Log.h"
#include "eng/Ref.h"

namespace sltest {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "sl-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder (empty when it could not be made).
    const std::string& path() const { return path_; }
    /// A path inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Collects every line logged while it lives.
class LogLines {
public:
    LogLines() : capture_([this](const std::string& line) { lines_.push_back(line); }) {}
    const std::vector<std::string>& lines() const { return lines_; }
    /// Lines containing `part`.
    size_t count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : lines_) n += line.find(part) != std::string::npos;
        return n;
    }
    bool contains(const std::string& part) const { return count(part) > 0; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    eng::LogCapture capture_;
};

/// A clean headless engine for each test.
class EngineTest : public ::testing::Test {
protected:
    /// The frame time every fixture frame advances by.
    static constexpr float kFrameDt = 1.0f / 60.0f;

    void SetUp() override {
        clearEngine();
        auto platform = std::make_unique<eng::HeadlessPlatform>();
        platform_ = platform.get();
        platform_->createWindow(eng::WindowConfig{});
        driver().setPlatform(std::move(platform));
        driver().setFixedDeltaTime(kFrameDt);
    }

    void TearDown() override {
        clearEngine();
        platform_ = nullptr;
    }

    static eng::FrameDriver& driver() { return eng::FrameDriver::instance(); }
    /// The platform installed for this test.
    eng::HeadlessPlatform& platform() { return *platform_; }
    /// Runs `count` frames.
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) driver().runFrame();
    }

private:
    static void clearEngine() {
        driver().reset();
        eng::AutoreleasePool::instance().drain();
        eng::Audio::instance().reset();
    }

    eng::HeadlessPlatform* platform_ = nullptr;
};

/// EngineTest plus the real content folder and a fresh save folder.
class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
#ifdef SL_CONTENT_DIR
        eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
#endif
        eng::KeyValueStore::setSaveDirectory(saves_.path());
    }

    /// The save folder of this test.
    const std::string& saveDir() const { return saves_.path(); }

private:
    TempDir saves_{"sl-saves"};
};

}  // namespace sltest
