// EscapedText.cpp — backslash escapes for one-line records.
#include "EscapedText.h"

namespace host {

// Walks the text byte by byte, doubling the backslash itself so that an original backslash differs
// from one that starts an escape.
std::string escapeText(const std::string& text) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up cannot be negative and pass the c < 0x20
        // test.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    // High half first: 0x1B gives 1, then 11, which is written \x1b.
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace host
