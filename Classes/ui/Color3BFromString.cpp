// Color3BFromString.cpp — parsing the colour text.
#include "ui/Color3BFromString.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eng/Value.h"  // parseFloat: the same number reading whatever the process locale

namespace {

// The leading decimal number of `piece` as text: blanks, sign, digits, fraction, exponent.
// Written out rather than left to strtof, which would also take hexadecimal, "inf" and
// "nan" — none of which is a decimal number of a colour channel.
std::string leadingDecimal(const std::string& piece) {
    size_t i = 0;
    const size_t n = piece.size();
    auto digit = [&](size_t at) { return at < n && std::isdigit(static_cast<unsigned char>(piece[at])); };
    while (i < n && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
    const size_t start = i;
    if (i < n && (piece[i] == '+' || piece[i] == '-')) ++i;
    bool digits = false;
    while (digit(i)) ++i, digits = true;
    if (i < n && piece[i] == '.') {
        ++i;
        while (digit(i)) ++i, digits = true;
    }
    if (!digits) return std::string();
    if (i < n && (piece[i] == 'e' || piece[i] == 'E')) {
        size_t e = i + 1;
        if (e < n && (piece[e] == '+' || piece[e] == '-')) ++e;
        if (digit(e)) {
            while (digit(e)) ++e;
            i = e;
        }
    }
    return piece.substr(start, i - start);
}

// One channel: the number in single precision, truncated toward zero, its low 8 bits.
// Done in floating point so that negative or huge numbers wrap the same way in-range ones
// do (a float-to-unsigned cast is undefined for those); a number too big for a float
// reads as 0.
uint8_t channel(const std::string& piece) {
    const std::string number = leadingDecimal(piece);
    if (number.empty()) return 0;
    const float value = eng::parseFloat(number.c_str(), nullptr);
    if (!std::isfinite(value)) return 0;
    double low = std::fmod(std::trunc(static_cast<double>(value)), 256.0);
    if (low < 0) low += 256.0;
    return static_cast<uint8_t>(low);
}

}  // namespace

eng::Color3B Color3BFromString(const std::string& text) {
    const eng::Color3B black(0, 0, 0);
    if (text.empty()) return black;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return black;
    const std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) return black;

    std::vector<std::string> pieces;
    size_t from = 0;
    for (;;) {
        const size_t comma = inner.find(',', from);
        pieces.push_back(inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (pieces.size() < 3) return black;
    for (const std::string& piece : pieces) {
        if (piece.empty()) return black;
    }
    return eng::Color3B(channel(pieces[0]), channel(pieces[1]), channel(pieces[2]));
}
