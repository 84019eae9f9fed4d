// openURL.h — opens a web page through the host ("openURL" of the analytics host class,
// which owns the phone's browser hand-over).
//
// Answers whether the call reached the host; the host decides whether it opens the page.
// Depends on vlHostCall.h.
#pragma once

#include <string>

/// Asks the host to open `url` in the browser; true when the host got the request.
bool openURL(const std::string& url);
