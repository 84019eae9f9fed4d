// GraphicsKit.cpp — temporary folders and PNG fixtures for the graphics and render tests.
#include "GraphicsKit.h"

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace gfxtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sl-gfx-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool writePng(const std::string& path, int width, int height,
              const std::function<eng::Color4B(int x, int y)>& pixel) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const eng::Color4B c = pixel(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool writeSolidPng(const std::string& path, int width, int height, eng::Color4B color) {
    return writePng(path, width, height, [&](int, int) { return color; });
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

eng::Color4B Image::at(int x, int yFromBottom) const {
    const int y = height - 1 - yFromBottom;
    if (x < 0 || y < 0 || x >= width || y >= height) return eng::Color4B(0, 0, 0, 0);
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return eng::Color4B(p[0], p[1], p[2], p[3]);
}

Image readPng(const std::string& path) {
    Image image;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &n, 4);
    if (!data) return Image();
    image.rgba.assign(data, data + size_t(image.width) * size_t(image.height) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace gfxtest
