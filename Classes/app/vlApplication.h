// vlApplication.h — the game's application object: launch, background and foreground.
//
// The host calls engineEntry(), which creates it. Launch sets up the frame driver, runs the
// window's scene and pushes the first controller; the host's services hear of launch and
// of every return to the foreground through a vlAppConnector (the bridge's vlHostConnector
// unless another is set). Which controller comes first and which connector is used are
// settable, so that the game screen plugs in here (and tests put their own); the entry hook
// puts the game screen's controller (vlGameViewController) there when nothing else was. The
// host adds the game's search paths (services/vlSearchPaths.h) before it calls the entry
// hook. Depends on eng/Application.h (app/vlWindow.h,
// framework/vlEventManager.h, screens/vlGameViewController.h and eng/FrameDriver.h in the
// .cpp).
#pragma once

#include <functional>

#include "eng/Application.h"

class vlAppConnector;
class vlViewController;

/// The application object; the engine notifies it of its life cycle.
class vlApplication : public eng::Application {
public:
    /// Makes the first controller at launch.
    using ControllerFactory = std::function<vlViewController*()>;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    /// A battle running when the game ends is credited as its reset would credit it.
    void applicationWillTerminate() override;

    /// Sets what makes the first controller (empty: a plain vlViewController).
    static void setFirstControllerFactory(ControllerFactory factory);
    /// What makes the first controller (empty when nothing is set).
    static const ControllerFactory& firstControllerFactory();
    /// Whether the game screen made by the entry hook pauses a battle when the window loses
    /// the focus (on by default; a desktop host may turn it off).
    static void setPauseOnFocusLoss(bool on);
    static bool pauseOnFocusLoss();
    /// Sets the connector told of launch and foreground (not owned; null: the host's, vlHostConnector).
    static void setConnector(vlAppConnector* connector);
    /// The connector in use.
    static vlAppConnector& connector();

private:
    struct Seams {
        ControllerFactory firstController;
        vlAppConnector* connector = nullptr;
        bool pauseOnFocusLoss = true;
    };
    static Seams& seams();
};
