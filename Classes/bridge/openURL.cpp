// openURL.cpp — the web-page call.
#include "bridge/openURL.h"

#include "bridge/vlHostCall.h"
#include "bridge/vlMarcketing.h"

// The request goes to the host class of vlMarcketing, not one of its own.
bool openURL(const std::string& url) {
    return vlHostCall::send(vlMarcketing::hostClass, "openURL", "(Ljava/lang/String;)V", {url});
}
