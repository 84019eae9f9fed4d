// Color3BFromString.cpp — parsing the colour text.
#include "ui/Color3BFromString.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "services/vlUtils.h"  // decimalFromString

namespace {

// One channel: the number in single precision, truncated toward zero, its low 8 bits.
// Done in floating point so that negative or huge numbers wrap the same way in-range ones
// do (a float-to-unsigned cast is undefined for those).
uint8_t channel(const std::string& piece) {
    const float value = decimalFromString(piece);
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
