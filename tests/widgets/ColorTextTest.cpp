// The colour text of the descriptions: "{r, g, b}", black for anything malformed.
#include <gtest/gtest.h>

#include <string>

#include "ui/Color3BFromString.h"

namespace {

// One row of the table. The reason is printed with the text on a failure, so each row explains
// itself.
struct ColorCase {
    const char* text;
    eng::Color3B expected;
    const char* why;
};

// An empty piece anywhere makes the whole colour black, while a piece with characters but no
// number gives 0 for its own channel only. Numbers are cut to whole ones and keep their low 8
// bits: 300 − 256 = 44, −1 + 256 = 255 and −255 + 256 = 1.
const ColorCase kCases[] = {
    {"{255, 0, 0}", {255, 0, 0}, "red"},
    {"{255,0,0}", {255, 0, 0}, "no spaces"},
    {"{  255 ,   0 ,0 }", {255, 0, 0}, "spaces around the numbers"},
    {"{255, 128, 0}", {255, 128, 0}, "orange, red first"},
    {"{1, 2}", {0, 0, 0}, "two numbers only"},
    {"{1,, 2, 3}", {0, 0, 0}, "an empty piece"},
    {"{1, 2, 3,}", {0, 0, 0}, "an empty last piece"},
    {"255, 0, 0", {0, 0, 0}, "no braces"},
    {"{255, 0, 0", {0, 0, 0}, "no closing brace"},
    {"255, 0, 0}", {0, 0, 0}, "no opening brace"},
    {"}1, 2, 3{", {0, 0, 0}, "braces the wrong way round"},
    {"{}", {0, 0, 0}, "nothing between the braces"},
    {"{{1, 2, 3}}", {0, 0, 0}, "a brace between the braces"},
    {"", {0, 0, 0}, "no text"},
    {"{300, 0, 0}", {44, 0, 0}, "low 8 bits: 300 gives 44"},
    {"{256, 512, 257}", {0, 0, 1}, "low 8 bits of each channel"},
    {"{1.9, 2.2, 3.7}", {1, 2, 3}, "fractions truncated"},
    {"{1, 2, 3, 4}", {1, 2, 3}, "a fourth number ignored"},
    {"{1, 2, 3, }", {1, 2, 3}, "a blank fourth piece is not empty, and ignored"},
    {"{abc, 20, 30}", {0, 20, 30}, "a piece without a number reads 0"},
    {"{ , 20, 30}", {0, 20, 30}, "a blank piece is not empty and reads 0"},
    {"{12px, 3, 4}", {12, 3, 4}, "reading stops at the first non-number character"},
    {"{1e2, 0, 0}", {100, 0, 0}, "an exponent is part of a decimal number"},
    {"{0x10, 0, 0}", {0, 0, 0}, "decimal only: 0x10 reads 0"},
    {"{inf, nan, 7}", {0, 0, 7}, "words are not numbers"},
    {"{1e40, 0, 0}", {0, 0, 0}, "too big for single precision reads 0"},
    {"{-1, -256, -255}", {255, 0, 1}, "negative numbers keep their low 8 bits too"},
    {"colour {10, 20, 30} here", {10, 20, 30}, "text around the braces is ignored"},
};

TEST(ColorText, TableOfCases) {
    // EXPECT lets the loop go on after a bad row, so one run reports all the rows that fail.
    for (const ColorCase& c : kCases) {
        const eng::Color3B got = Color3BFromString(c.text);
        // The channels are turned into int for the message, because a stream would print 8-bit
        // values as characters instead of numbers.
        EXPECT_EQ(got, c.expected) << '"' << c.text << "\" (" << c.why << ") gave " << int(got.r) << ", "
                                   << int(got.g) << ", " << int(got.b);
    }
}

}  // namespace
