// Screenshot.cpp — PNG decoding and screenshots for tests; the one stb_image of the tests.
#include "Screenshot.h"

#include "eng/FrameDriver.h"
#include "eng/Platform.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace sltest {

eng::Color4B Image::at(int x, int yFromBottom) const {
    // Rows are stored top first, so the bottom-based y is flipped: with height 10, y 0 reads row
    // 9. The range check runs on the flipped value and covers both ends, since y 10 becomes -1 and
    // y -1 becomes 10. An empty image has width 0, so no x passes.
    const int y = height - 1 - yFromBottom;
    if (x < 0 || y < 0 || x >= width || y >= height) return eng::Color4B(0, 0, 0, 0);
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return eng::Color4B(p[0], p[1], p[2], p[3]);
}

eng::Color4B Image::atPoint(float x, float y) const {
    // With an origin of 10 and 2 pixels per point, x 3.5 gives pixel 17.
    return at(int(originX + x * pixelsPerPoint), int(originY + y * pixelsPerPoint));
}

eng::Rect Image::pixelsOf(const eng::Rect& box) const {
    // The result stays in fractional pixels and is not clipped to the picture.
    return eng::Rect(originX + box.minX() * pixelsPerPoint, originY + box.minY() * pixelsPerPoint,
                     box.size.width * pixelsPerPoint, box.size.height * pixelsPerPoint);
}

Image readPng(const std::string& path, float pixelsPerPoint) {
    Image image;
    int channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, which at() relies on when
    // it steps four bytes per pixel.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return Image();
    image.rgba.assign(data, data + size_t(image.width) * size_t(image.height) * 4);
    stbi_image_free(data);
    image.pixelsPerPoint = pixelsPerPoint;
    return image;
}

Image screenshot(const std::string& path) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    if (!driver.getPlatform() || !driver.getPlatform()->screenshot(path)) return Image();
    Image image = readPng(path);
    // The screenshot has the window's drawable pixels; the points are drawn in its frame.
    const float pointsWide = driver.getWinSize().width;
    const eng::Rect frame = driver.getPlatform()->framePixels();
    if (!image.empty() && pointsWide > 0) {
        // A frame 960 pixels wide showing 480 points gives 2.
        image.pixelsPerPoint = frame.size.width / pointsWide;
        image.originX = frame.minX();
        image.originY = frame.minY();
    }
    return image;
}

}  // namespace sltest
