// Secrets.h — random identifiers and tokens, and the hash a token is kept as.
//
// Ids and tokens come from the kernel's random source. A token carries 256 random bits, so
// one round of SHA-256 is enough to keep it: the hash cannot be turned back, and a guess
// would have to find the token itself. Depends on libcrypto (SHA-256), getrandom.
#pragma once

#include <string>

namespace server {

/// `bytes` random bytes as lower-case hexadecimal digits.
std::string randomHex(size_t bytes);
/// A new player's or run's id (16 hexadecimal digits).
std::string newId();
/// A new bearer token (64 hexadecimal digits).
std::string newToken();
/// The SHA-256 of `token` in hexadecimal: what the database keeps.
std::string tokenHash(const std::string& token);

}  // namespace server
