// EscapedText.h — text made safe for a one-line, tab-separated record.
//
// Text from outside (the game's arguments, addresses) goes into the analytics log and the
// debug log; escaped, it can neither split a line nor a field. Depends on eng/Log.h
// (eng::escapeControls, which the debug log applies to every line itself).
#pragma once

#include <string>

namespace host {

/// `text` with "\" written "\\", tab "\t", newline "\n", carriage return "\r", every other
/// control character (below 0x20, and 0x7F) "\xHH", and the Unicode controls and line breaks
/// that some readers end a line at (U+0080 to U+009F, NEL U+0085 among them, and U+2028,
/// U+2029) as the "\xHH" of each of their UTF-8 bytes; everything else, UTF-8 included, as it is.
std::string escapeText(const std::string& text);

}  // namespace host
