// EscapedText.h — text made safe for a one-line, tab-separated record.
//
// Text from outside (the game's arguments, addresses) goes into the analytics log and the
// debug log; escaped, it can neither split a line nor a field. Depends on nothing.
#pragma once

#include <string>

namespace host {

/// `text` with "\" written "\\", tab "\t", newline "\n", carriage return "\r" and every other
/// control character (below 0x20, and 0x7F) "\xHH"; everything else, UTF-8 included, as it is.
std::string escapeText(const std::string& text);

}  // namespace host
