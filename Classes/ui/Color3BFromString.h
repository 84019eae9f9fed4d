// Color3BFromString.h — the colour text of the UI descriptions: "{red, green, blue}".
//
// Labels and sprites read their "color" key with it. Whatever the text, the answer is a
// colour: anything malformed gives black, so a typo in a description never breaks a screen.
// Depends on eng/Types.h (Color3B).
#pragma once

#include <string>

#include "eng/Types.h"

/// The colour written as three decimal numbers between braces, red first ("{255, 128, 0}");
/// black for an empty or malformed text. Each number is truncated and keeps its low 8 bits
/// (300 gives 44); numbers after the third are ignored.
eng::Color3B Color3BFromString(const std::string& text);
