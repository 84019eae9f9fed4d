// PngFuzzer.cpp — PNG images: the header that gives every sprite its size headless, and the
// decoder a window uses.
//
// When the image decodes, its header must have been read with the same size: a sprite is as
// big headless as in a window.
#include "FuzzKit.h"
#include "eng/Texture.h"

namespace {

void readPng(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    const std::string& path = fuzz::scratchFile(data, size, ".png");
    int width = 0, height = 0;
    const bool header = eng::readPngSize(path, width, height);
    fuzz::require(!header || (width > 0 && height > 0), "a header with no size was accepted");
    eng::TextureCache& cache = eng::TextureCache::instance();
    if (eng::Texture* texture = cache.addImage(path)) {
        fuzz::require(header, "an image decodes whose header was refused");
        fuzz::require(texture->getPixelsWide() == width && texture->getPixelsHigh() == height,
                      "the header and the decoded image disagree on the size");
    }
    cache.removeAllTextures();
    fuzz::endInput();
}

const fuzz::Registration harness("png", &readPng);

}  // namespace
