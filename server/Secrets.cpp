// Secrets.cpp — the kernel's random bytes and OpenSSL's SHA-256.
#include "Secrets.h"

#include <sys/random.h>  // getrandom

#include <openssl/evp.h>  // SHA-256

#include <stdexcept>

namespace server {

namespace {

std::string hex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

}  // namespace

std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        // Without random bytes no id or token can be made safely: nothing to fall back to.
        if (n <= 0) throw std::runtime_error("no random bytes from the kernel");
        got += size_t(n);
    }
    return hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string newId() { return randomHex(8); }
std::string newToken() { return randomHex(32); }

std::string tokenHash(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr);
    return hex(digest, size);
}

}  // namespace server
