// Digest.cpp — FNV-1a over bytes, numbers by their shortest round-trip text.
#include "Digest.h"

#include <charconv>  // to_chars: locale-independent, exact

namespace host {

void Digest::add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= bytes[i];
        hash_ *= 0x100000001b3ULL;
    }
}

void Digest::addNumber(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    add(buffer, ec == std::errc() ? size_t(end - buffer) : 0);
    add(";", 1);  // numbers one after another stay apart
}

void Digest::addNumber(long long value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    add(buffer, ec == std::errc() ? size_t(end - buffer) : 0);
    add(";", 1);
}

std::string Digest::hex() const {
    static const char* digits = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 0; i < 16; ++i) text[size_t(i)] = digits[(hash_ >> (60 - 4 * i)) & 15];
    return text;
}

}  // namespace host
