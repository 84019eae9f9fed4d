// GeometryFuzzer.cpp — the points, sizes and rectangles of descriptions and atlases
// ("{x, y}", "{w, h}", "{{x, y}, {w, h}}") and the decimal readers beneath them.
//
// Points and sizes share one grammar, so one text gives the same two numbers to both; every
// number read is finite; a decimal reader never stops outside its text.
#include <cmath>
#include <cstring>

#include "FuzzKit.h"
#include "eng/Value.h"
#include "services/vlUtils.h"

namespace {

void readGeometry(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    const eng::Vec2 point = eng::pointFromString(text);
    const eng::Size box = eng::sizeFromString(text);
    fuzz::require(point.x == box.width && point.y == box.height, "a point and a size read differently");
    fuzz::require(std::isfinite(point.x) && std::isfinite(point.y), "a point that is not finite");
    const eng::Rect rect = eng::rectFromString(text);
    fuzz::require(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
                      std::isfinite(rect.size.width) && std::isfinite(rect.size.height),
                  "a rectangle that is not finite");
    fuzz::require(std::isfinite(decimalFromString(text)), "a decimal that is not finite");

    const char* start = text.c_str();
    const char* end = nullptr;
    (void)eng::parseFloat(start, &end);
    fuzz::require(end >= start && end <= start + std::strlen(start), "a number read past its text");
}

const fuzz::Registration harness("geometry", &readGeometry);

}  // namespace
