// Texture.h — images in the renderer, and the cache that shares them by file.
//
// A Texture knows its pixel size (read from the PNG header even when headless) and, when
// the renderer wants pixels, owns the backend texture made from the decoded image. The
// TextureCache keeps one texture per full path, so a parameter change (for example nearest
// filtering, GL_NEAREST 0x2600, and clamping, GL_CLAMP_TO_EDGE 0x812F) holds for every
// node showing that image.
//
// A picture may also be a frame of an atlas: a folder's "atlases.plist" names atlas
// descriptions (the sprite-sheet format of SpriteFrame.h) whose frame names are pictures of
// that folder. Such a texture has the frame's size and is drawn from the atlas's texture, so
// pictures of one atlas drawn one after another share a draw call; to the game it is the
// picture itself. A loose file of the same name in the same folder wins over the frame.
// A description's "drawn" dictionary may give a picture its drawn parts (a list of
// "{{x, y}, {w, h}}" in the picture's pixels): the rectangles where anything of it shows; its
// "opaque" list names the pictures without a pixel that is not opaque.
//
// The images a first frame needs can be decoded ahead, on worker threads, while the host
// makes its window: the cache then takes the decoded pixels when the image is first asked
// for (waiting if its decode has not finished) and makes the texture on the calling thread,
// as for any other image.
//
// An image may also be awaited: its file is on its way (FileSystem::awaitFiles) and the cache
// was told its size (awaitImage). Its texture, and every frame of it, then has that size and
// draws nothing until imagesArrived() gives it its pixels, so screens can be built before
// their pictures come.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>  // move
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

/// Where a texture's own coordinates (0..1 across the picture, v down) land in the texture it
/// is drawn from: u' = u0 + u × du, v' = v0 + v × dv (the identity for a picture of its own).
struct TexCoordMap {
    float u0 = 0, v0 = 0, du = 1, dv = 1;
    /// A horizontal coordinate of the picture in the backing texture.
    float u(float own) const { return u0 + own * du; }
    /// A vertical coordinate of the picture in the backing texture.
    float v(float own) const { return v0 + own * dv; }
};

/// One image.
class Texture : public Ref {
public:
    /// A texture from RGBA8 pixels (`rgba` may be null when headless: size only).
    static Texture* create(const unsigned char* rgba, int width, int height, const std::string& path = "");
    /// A picture that is the rectangle `frame` (pixels, top-left origin) of `atlas`; `path` is
    /// the name it is cached under (the loose file it stands for).
    static Texture* createFrame(Texture* atlas, const Rect& frame, const std::string& path);
    ~Texture() override;
    /// The texture this one is drawn from: its atlas, or itself. Renderers batch by it.
    Texture* getBacking() { return atlas_ ? atlas_.get() : this; }
    /// The same, read-only.
    const Texture* getBacking() const { return atlas_ ? atlas_.get() : this; }
    /// True while this picture is drawn from an atlas.
    bool isAtlasFrame() const { return atlas_ != nullptr; }
    /// The frame's rectangle in its atlas (pixels, top-left origin); the whole image otherwise.
    const Rect& getFrameRect() const { return frame_; }
    /// The parts of the picture where something can show, as rectangles of its pixels (top-left
    /// origin) that do not overlap and hold every texel a filtered sample of a visible one
    /// reaches; empty: all of it. Renderers draw only these parts of its quads (the picture's
    /// size, and so every node's, stays the whole picture's).
    const std::vector<Rect>& getDrawnParts() const { return drawnParts_; }
    /// Sets the drawn parts (the atlas tool computes them; see TextureCache).
    void setDrawnParts(std::vector<Rect> parts) { drawnParts_ = std::move(parts); }
    /// True when every pixel of the picture is opaque: renderers need not blend it.
    bool isOpaque() const { return opaque_; }
    /// Says whether every pixel is opaque (the atlas tool finds out; see TextureCache).
    void setOpaque(bool opaque) { opaque_ = opaque; }
    /// Maps this picture's coordinates to its backing texture's.
    const TexCoordMap& getTexCoordMap() const { return map_; }
    /// Width in pixels.
    int getPixelsWide() const { return width_; }
    /// Height in pixels.
    int getPixelsHigh() const { return height_; }
    /// Size in points (one point per pixel).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    /// Backend handle (0 headless); an atlas frame's is its atlas's.
    unsigned getHandle() const { return atlas_ ? atlas_->getHandle() : handle_; }
    /// True when the backend texture belongs to the current renderer (an atlas frame's: its
    /// atlas's).
    bool hasLiveHandle() const;
    /// The pixels it keeps because no file can rebuild them (made in code, or cut from an
    /// atlas); empty otherwise.
    const std::vector<unsigned char>& getKeptPixels() const { return pixels_; }
    /// True while the picture's file (an atlas frame's: its atlas's) is on its way: it has its
    /// size, and renderers draw nothing of it.
    bool isAwaited() const { return atlas_ ? atlas_->awaited_ : awaited_; }
    /// The file it was read from ("" for pixels made in code).
    const std::string& getPath() const { return path_; }
    /// Sets filtering and wrapping (GL enum values). An atlas frame asked for parameters other
    /// than its atlas's leaves the atlas and gets a texture of its own (the other pictures of
    /// the atlas keep theirs).
    void setTexParameters(int minFilter, int magFilter, int wrapS, int wrapT);
    /// Minifying filter (GL enum value).
    int getMinFilter() const { return minFilter_; }
    /// Magnifying filter (GL enum value).
    int getMagFilter() const { return magFilter_; }
    /// Horizontal wrapping (GL enum value).
    int getWrapS() const { return wrapS_; }
    /// Vertical wrapping (GL enum value).
    int getWrapT() const { return wrapT_; }
    /// Re-creates the backend texture after a graphics-context loss (keeps parameters).
    void reload();

