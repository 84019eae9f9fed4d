// vlUtils.cpp — small shared helpers.
#include "services/vlUtils.h"

#include <cctype>
#include <cmath>

#include "eng/FileSystem.h"
#include "eng/Value.h"  // parseFloat: the same number reading whatever the process locale

namespace {
// The leading decimal number of `text` as text: blanks, sign, digits, fraction, exponent.
// Written out rather than left to strtof, which would also take hexadecimal, "inf" and
// "nan" — none of which is a decimal number.
std::string leadingDecimal(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    auto digit = [&](size_t at) { return at < n && std::isdigit(static_cast<unsigned char>(text[at])); };
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (digit(i)) ++i, digits = true;
    if (i < n && text[i] == '.') {
        ++i;
        while (digit(i)) ++i, digits = true;
    }
    if (!digits) return std::string();
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        if (digit(e)) {
            while (digit(e)) ++e;
            i = e;
        }
    }
    return text.substr(start, i - start);
}
}  // namespace

std::string toString(int value) { return std::to_string(value); }

std::string intToString(int value, int width) {
    std::string text = std::to_string(value);
    if (width > 0 && text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

bool replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

float decimalFromString(const std::string& text) {
    const std::string number = leadingDecimal(text);
    if (number.empty()) return 0;
    const float value = eng::parseFloat(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

float sign(float x) { return x > 0 ? 1.0f : -1.0f; }

int sign(int a) { return a > 0 ? 1 : -1; }

std::string getLevelPath(int a, int b) {
    return eng::FileSystem::instance().fullPathFor("level_" + toString(a) + "_" + toString(b) + ".plist");
}
