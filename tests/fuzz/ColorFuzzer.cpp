// ColorFuzzer.cpp — the colour text of labels and sprites, "{red, green, blue}".
//
// Whatever the text, the answer is a colour; reading the same text twice gives the same one.
#include "FuzzKit.h"
#include "ui/Color3BFromString.h"

namespace {

void readColor(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    const eng::Color3B first = Color3BFromString(text);
    const eng::Color3B again = Color3BFromString(text);
    fuzz::require(first.r == again.r && first.g == again.g && first.b == again.b,
                  "one colour text read twice gives two colours");
}

const fuzz::Registration harness("color", &readColor);

}  // namespace
