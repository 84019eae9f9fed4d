// WebAddress.h — which addresses the desktop host hands to the system's opener, and the
// percent-encoding of text put into an address.
//
// The opener is another program that takes the address as its argument, so an address that
// could be read as an option, a local file or a script is never passed on. Depends on the
// standard library only.
#pragma once

#include <string>

namespace host {

/// Longest address passed on, in bytes.
constexpr size_t kMaxAddressBytes = 2048;

/// True when `url` is an http or https address of at most kMaxAddressBytes with a host name,
/// no spaces and no control characters; otherwise false, with the reason in `reason`.
bool isOpenableAddress(const std::string& url, std::string& reason);

/// `text` (UTF-8) with every byte outside the unreserved set (letters, digits, "-", ".",
/// "_", "~") written as %XX, for a query value.
std::string percentEncode(const std::string& text);

}  // namespace host
