// FontCheck.h — whether a TrueType file is whole enough for stb_truetype (engine-internal).
//
// stb_truetype trusts every offset and count it reads, so a truncated or damaged file makes
// it read outside the data. Before a font is used, its table directory is checked against
// the file's size and each structure the reader walks (character map, metrics, glyph index
// and outlines, kerning) against the table that holds it. A font that fails is treated as
// a missing one. Depends on the standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

/// What is wrong with the TrueType font in `data`, or empty when it is safe to use.
std::string fontDamage(const uint8_t* data, size_t size);

}  // namespace eng
