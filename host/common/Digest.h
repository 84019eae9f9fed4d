// Digest.h — a 64-bit FNV-1a digest, written as 16 hexadecimal digits.
//
// Not a cryptographic hash: it tells a damaged replay, a changed content folder or a run that
// ended in another state from the expected one, nothing more. Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// A running FNV-1a digest.
class Digest {
public:
    /// Adds `size` bytes at `data`.
    void add(const void* data, size_t size);
    void add(std::string_view text) { add(text.data(), text.size()); }
    /// Adds a number by its text, so the digest is the same on every machine.
    void addNumber(double value);
    void addNumber(long long value);
    /// The digest so far.
    uint64_t value() const { return hash_; }
    /// The digest as 16 lower-case hexadecimal digits.
    std::string hex() const;

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace host
