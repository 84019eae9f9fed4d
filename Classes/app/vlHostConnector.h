// vlHostConnector.h — the application's notifications sent on to the host's services
// through the bridge: launch to analytics and then to the leaderboard, each return to the
// foreground to analytics.
//
// The application uses it unless something else is plugged into its seam (tests do).
// Depends on vlAppConnector.h, bridge/vlGaming.h, bridge/vlMarcketing.h.
#pragma once

#include "app/vlAppConnector.h"

/// The connector that reaches the host.
class vlHostConnector : public vlAppConnector {
public:
    /// vlMarcketing::didFinishLaunching.
    void didFinishLaunching() override;
    /// vlGaming::authenticateLocalUser.
    void authenticateLocalUser() override;
    /// vlMarcketing::didBecomeActive.
    void didBecomeActive() override;
};
