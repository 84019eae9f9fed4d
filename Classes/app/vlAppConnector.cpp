// vlAppConnector.cpp — the do-nothing notifications.
#include "app/vlAppConnector.h"

void vlAppConnector::didFinishLaunching() {}
void vlAppConnector::authenticateLocalUser() {}
void vlAppConnector::didBecomeActive() {}
