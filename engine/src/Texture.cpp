// Texture.cpp — images: PNG header sizes, decoded pixels, backend textures, the cache.
//
// Headless (the renderer wants no pixels) a texture only reads the PNG header, so every
// sprite still has its real size at no decoding cost. With a GL renderer the image is
// decoded by stb_image to RGBA8 and handed to the renderer. Backend handles are tied to the
// renderer that made them (Renderer::current() when they were made, known by its serial).
// Depends on: FileSystem (lookup, reading), Renderer (the current one), Log, stb_image.
#include "eng/Texture.h"

#include <cstring>  // memcmp
#include <fstream>  // PNG header

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/Renderer.h"

// stb_image: PNG decoding only, private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// True when the current renderer wants decoded images (none at all: sizes only).
bool pixelsWanted() {
    const Renderer* renderer = Renderer::current();
    return renderer && renderer->wantsPixels();
}

// Big-endian 32-bit number of the PNG header.
unsigned readBe32(const unsigned char* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

}  // namespace

bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    const unsigned w = readBe32(header + 16), h = readBe32(header + 20);
    // The format allows up to 2^31 - 1; zero is not a valid image.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = int(w);
    height = int(h);
    return true;
}

// --- Texture ----------------------------------------------------------------------------

Texture* Texture::create(const unsigned char* rgba, int width, int height, const std::string& path) {
    if (width < 0 || height < 0) {
        log("Texture: invalid size %dx%d", width, height);
        return nullptr;
    }
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->path_ = path;
    if (rgba && path.empty()) t->pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    t->upload(rgba);
    return autoreleased(t);
}

Texture::~Texture() { freeHandle(); }

void Texture::upload(const unsigned char* rgba) {
    if (!rgba || width_ == 0 || height_ == 0) return;
    Renderer* r = Renderer::current();
    if (!r || !r->wantsPixels()) return;
    handle_ = r->createTexture(rgba, width_, height_);
    if (handle_ == 0) return;
    renderer_ = r;
    rendererSerial_ = r->serial();
    r->setTextureParameters(handle_, minFilter_, magFilter_, wrapS_, wrapT_);
}

bool Texture::hasLiveHandle() const {
    const Renderer* current = Renderer::current();
    return handle_ != 0 && current && current == renderer_ && current->serial() == rendererSerial_;
}

void Texture::freeHandle() {
    // A handle of a renderer that has gone died with it; freeing its number now could
    // delete an unrelated texture of the new one.
    if (hasLiveHandle()) renderer_->deleteTexture(handle_);
    handle_ = 0;
    renderer_ = nullptr;
}

void Texture::setTexParameters(int minFilter, int magFilter, int wrapS, int wrapT) {
    minFilter_ = minFilter;
    magFilter_ = magFilter;
    wrapS_ = wrapS;
    wrapT_ = wrapT;
    // OpenGL ES 2 samples a repeating image of another size as black.
    auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    if ((wrapS == kGlRepeat || wrapT == kGlRepeat) && !(powerOfTwo(width_) && powerOfTwo(height_)))
        log("Texture: %s is %dx%d; repeating needs power-of-two sizes", path_.c_str(), width_, height_);
    if (hasLiveHandle()) renderer_->setTextureParameters(handle_, minFilter_, magFilter_, wrapS_, wrapT_);
}

void Texture::updatePixels(const unsigned char* rgba, int width, int height) {
    freeHandle();
    width_ = width;
    height_ = height;
    if (path_.empty()) {
        if (rgba)
            pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
        else
            pixels_.clear();
    }
    upload(rgba);
}

void Texture::reload() {
    freeHandle();
    if (!pixelsWanted()) return;
    if (!pixels_.empty()) {
        upload(pixels_.data());
        return;
    }
    if (path_.empty()) return;
    auto bytes = FileSystem::instance().readBinary(path_);
    if (!bytes) {
        log("Texture: can't read %s", path_.c_str());
        return;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load_from_memory(bytes->data(), int(bytes->size()), &w, &h, &n, 4);
    if (!rgba) {
        log("Texture: can't decode %s", path_.c_str());
        return;
    }
    width_ = w;
    height_ = h;
    upload(rgba);
    stbi_image_free(rgba);
}

// --- TextureCache -----------------------------------------------------------------------

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        log("TextureCache: empty image name");
        return nullptr;
    }
    const std::string path = FileSystem::instance().fullPathFor(name);
    if (path.empty()) {
        log("TextureCache: can't find image %s", name.c_str());
        return nullptr;
    }
    auto found = textures_.find(path);
    if (found != textures_.end()) return found->second.get();

    Texture* texture = nullptr;
    if (pixelsWanted()) {
        auto bytes = FileSystem::instance().readBinary(path);
        if (!bytes) {
            log("TextureCache: can't read image %s", path.c_str());
            return nullptr;
        }
        int w = 0, h = 0, n = 0;
        unsigned char* rgba = stbi_load_from_memory(bytes->data(), int(bytes->size()), &w, &h, &n, 4);
        if (!rgba) {
            log("TextureCache: %s is not a PNG image (%s)", path.c_str(), stbi_failure_reason());
            return nullptr;
        }
        texture = Texture::create(rgba, w, h, path);
        stbi_image_free(rgba);
    } else {
        int w = 0, h = 0;
        if (!readPngSize(path, w, h)) {
            log("TextureCache: %s is not a PNG image", path.c_str());
            return nullptr;
        }
        texture = Texture::create(nullptr, w, h, path);
    }
    if (texture) textures_[path] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto found = textures_.find(name);
    if (found != textures_.end()) return found->second.get();
    const std::string path = FileSystem::instance().fullPathFor(name);
    found = textures_.find(path);
    return found != textures_.end() ? found->second.get() : nullptr;
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::reloadAllTextures() {
    for (auto& [path, texture] : textures_) texture->reload();
}

}  // namespace eng
