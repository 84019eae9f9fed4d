// EscapedText.cpp — backslash escapes for one-line records: the log's own, with the
// backslash escaped too so a record reads back exactly.
#include "EscapedText.h"

#include "eng/Log.h"

namespace host {

std::string escapeText(const std::string& text) { return eng::escapeControls(text, true); }

}  // namespace host
