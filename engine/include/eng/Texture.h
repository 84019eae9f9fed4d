// Texture.h — images in the renderer, and the cache that shares them by file.
//
// A Texture knows its pixel size (read from the PNG header even when headless) and, when
// the renderer wants pixels, owns the backend texture made from the decoded image. The
// TextureCache keeps one texture per full path, so a parameter change (for example nearest
// filtering, GL_NEAREST 0x2600, and clamping, GL_CLAMP_TO_EDGE 0x812F) holds for every
// node showing that image.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "eng/Ref.h"
#include "eng/Types.h"

namespace eng {

class Renderer;

/// GL enum values used for texture parameters.
constexpr int kGlNearest = 0x2600;
constexpr int kGlLinear = 0x2601;
constexpr int kGlClampToEdge = 0x812F;
constexpr int kGlRepeat = 0x2901;

/// One image.
class Texture : public Ref {
public:
    /// A texture from RGBA8 pixels (`rgba` may be null when headless: size only).
    static Texture* create(const unsigned char* rgba, int width, int height, const std::string& path = "");
    ~Texture() override;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// Size in points (one point per pixel).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    /// Backend handle (0 headless).
    unsigned getHandle() const { return handle_; }
    /// True when the backend texture belongs to the current renderer.
    bool hasLiveHandle() const;
    const std::string& getPath() const { return path_; }
    /// Sets filtering and wrapping (GL enum values).
    void setTexParameters(int minFilter, int magFilter, int wrapS, int wrapT);
    int getMinFilter() const { return minFilter_; }
    int getMagFilter() const { return magFilter_; }
    int getWrapS() const { return wrapS_; }
    int getWrapT() const { return wrapT_; }
    /// Re-creates the backend texture after a graphics-context loss (keeps parameters).
    void reload();

    /// Replaces the pixels (same or new size); keeps the parameters.
    void updatePixels(const unsigned char* rgba, int width, int height);

protected:
    Texture() = default;
    /// Makes the backend texture from `rgba` when the renderer wants pixels.
    void upload(const unsigned char* rgba);
    /// Frees the backend texture if it still lives in the current context.
    void freeHandle();
    int width_ = 0, height_ = 0;
    unsigned handle_ = 0;
    Renderer* renderer_ = nullptr;  // the renderer that made handle_ (compared, never used once gone)
    unsigned long long rendererSerial_ = 0;  // its serial then
    std::vector<unsigned char> pixels_;      // kept for images without a file, to rebuild them
    std::string path_;
    int minFilter_ = kGlLinear, magFilter_ = kGlLinear, wrapS_ = kGlClampToEdge, wrapT_ = kGlClampToEdge;
};

/// The process-wide cache of textures by full path.
class TextureCache {
public:
    static TextureCache& instance();
    /// The texture of an image file (bare name or path); null when missing or not a PNG (logged).
    Texture* addImage(const std::string& name);
    /// The cached texture of that name, or null.
    Texture* getTextureForKey(const std::string& name) const;
    /// Drops every cached texture.
    void removeAllTextures();
    /// Rebuilds every backend texture (after a graphics-context loss).
    void reloadAllTextures();

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture>> textures_;
};

/// Reads the pixel size of a PNG file from its header; false when it is not a PNG.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace eng
