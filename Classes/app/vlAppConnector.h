// vlAppConnector.h — what the application tells the host's services at launch and on each
// return to the foreground.
//
// The application calls these at fixed moments; the host services (analytics and
// leaderboard connectors) sit behind them. This base does nothing, so the game runs, and
// tests run, whether or not a host is there. Depends on nothing.
#pragma once

/// The application's notifications to the host's services; every one does nothing here.
class vlAppConnector {
public:
    virtual ~vlAppConnector() = default;
    /// Launch finished (analytics).
    virtual void didFinishLaunching();
    /// Launch finished, after didFinishLaunching (leaderboard sign-in).
    virtual void authenticateLocalUser();
    /// Back in the foreground (analytics).
    virtual void didBecomeActive();
};
