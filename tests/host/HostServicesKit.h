// HostServicesKit.h — the desktop services in a test: a headless engine with the real
// content, a fresh save folder, the root window's scene running, and DesktopServices
// registered with the recording opener of data/record-opener.sh, a clock the test moves,
// and a recording social delegate.
#pragma once

#include <stdlib.h>  // setenv

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopServices.h"
#include "EngineTest.h"
#include "RecordingDelegate.h"
#include "RunProgram.h"  // readFile
#include "app/vlWindow.h"
#include "bridge/vlSocial.h"
#include "eng/HostCalls.h"

namespace hosttest {

/// The lines of a text file.
inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// `text` split at every `separator` (a trailing separator ends the last piece).
inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

class HostServicesTest : public sltest::GameTest {
protected:
    static constexpr const char* kOpener = SL_TEST_DATA_DIR "/record-opener.sh";

    void SetUp() override {
        sltest::GameTest::SetUp();
        eng::setLogToStderr(false);
        vlWindow& window = vlWindow::instance();
        driver().runWithScene(window.getScene());
        window.listenToTouches();
        setenv("SL_OPENER_RECORD", openerRecord().c_str(), 1);
        setenv("SL_OPENER_EXIT", "0", 1);
        vlSocial::instance()->delegate = &delegate;
    }
    void TearDown() override {
        vlSocial::instance()->delegate = nullptr;
        services.reset();
        vlWindow& window = vlWindow::instance();
        while (!window.viewControllers.empty()) window.pullViewController(window.viewControllers.back());
        sltest::GameTest::TearDown();
        eng::setLogToStderr(true);
    }

    /// Makes and registers the services; `change` adjusts the test's configuration first.
    host::DesktopServices& start(const std::function<void(host::ServicesConfig&)>& change = {}) {
        host::ServicesConfig config;
        config.saveDir = saveDir();
        config.opener = kOpener;
        config.showScreens = true;
        config.player = "tester";
        config.clock = [this] { return clock; };
        if (change) change(config);
        services = std::make_unique<host::DesktopServices>(config);
        services->registerWith(eng::HostCalls::instance());
        return *services;
    }

    /// One frame as the host runs it: the services' delivery, then the engine's frame.
    void frame() {
        services->frame();
        driver().runFrame();
    }
    /// Frames until every opener has exited and been reaped (at most about 5 s).
    void frameUntilOpenersExit() {
        for (int i = 0; i < 500 && services->opener().running() > 0; ++i) {
            usleep(10000);
            frame();
        }
    }

    /// The argument vectors the opener was started with (sorted: openers run side by side).
    std::vector<std::vector<std::string>> openerRuns() const {
        std::vector<std::vector<std::string>> runs;
        for (const auto& entry : std::filesystem::directory_iterator(openerRecord()))
            runs.push_back(split(readFile(entry.path().string()), '\0'));
        std::sort(runs.begin(), runs.end());
        return runs;
    }
    /// The folder the opener records its runs in, one file per run.
    std::string openerRecord() const { return records.path(); }

    sltest::TempDir records{"sl-opener"};
    double clock = 100;
    bridgetest::RecordingDelegate delegate;
    std::unique_ptr<host::DesktopServices> services;
};

}  // namespace hosttest
