// Application.h — the application life cycle and the game's entry hook.
//
// The host calls engineEntry(), which the game defines: it creates the game's Application
// object. The host then calls applicationDidFinishLaunching() once, and the frame driver
// forwards the platform's background / foreground events to the other two hooks.
#pragma once

namespace eng {

/// Base of the game's application object; exactly one exists.
class Application {
public:
    /// Registers this object as the application (there is one).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application object, or null before engineEntry() ran.
    static Application* instance();

    /// Launch has finished: set up and run the first scene. Returns success.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application went to the background.
    virtual void applicationDidEnterBackground() {}
    /// The application came back to the foreground.
    virtual void applicationWillEnterForeground() {}
    /// The application is about to end (its window closed, a quit asked for, the page
    /// going away): the last chance to save.
    virtual void applicationWillTerminate() {}
};

}  // namespace eng

/// Defined by the game: creates its Application object. Called once by the host.
extern "C" void engineEntry();
