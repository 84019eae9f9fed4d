// vlUtils.h — small helpers the screens and the battle share: number texts, strict decimal
// reading, first-match text replacement, sign, level file paths.
// Depends on eng/FileSystem.h (getLevelPath) and eng/Value.h (parseFloat) in the .cpp.
#pragma once

#include <string>

/// Decimal text of `value` ("-12" for negatives).
std::string toString(int value);
/// Decimal text of `value`, left-padded with "0" to `width` characters (a minus sign
/// counts: -5 at width 3 is "0-5"; a width of 0 or less never pads).
std::string intToString(int value, int width);
/// Replaces the first `from` in `text` by `to`; false (text unchanged) when there is none.
bool replace(std::string& text, const std::string& from, const std::string& to);
/// The leading decimal number of `text` (blanks, sign, digits, fraction, exponent) in single
/// precision, whatever the process locale; 0 when there is none or it does not fit a float.
/// Hexadecimal, "inf" and "nan" are no decimal numbers: "0x10" reads as 0, "nan" as 0.
float decimalFromString(const std::string& text);
/// 1 when x > 0, otherwise -1 (so 0 gives -1).
float sign(float x);
/// 1 when a > 0, otherwise -1 (so 0 gives -1).
int sign(int a);
/// Full path of "level_<a>_<b>.plist" through the search paths (empty when missing).
std::string getLevelPath(int a, int b);
