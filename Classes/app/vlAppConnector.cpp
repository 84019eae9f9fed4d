// vlAppConnector.cpp — the do-nothing notifications.
#include "vlAppConnector.h"

void vlAppConnector::didFinishLaunching() {}
void vlAppConnector::authenticateLocalUser() {}
void vlAppConnector::didBecomeActive() {}