    /// Replaces the pixels (same or new size); keeps the parameters. An atlas frame leaves
    /// its atlas for these pixels.
    void updatePixels(const unsigned char* rgba, int width, int height);

protected:
    friend class TextureCache;  // marks awaited images and gives them their pixels
    Texture() = default;
    /// Gives an atlas frame a texture of its own, cut from the atlas image.
    void leaveAtlas();
    /// Makes this picture's own texture from its rectangle of the atlas image (not headless).
    void cutFromAtlasImage();
    /// True when handle_ is this texture's own and lives in the current context.
    bool ownsLiveHandle() const;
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
    RefPtr<Texture> atlas_;  // the atlas this picture is drawn from, or null
    Rect frame_;             // the picture's rectangle in its atlas image
    std::string atlasPath_;  // the atlas image a frame was cut from (kept after leaving it)
    TexCoordMap map_;
    std::vector<Rect> drawnParts_;  // empty: the whole picture
    bool opaque_ = false;
    int minFilter_ = kGlLinear, magFilter_ = kGlLinear, wrapS_ = kGlClampToEdge, wrapT_ = kGlClampToEdge;
    bool awaited_ = false;  // its file is on its way (a frame that left an awaited atlas: that atlas's)
};

/// The process-wide cache of textures by full path.
class TextureCache {
public:
    /// The process-wide cache.
    static TextureCache& instance();
    /// The texture of an image file (bare name or path); null when missing, not a whole PNG, or
    /// larger than 4096 pixels a side (logged once; a file that failed is not read again until
    /// removeAllTextures()).
    Texture* addImage(const std::string& name);
    /// The cached texture of that name, or null.
    Texture* getTextureForKey(const std::string& name) const;
    /// Drops every cached texture.
    void removeAllTextures();
    /// Rebuilds every backend texture (after a graphics-context loss).
    void reloadAllTextures();
    /// Starts decoding image files (found as addImage() finds a path) on worker threads, one
    /// each, for a host that will want their pixels: call it only when a renderer that wants
    /// pixels is coming (never headless). A file that cannot be found is left to addImage(),
    /// and one that fails to decode is decoded again there, which logs why. Without threads
    /// (a web build without them) it does nothing.
    void decodeAhead(const std::vector<std::string>& names);
    /// The number of images decoded ahead (or being decoded) that no addImage() has taken yet.
    size_t decodesAhead() const { return ahead_.size(); }
    /// Names an image that is on its way, by path relative to the content root, with its size
    /// in pixels (FileSystem::awaitFiles is told too): until imagesArrived() its picture and
    /// its frames have that size and draw nothing.
    void awaitImage(const std::string& relativePath, int width, int height);
    /// The awaited images are there: each gets its pixels (decoded now; one that cannot be
    /// read is logged and goes on drawing nothing).
    void imagesArrived();
    /// True while images named as on their way have not arrived.
    bool awaitsImages() const { return !awaitedSizes_.empty(); }

private:
    /// Pixels decoded on a worker thread (null when the file did not decode).
    struct Decoded {
        struct Free {
            void operator()(unsigned char* rgba) const;
        };
        std::unique_ptr<unsigned char, Free> rgba;
        int width = 0, height = 0;
    };
    /// One picture of a folder's atlases.
    struct Frame {
        std::string atlasImage;  // the atlas image's name, beside its description
        Rect rect;
        std::vector<Rect> drawn;  // the picture's drawn parts; empty: all of it
        bool opaque = false;
    };
    using FolderFrames = std::map<std::string, Frame>;
    TextureCache() = default;
    /// The frames named by `folder`'s atlas index (read once per folder; empty without one).
    const FolderFrames& framesOf(const std::string& folder);
    /// The texture of the image file at `path` (a full path), decoded when first asked for.
    Texture* addFile(const std::string& path);
    /// The cache's key of a frame: its atlas image's path and its name.
    static std::string frameKey(const std::string& folder, const std::string& name, const Frame& frame);
    /// The texture of a frame of `folder`, made (and its atlas loaded) when first asked for.
    Texture* addFrame(const std::string& folder, const std::string& name, const Frame& frame);
    /// The pixels decoded ahead for `path` (waiting for them if need be), then forgotten;
    /// null when none were started or the decode failed.
    Decoded takeDecodedAhead(const std::string& path);
    std::map<std::string, RefPtr<Texture>> textures_;
    // Decodes started ahead, by lexically normal full path; a destroyed future waits for its
    // thread, so nothing outlives the cache.
    std::map<std::string, std::future<Decoded>> ahead_;
    std::map<std::string, FolderFrames> folderFrames_;
    // Bare names already found, and what they found, while the file lookup is unchanged: a
    // picture swapped every frame costs no file-system call.
    std::unordered_map<std::string, RefPtr<Texture>> byName_;
    uint64_t byNameGeneration_ = 0;
    // Files that could not be read or decoded, by full path, until the cache is emptied: a
    // picture is asked for every frame, and a file that fails late in its decoding costs as
    // much as a good one each time.
    std::unordered_set<std::string> unusable_;
    // The sizes of images on their way, by full path, until they arrive.
    std::unordered_map<std::string, Size> awaitedSizes_;
};

/// Reads the pixel size of a PNG file from its header; false when it is not a PNG.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace eng
