// EngineTest.h — shared fixtures and helpers for tests that run the engine headless.
//
// resetEngine() is the one reset of every process-wide engine state between tests. EngineTest
// is the one headless fixture: every test starts from that reset, the engine configuration's
// defaults and a fresh HeadlessPlatform (its window open, the default points) at a fixed
// 1/60 s per frame, and ends with the same reset and no platform. GameTest adds the game's
// configuration, the real content folder and a fresh temporary save folder. TempDir and
// LogLines are usable alone. Header-only on purpose: a test links only what it uses.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameConfig.h"       // the game's engine configuration (host/common)
#include "RandState.h"        // freshRandom: the generator is process-wide state too
#include "TemporaryFolder.h"  // the hosts' temporary folder (host/common, header-only)
#include "eng/Audio.h"
#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/KeyValueStore.h"
#include "eng/Label.h"
#include "eng/Log.h"
#include "eng/Notice.h"
#include "eng/ParticleSystem.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture.h"
#if __has_include("services/vlSearchPaths.h")
#include "services/vlSearchPaths.h"  // a game test's: the folders of the game's file names
#endif

namespace sltest {

/// A fresh folder under the system's temporary folder, removed with everything in it (the
/// hosts' own, with a prefix of the tests').
class TempDir : public host::TemporaryFolder {
public:
    explicit TempDir(const std::string& prefix = "sl-test") : TemporaryFolder(prefix) {}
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

/// Puts every piece of process-wide engine state back where a fresh process has it: the
/// frame driver (scene, listeners, actions, clock), the pending releases, every cache
/// (textures, sprite frames, shader programs, particle definitions, fonts), the audio ids and
/// volume, the notices waiting, the engine configuration and the C library's random
/// generator (the state of a process that has not drawn yet). The installed platform, the
/// file system's root and search paths and the host calls stay: fixtures set those themselves.
inline void resetEngine() {
    eng::FrameDriver::instance().reset();
    eng::AutoreleasePool::instance().drain();
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    eng::ProgramCache::instance().removeAll();
    eng::ParticleSystem::clearDefinitionCache();
    eng::Label::clearFontCache();
    eng::Audio::instance().reset();
    eng::Notices::instance().clear();
    eng::setEngineConfig(eng::EngineConfig{});
    eng::AutoreleasePool::instance().drain();  // what the caches held last
    freshRandom();
}

/// The headless engine of a test: reset, a fresh HeadlessPlatform (window open unless a test
/// leaves that to the code under test) at a fixed 1/60 s per frame, and the same reset, with
/// the platform removed, afterwards.
class EngineTest : public ::testing::Test {
protected:
    /// The frame time every fixture frame advances by.
    static constexpr float kFrameDt = 1.0f / 60.0f;

    void SetUp() override {
        resetEngine();
        configure();
        auto platform = std::make_unique<eng::HeadlessPlatform>(points());
        platform_ = platform.get();
        if (opensWindow()) platform_->createWindow(eng::WindowConfig{});
        driver().setPlatform(std::move(platform));
        driver().setFixedDeltaTime(kFrameDt);
    }

    void TearDown() override {
        resetEngine();
        driver().setPlatform(nullptr);
        platform_ = nullptr;
    }

    /// The engine configuration is in its defaults here; a fixture may set its own.
    virtual void configure() {}
    /// The points the platform reports (empty: the configuration's default points).
    virtual eng::Size points() const { return eng::Size(); }
    /// Whether the fixture opens the window (false: the code under test does).
    virtual bool opensWindow() const { return true; }

    static eng::FrameDriver& driver() { return eng::FrameDriver::instance(); }
    /// The platform installed for this test.
    eng::HeadlessPlatform& platform() { return *platform_; }
    /// Runs `count` frames.
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) driver().runFrame();
    }

private:
    eng::HeadlessPlatform* platform_ = nullptr;
};

/// EngineTest plus the game's engine configuration, the real content folder (with the game's
/// search paths, in a test of the game) and a fresh save folder.
class GameTest : public EngineTest {
protected:
    /// The game's own configuration, as the desktop host installs it.
    void configure() override { eng::setEngineConfig(host::gameConfig()); }

    void SetUp() override {
        EngineTest::SetUp();
#ifdef SL_CONTENT_DIR
        eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
#endif
#if __has_include("services/vlSearchPaths.h")
        vlSearchPaths::add();  // in a game test: the folders its host adds before the game starts
#endif
        eng::KeyValueStore::setSaveDirectory(saves_.path());
    }

    /// The save folder of this test.
    const std::string& saveDir() const { return saves_.path(); }

private:
    TempDir saves_{"sl-saves"};
};

}  // namespace sltest
