// vlUtils.cpp — small shared helpers.
#include "services/vlUtils.h"

#include "eng/FileSystem.h"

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

float sign(float x) { return x > 0 ? 1.0f : -1.0f; }

int sign(int a) { return a > 0 ? 1 : -1; }

std::string getLevelPath(int a, int b) {
    return eng::FileSystem::instance().fullPathFor("level_" + toString(a) + "_" + toString(b) + ".plist");
}
