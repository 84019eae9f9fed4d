// GraphicsKit.cpp — PNG and text fixtures for the graphics and render tests.
#include "GraphicsKit.h"

#include <cstdint>
#include <fstream>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace gfxtest {

bool writePng(const std::string& path, int width, int height,
              const std::function<eng::Color4B(int x, int y)>& pixel) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const eng::Color4B c = pixel(x, y);
            // Rows are packed from the top without padding, four bytes a pixel: in an image 61
            // wide, pixel (2, 1) starts at byte (1 * 61 + 2) * 4 = 252.
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    // The last argument is the length of a row in bytes, which must match the packing above.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool writeSolidPng(const std::string& path, int width, int height, eng::Color4B color) {
    return writePng(path, width, height, [&](int, int) { return color; });
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps the bytes as given, so cut PNG data can be written too; an existing file
    // is replaced, but a missing folder is not created.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

}  // namespace gfxtest
