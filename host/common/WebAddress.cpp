// WebAddress.cpp — address checks and percent-encoding.
#include "WebAddress.h"

namespace host {

namespace {

// Decides whether an address may be opened, and encodes text for use inside one. isOpenableAddress
// runs its checks in order, stops at the first that fails and leaves the cause in reason, which
// stays untouched on success. percentEncode is independent of it. The prefix given here must be in
// lower case, as only the text is folded.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        // Past the end of the text a zero byte stands in, which matches no prefix character, so a
        // shorter text fails.
        char c = i < text.size() ? text[i] : '\0';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A space, an ASCII control character, or (in UTF-8) one of the C1 controls U+0080..U+009F.
bool hasSpaceOrControl(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            // 0xC2 also leads printable characters, so the second byte decides: C2 85 is refused,
            // C2 A9 passes.
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

}  // namespace

bool isOpenableAddress(const std::string& url, std::string& reason) {
    if (url.empty()) {
        reason = "empty";
        return false;
    }
    if (url.size() > kMaxAddressBytes) {
        reason = "longer than " + std::to_string(kMaxAddressBytes) + " bytes";
        return false;
    }
    if (url[0] == '-') {
        reason = "starts with '-'";
        return false;
    }
    if (hasSpaceOrControl(url)) {
        reason = "holds a space or a control character";
        return false;
    }
    // Index of the first byte after the scheme; 0 means that neither scheme matched.
    size_t rest = 0;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    if (rest == 0) {
        reason = "not an http or https address";
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
        reason = "has no host name";
        return false;
    }
    return true;
}

std::string percentEncode(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, because a negative char would give a negative index into hex. The bytes C3 A9
        // come out as %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        // Spelled out: the C library's character classes follow the locale.
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace host
