// PropertyList.h — reads XML property lists into Values.
//
// Understands dict, array, string, integer, real, true, false, date and data, nested to any
// depth. Numbers and booleans become their text ("true"/"false"), a date its text, data its
// decoded bytes. A missing or malformed file is logged and yields an empty result.
#pragma once

#include <optional>
#include <string>

#include "eng/Value.h"

namespace eng {

namespace PropertyList {

/// Parses property-list XML text. Nothing on malformed input (logged with `sourceName`).
std::optional<Value> parse(const std::string& xml, const std::string& sourceName = "<text>");
/// Reads and parses a file at `path`. Nothing when missing or malformed (logged).
std::optional<Value> readFile(const std::string& path);
/// The root dictionary of the file at `path`; empty when missing, malformed or not a dict.
ValueDict readDictionary(const std::string& path);

}  // namespace PropertyList

}  // namespace eng
