// main.cpp — the web host: the page's canvas and backend, the content packed beside the
// page, the host's services, the game's launch, and the frame loop on the browser's frame
// callback.
//
// What the first frame shows of the content is packed into searchlight.data and mounted at
// /content before main() runs; the rest comes after the first frame (LaterContent.h);
// the saves and the services' stores live in the browser's storage under the names of the
// save folder. The browser calls the frame callback at the display's rate; frames come no
// faster than the game's frame interval (a 120 Hz display runs the game at 60 frames a
// second). A page that cannot start (no WebGL) says why on the page. The page's scripts
// find tagged nodes through sl_tag_box, read the analytics records through
// sl_analytics_records and the score server's queue through sl_score_server_state (for tests
// and automation). With a score server the page's session is recorded and sent (WebScoreSession).
// The start-up is the desktop's (GameStartup.h): folders, window, services, launch.
// Depends on: GameStartup.h, LaterContent.h, WebServices.h, WebScoreSession.h, TagProbe.h,
// eng/WebPlatform.h, the engine's public headers.
#include <emscripten/emscripten.h>

#include <algorithm>  // max
#include <chrono>     // the score server's clock
#include <cstdio>     // snprintf
#include <memory>
#include <string>

#include "GameStartup.h"
#include "LaterContent.h"
#include "TagProbe.h"
#include "WebScoreSession.h"
#include "WebServices.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Platform.h"
#include "eng/WebPlatform.h"

namespace {

constexpr const char* kContentRoot = "/content";
constexpr const char* kLaterPack = "searchlight-later.data";  // beside the page
constexpr const char* kSaveFolder = "/searchlight";  // names the keys in the browser's storage

// Tells the page's script (it shows the text over the canvas).
// clang-format off
EM_JS(void, sl_page_failed, (const char* why), {
    var text = UTF8ToString(why);
    console.log("searchlight: " + text);
    if (Module.searchlight && Module.searchlight.failed) Module.searchlight.failed(text);
});
// clang-format on

// The page going away (closed, reloaded, left for another address): the game ends as a
// desktop window's does, so a battle under way is credited. Nothing runs after pagehide; a
// page the browser keeps to come back to shows the battle ended.
// clang-format off
EM_JS(void, sl_listen_to_pagehide, (), {
    globalThis.addEventListener("pagehide", function() { _sl_page_hidden(); });
});
// clang-format on

struct Page {
    // First: the engine's defaults name the game before anything else reads them.
    host::GameStartup startup{"the console"};
    std::unique_ptr<host::WebServices> services;
    std::unique_ptr<host::WebScoreSession> scores;  // with a score server: the session recorded and sent
    double nextFrame = 0;
    bool laterContentAwaited = false;  // until the first frame asks for it
};

Page& page() {
    static Page p;
    return p;
}

void frame() {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    const double interval = driver.getAnimationInterval();
    const double now = page().startup.window().now();
    // A quarter of an interval early still counts: display frames do not fall exactly on it.
    if (now < page().nextFrame - interval / 4) return;
    page().nextFrame = std::max(page().nextFrame + interval, now - interval);
    page().startup.runFrame([] {
        if (page().scores) page().scores->beforeFrame();
    });
    if (page().scores) page().scores->afterFrame();
    // The rest of the content is fetched once the first frame is shown, so nothing delays it.
    if (page().laterContentAwaited) {
        page().laterContentAwaited = false;
        host::fetchLaterContent(kLaterPack, kContentRoot);
    }
}

bool fail() {
    sl_page_failed(page().startup.failure().c_str());
    page().startup.shutDown();
    return false;
}

bool start() {
    host::GameStartup& startup = page().startup;
    startup.useFolders(kContentRoot, kSaveFolder);
    if (!startup.openWindow(eng::createWebPlatform("#canvas"), eng::WindowConfig())) return fail();
    std::string refused;
    const std::string server = host::WebScoreSession::chooseServer(refused);
    if (!refused.empty()) eng::log("the page's score server is refused: %s", refused.c_str());
    if (!server.empty()) {
        // The wall clock names the sessions (in the order played) and times the retries.
        page().scores = std::make_unique<host::WebScoreSession>(server, kSaveFolder, [] {
            return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        });
    }
    page().services = std::make_unique<host::WebServices>(
        kSaveFolder, [] { return page().startup.window().now(); }, page().scores ? &page().scores->board() : nullptr);
    startup.offerServices(*page().services);
    // Before the launch, which already saves.
    if (page().scores) page().scores->start(startup.window(), page().services->social());
    // Before the launch: the screens are laid out with the sizes of the pictures to come.
    page().laterContentAwaited = host::awaitLaterContent(kContentRoot) > 0;
    if (!startup.launch()) return fail();
    eng::logWithTag("main", "launched");
    sl_listen_to_pagehide();
    return true;
}

}  // namespace

/// "x y width height windowWidth windowHeight" in points (origin bottom-left) of the node
/// tagged `tag`, or "" when no screen shows one. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sl_tag_box(const char* tag) {
    static char text[160];
    eng::Rect box;
    if (!tag || !host::findTaggedBox(tag, box)) return "";
    const eng::Size points = eng::FrameDriver::instance().getWinSize();
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f %.0f %.0f", box.origin.x, box.origin.y,
                  box.size.width, box.size.height, points.width, points.height);
    return text;
}

/// "x y width height" in points (origin bottom-left) of each flying object that can be hit,
/// one per line. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sl_flying_boxes() {
    static std::string text;
    text.clear();
    for (const eng::Rect& box : host::findFlyingBoxes()) {
        char line[96];
        std::snprintf(line, sizeof line, "%.2f %.2f %.2f %.2f\n", box.origin.x, box.origin.y, box.size.width,
                      box.size.height);
        text += line;
    }
    return text.c_str();
}

/// The score of the battle under way, -1 when none runs.
extern "C" EMSCRIPTEN_KEEPALIVE int sl_battle_score() { return host::findBattleScore(); }

/// The analytics records kept in the browser's storage, oldest first, one per line. The
/// text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sl_analytics_records() {
    static std::string text;
    text.clear();
    if (page().services) {
        for (const std::string& record : page().services->analytics().records()) text += record + "\n";
    }
    return text.c_str();
}

/// The page is going away for good (pagehide): the game's last chance to save.
extern "C" EMSCRIPTEN_KEEPALIVE void sl_page_hidden() {
    page().startup.terminate();
    if (page().scores) page().scores->pageHidden();  // after the game's last saves
}

/// What the score server's queue and sender are doing, as JSON ("" without a server). The text
/// lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sl_score_server_state() {
    static std::string text;
    text = page().scores ? page().scores->describe() : "";
    return text.c_str();
}

int main() {
    if (!start()) return 1;
    // The browser drives the frames from here; main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
