// PropertyList.h — reads XML property lists into Values.
//
// Understands dict, array, string, integer, real, true, false, date and data, nested to any
// depth. Numbers and booleans become their text ("true"/"false"), a date its text, data its
// decoded bytes. A missing or malformed file is logged and yields an empty result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "eng/Value.h"

namespace eng {

namespace PropertyList {

/// The largest file readFile reads: 4 MB (a 75 MB list took 22 s and 1.7 GB to read).
inline constexpr uint64_t kMaxFileBytes = uint64_t(4) << 20;

/// Parses property-list XML text. Nothing on malformed input (logged with `sourceName`).
std::optional<Value> parse(const std::string& xml, const std::string& sourceName = "<text>");
/// Reads and parses a file (a bare name, found through the search paths, or a path).
/// Nothing when missing, malformed or larger than kMaxFileBytes (logged with the name asked for).
std::optional<Value> readFile(const std::string& name);
/// The root dictionary of a file (found like readFile); empty when missing, malformed or not
/// a dictionary (logged).
ValueDict readDictionary(const std::string& name);

}  // namespace PropertyList

}  // namespace eng
