// ui-preview — draws one UI description as a plain view, offscreen, and writes a PNG.
//
//   ui-preview FILE --size WxH --screenshot OUT.png [--content DIR]
//
// FILE is a bare name found through the game's search paths, or a path. The window is
// W × H points at one pixel per point, so a screen can be checked at any phone or tablet
// size without a display (SDL's offscreen video driver is chosen unless SDL_VIDEODRIVER
// says otherwise). Depends on the engine's SDL backend and the game's vlView; the game's
// search paths are set while the program loads, as they are for the game.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameConfig.h"  // the game's engine configuration, as the hosts install it
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/Platform.h"
#include "eng/Ref.h"
#include "eng/SdlPlatform.h"
#include "services/vlSearchPaths.h"
#include "ui/vlView.h"

#ifndef SL_CONTENT_DIR
#define SL_CONTENT_DIR "content"
#endif

namespace {

constexpr const char* kUsage =
    "usage: ui-preview FILE --size WxH --screenshot OUT.png [--content DIR]\n"
    "  FILE          a UI description: a bare name (found through the search paths) or a path\n"
    "  --size WxH    the window in points, drawn at one pixel per point (e.g. 640x960)\n"
    "  --screenshot  the PNG to write\n"
    "  --content     the content folder (default " SL_CONTENT_DIR ")\n";

struct Options {
    std::string file, screenshot, content = SL_CONTENT_DIR;
    int width = 0, height = 0;
    bool help = false;
};

// "640x960" → 640, 960; false unless both are whole numbers from 1 to 16384.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& part, int& out) {
        if (part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::atoi(part.c_str());
        return out >= 1 && out <= 16384;
    };
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

// Fills `options` from the arguments; an error text when they are not usable.
std::string parseArguments(const std::vector<std::string>& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return std::string();
        } else if (arg == "--size") {
            std::string size;
            if (!value(size) || !parseSize(size, options.width, options.height))
                return "--size wants WxH, for example 640x960";
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot) || options.screenshot.empty())
                return "--screenshot wants a file name";
        } else if (arg == "--content") {
            if (!value(options.content) || options.content.empty()) return "--content wants a folder";
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (options.file.empty()) {
            options.file = arg;
        } else {
            return "only one description at a time (" + options.file + ", " + arg + ")";
        }
    }
    if (options.file.empty()) return "no description given";
    if (options.width == 0) return "--size is required";
    if (options.screenshot.empty()) return "--screenshot is required";
    return std::string();
}

}  // namespace

int main(int argc, char** argv) {
    eng::setEngineConfig(host::gameConfig());
    Options options;
    const std::string error = parseArguments(std::vector<std::string>(argv + 1, argv + argc), options);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "ui-preview: %s\n%s", error.c_str(), kUsage);
        return 2;
    }

    // No display and no sound device needed: the preview only draws.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    eng::FileSystem& files = eng::FileSystem::instance();
    files.setContentRoot(options.content);
    vlSearchPaths::add();
    if (files.fullPathFor(options.file).empty()) {
        std::fprintf(stderr, "ui-preview: cannot find %s (content folder %s)\n", options.file.c_str(),
                     options.content.c_str());
        return 1;
    }

    std::unique_ptr<eng::Platform> platform = eng::createSdlPlatform();
    if (!platform) {
        std::fputs("ui-preview: SDL video did not start (see the messages above)\n", stderr);
        return 1;
    }
    eng::WindowConfig config;
    config.title = "ui-preview";
    config.pixelWidth = config.pointWidth = options.width;
    config.pixelHeight = config.pointHeight = options.height;
    config.vsync = false;
    eng::Platform& window = *platform;
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.setPlatform(std::move(platform));
    if (!window.createWindow(config)) {
        std::fputs("ui-preview: could not open the offscreen window\n", stderr);
        driver.shutDown();
        return 1;
    }
    driver.setFixedDeltaTime(1.0f / 60);

    int status = 0;
    {
        // The view is laid out against the window while it is built, so the window comes first.
        eng::RefPtr<eng::Scene> scene = eng::Scene::create();
        eng::RefPtr<vlView> view = vlView::createFromFile(options.file);
        if (!scene || !view) {
            std::fprintf(stderr, "ui-preview: could not build a view from %s\n", options.file.c_str());
            status = 1;
        } else {
            scene->addChild(view.get());
            driver.runWithScene(scene.get());
            driver.runFrame();
            if (!window.screenshot(options.screenshot)) {
                std::fprintf(stderr, "ui-preview: could not write %s\n", options.screenshot.c_str());
                status = 1;
            } else {
                const eng::Size points = driver.getWinSize();
                std::printf("ui-preview: %s drawn at %dx%d points, written to %s\n", options.file.c_str(),
                            int(points.width), int(points.height), options.screenshot.c_str());
            }
        }
    }
    driver.shutDown();
    return status;
}
