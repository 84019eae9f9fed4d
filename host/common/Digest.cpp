// Digest.cpp — FNV-1a over bytes, numbers by their shortest round-trip text.
#include "Digest.h"

#include <charconv>  // to_chars: locale-independent, exact
#if !defined(__cpp_lib_to_chars)
#include <iomanip>  // setprecision
#include <sstream>
#endif

namespace host {

void Digest::add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= bytes[i];
        hash_ *= 0x100000001b3ULL;
    }
}

void Digest::addNumber(double value) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    add(buffer, ec == std::errc() ? size_t(end - buffer) : 0);
#else
    // A standard library without decimals in to_chars (the web build's): the first precision
    // that reads back exactly, in the "C" locale.
    std::string text;
    for (int digits = 1; digits <= 17; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::setprecision(digits) << value;
        text = out.str();
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        double back = 0;
        if ((in >> back) && back == value) break;
    }
    add(text);
#endif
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
