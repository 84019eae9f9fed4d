// GameStartup.h — how every host starts the game, step by step, and runs its frames.
//
// The desktop program and the web page take the same steps, in this order:
//   1. the constructor: the engine is told who the game is (its defaults, the help text and
//      the save folder's name come from that), before anything else;
//   2. useFolders(): the content root with the game's search paths, and the save folder; the
//      notice that progress is not kept is armed before the store opens, since it may find
//      that at once;
//   3. openWindow(): the backend goes into the frame driver and opens its window;
//   4. offerServices(): the host's services are registered under the bridge's host calls and
//      F11 is heard after the game's keys; before the launch, which already tells analytics
//      and the leaderboard;
//   5. launch(): engineEntry() makes the game's Application, which then launches;
// then runFrame() once per frame (the services' deliveries, then the game's frame),
// terminate() when the run ends and shutDown() last. A step that fails answers false and
// failure() says why in a line the host shows its own way (a terminal, the page).
// Depends on ServiceSet.h, GameConfig.h, FullscreenKey.h, ProgressNotice.h, the engine's
// public headers (services/vlSearchPaths.h in the .cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eng/Keys.h"
#include "eng/Platform.h"
#include "eng/Ref.h"

namespace eng {
class Application;
}

namespace host {

class ServiceSet;

/// The start-up and the frames of the game on a host.
class GameStartup {
public:
    /// Step 1. `detailsPlace` is where the host's log goes ("the log", "the console"): a
    /// failed launch sends the player there.
    explicit GameStartup(std::string detailsPlace);
    GameStartup(const GameStartup&) = delete;
    GameStartup& operator=(const GameStartup&) = delete;

    /// Step 2: the game's content under `contentRoot`, found through the game's search paths,
    /// its saves in `saveDir` (empty: the user's data folder).
    void useFolders(const std::string& contentRoot, const std::string& saveDir);
    /// Step 3: installs `platform` in the frame driver and opens its window; false (and the
    /// backend's reason, which may be empty) when it cannot.
    bool openWindow(std::unique_ptr<eng::Platform> platform, const eng::WindowConfig& config);
    /// The platform of the open window.
    eng::Platform& window() { return *window_; }
    /// Step 4: registers `services` (which must outlive the run) and the F11 key.
    void offerServices(ServiceSet& services);
    /// Step 5: makes and launches the game; false when it could not.
    bool launch();
    /// The launched game.
    eng::Application& app() { return *app_; }

    /// One frame: the services deliver, then `beforeGame` (if any) runs, then the game's
    /// frame; false when the game's loop has stopped.
    bool runFrame(const std::function<void()>& beforeGame = nullptr);
    /// The run is over: the game saves what it would lose (a battle under way is credited).
    void terminate();
    /// Releases the window and the engine's state; the last call.
    void shutDown();

    /// Why the last step failed.
    const std::string& failure() const { return failure_; }

private:
    std::string detailsPlace_;
    eng::Platform* window_ = nullptr;  // the frame driver's
    ServiceSet* services_ = nullptr;
    eng::RefPtr<eng::KeyListener> fullscreenKey_;
    eng::Application* app_ = nullptr;
    std::string failure_;
};

}  // namespace host
