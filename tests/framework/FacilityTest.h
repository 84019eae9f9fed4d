// FacilityTest.h — the fixture of the frame-animation, path-finder and walker tests.
//
// The real content (search paths of the pictures) plus this folder's data files, which
// tools/fixtures/make_fixtures.py writes: atlases, animation descriptions, path maps and
// graphs, found by their bare names. Log lines are captured and kept off stderr.
#pragma once

#include <string>

#include "EngineTest.h"
#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/SpriteFrame.h"

namespace sltest {

class FacilityTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::setLogToStderr(false);
        eng::FileSystem& files = eng::FileSystem::instance();
        files.clearSearchPaths();
        files.addSearchPath("Assets/GUI");
        files.addSearchPath("Assets");
        files.addSearchPath(SL_TEST_DATA_DIR);
    }
    void TearDown() override {
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::FileSystem::instance().clearSearchPaths();
        GameTest::TearDown();
        eng::setLogToStderr(true);
    }

    LogLines log;
};

}  // namespace sltest
