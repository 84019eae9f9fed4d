// vlHostConnector.cpp — launch and foreground notifications through the bridge.
#include "app/vlHostConnector.h"

#include "bridge/vlGaming.h"
#include "bridge/vlMarcketing.h"

// Forwards each notification to a shared bridge object fetched at the moment of the call, so it
// keeps no state and leaves the order to the caller.
void vlHostConnector::didFinishLaunching() { vlMarcketing::instance()->didFinishLaunching(); }

void vlHostConnector::authenticateLocalUser() { vlGaming::instance()->authenticateLocalUser(); }

void vlHostConnector::didBecomeActive() { vlMarcketing::instance()->didBecomeActive(); }
