// openURL.cpp — the web-page call.
#include "bridge/openURL.h"

#include "bridge/vlHostCall.h"

bool openURL(const std::string& url) { return vlHostCall::send(vlHostMethods::openURL, {url}); }
