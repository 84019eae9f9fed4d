// Texture.cpp — images: PNG header sizes, decoded pixels, backend textures, the cache.
//
// Headless (the renderer wants no pixels) a texture only reads the PNG header, so every
// sprite still has its real size at no decoding cost. With a GL renderer the image is
// decoded by stb_image to RGBA8 and handed to the renderer. Backend handles are tied to the
// renderer that made them (Renderer::current() when they were made, known by its serial).
// An atlas frame has no backend texture of its own: it hands out its atlas's handle and maps
// its coordinates into the atlas, until it is given parameters or pixels of its own.
// Images decoded ahead are decoded by the same code on std::async threads that touch nothing
// but their file and their pixels (stb_image keeps its failure reason per thread); the
// backend textures are still made on the thread that asks for the image.
// Depends on: FileSystem (lookup, reading), Renderer (the current one), PropertyList and
// Value (atlas descriptions), Log, stb_image.
#include "eng/Texture.h"

#include <algorithm>     // max
#include <cstring>       // memcmp, memcpy
#include <filesystem>    // the paths of images decoded ahead, compared
#include <fstream>       // PNG header, files decoded ahead
#include <system_error>  // no thread to decode ahead on

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/PropertyList.h"
#include "eng/Renderer.h"
#include "eng/Value.h"

// stb_image: PNG decoding only, private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// An image whose first IDAT chunk is empty has stb_image copy zero bytes to a buffer it has
// not allocated yet (memcpy with a null destination), which the undefined-behaviour
// sanitizer stops at; nothing is read or written. That one check is off for its functions.
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#include <stb_image.h>
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace eng {

namespace {

// True when the current renderer wants decoded images (none at all: sizes only).
bool pixelsWanted() {
    const Renderer* renderer = Renderer::current();
    return renderer && renderer->wantsPixels();
}

// The folder's index of atlas descriptions, beside the pictures they hold.
constexpr const char* kAtlasIndex = "atlases.plist";

// Big-endian 32-bit number of the PNG header.
unsigned readBe32(const unsigned char* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

// Images with more pixels a side are refused, headless as with a window: no texture of ours
// is that large, and the decoder reserves memory for the whole image from the header alone,
// so a damaged header in a file of a hundred bytes would ask for gigabytes.
constexpr int kMaxImageSide = 4096;

// The size in the first 24 bytes of a PNG file (signature and header chunk); false when
// they are not those of a PNG.
bool headerSize(const unsigned char* header, int& width, int& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    const unsigned w = readBe32(header + 16), h = readBe32(header + 20);
    // The format allows up to 2^31 - 1; zero is not a valid image.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool tooLarge(int width, int height) { return width > kMaxImageSide || height > kMaxImageSide; }

// True when every chunk up to IEND lies inside the file. stb_image believes a chunk's length
// and reserves that much memory before reading it, so a damaged length in a file of a few
// hundred bytes would ask for gigabytes.
bool chunksFitInFile(const std::vector<uint8_t>& bytes) {
    size_t at = 8;  // past the signature
    while (bytes.size() >= 12 && at <= bytes.size() - 12) {
        const size_t length = readBe32(&bytes[at]);
        if (length > bytes.size() - 12 - at) return false;
        const bool end = std::memcmp(&bytes[at + 4], "IEND", 4) == 0;
        at += 12 + length;
        if (end) return true;
    }
    return false;
}

// The pixels of a PNG file's bytes as RGBA8 (free with stbi_image_free), or null with `why`.
unsigned char* decodePng(const std::vector<uint8_t>& bytes, int& width, int& height, const char*& why) {
    int w = 0, h = 0;
    if (bytes.size() < 24 || !headerSize(bytes.data(), w, h)) {
        why = "it has no PNG header";
        return nullptr;
    }
    if (tooLarge(w, h)) {
        why = "it is larger than 4096 pixels a side";
        return nullptr;
    }
    if (!chunksFitInFile(bytes)) {
        why = "a chunk runs past the end of the file";
        return nullptr;
    }
    int channels = 0;
    unsigned char* rgba =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!rgba) why = stbi_failure_reason() ? stbi_failure_reason() : "it does not decode";
    return rgba;
}

// Pictures and atlases already reported missing or damaged (the cache forgets them with its
// textures): a picture is asked for by name every frame.
ReportedOnce& reportedImages() {
    static ReportedOnce reported;
    return reported;
}

// Decodes a PNG file to RGBA8; null when it cannot be read or decoded (logged once). Free with
// stbi_image_free.
unsigned char* decodeFile(const std::string& path, int& w, int& h, const char* who) {
    auto bytes = FileSystem::instance().readBinary(path);
    if (!bytes) {
        if (reportedImages().first(path)) logWarning("%s: can't read image %s", who, path.c_str());
        return nullptr;
    }
    const char* why = "";
    unsigned char* rgba = decodePng(*bytes, w, h, why);
    if (!rgba && reportedImages().first(path)) logWarning("%s: %s is not a PNG image (%s)", who, path.c_str(), why);
    return rgba;
}

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// The whole file at a full path, without the lookup or the log (a worker thread reads it; a
// failure is logged when the image is decoded again where it is asked for).
std::vector<uint8_t> readQuietly(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}
#endif

// The key of a decode started ahead: the path as addImage() may spell it or not ("a//b.png",
// "a/./b.png") means one file.
std::string aheadKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// The drawn parts of the picture `name` of `size` from a description's "drawn" dictionary
// (none when it names none). Parts outside the picture or overlapping would draw what the
// picture does not hold, or draw it twice: the picture is then drawn whole.
std::vector<Rect> drawnParts(const ValueDict* drawn, const std::string& name, const Size& size,
                             const std::string& description) {
    const Value* entry = drawn ? drawn->find(name) : nullptr;
    if (!entry) return {};
    std::vector<Rect> parts;
    bool whole = entry->isArray();
    if (whole) {
        for (const Value& part : entry->asArray()) {
            const Rect r = rectFromString(part.asString());
            if (r.size.width <= 0 || r.size.height <= 0 || r.minX() < 0 || r.minY() < 0 ||
                r.maxX() > size.width || r.maxY() > size.height) {
                whole = false;
                break;
            }
            for (const Rect& other : parts)
                if (r.minX() < other.maxX() && other.minX() < r.maxX() && r.minY() < other.maxY() &&
                    other.minY() < r.maxY())
                    whole = false;
            parts.push_back(r);
        }
    }
    if (!whole || parts.empty()) {
        logWarning("TextureCache: atlas %s: the drawn parts of %s are not rectangles of it apart",
                   description.c_str(), name.c_str());
        return {};
    }
    return parts;
}

}  // namespace

bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    return headerSize(header, width, height);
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

Texture* Texture::createFrame(Texture* atlas, const Rect& frame, const std::string& path) {
    if (!atlas || frame.size.width <= 0 || frame.size.height <= 0) return nullptr;
    auto* t = new Texture();
    t->width_ = int(frame.size.width);
    t->height_ = int(frame.size.height);
    t->path_ = path;
    t->atlas_ = atlas;
    t->frame_ = frame;
    t->atlasPath_ = atlas->getPath();
    t->minFilter_ = atlas->minFilter_;
    t->magFilter_ = atlas->magFilter_;
    t->wrapS_ = atlas->wrapS_;
    t->wrapT_ = atlas->wrapT_;
    const float aw = float(std::max(1, atlas->width_)), ah = float(std::max(1, atlas->height_));
    t->map_ =
        TexCoordMap{frame.origin.x / aw, frame.origin.y / ah, frame.size.width / aw, frame.size.height / ah};
    return autoreleased(t);
}

Texture::~Texture() { freeHandle(); }

void Texture::leaveAtlas() {
    if (!atlas_) return;
    // An atlas still on its way has no image to cut from: the cut waits for it.
    awaited_ = atlas_->awaited_;
    atlas_.reset();
    map_ = TexCoordMap{};
    pixels_.clear();
    if (!awaited_) cutFromAtlasImage();
}

void Texture::cutFromAtlasImage() {
    // Headless there is nothing to cut: a later reload() in a real context does it.
    if (atlasPath_.empty() || !pixelsWanted()) return;
    int w = 0, h = 0;
    unsigned char* rgba = decodeFile(atlasPath_, w, h, "Texture");
    if (!rgba) return;
    const int x0 = int(frame_.origin.x), y0 = int(frame_.origin.y);
    if (x0 >= 0 && y0 >= 0 && x0 + width_ <= w && y0 + height_ <= h) {
        // Kept: the picture has no file of its own to be rebuilt from.
        const size_t row = size_t(width_) * 4;
        pixels_.resize(row * size_t(height_));
        for (int y = 0; y < height_; ++y)
            std::memcpy(&pixels_[size_t(y) * row], rgba + (size_t(y0 + y) * size_t(w) + size_t(x0)) * 4, row);
        upload(pixels_.data());
    } else {
        logWarning("Texture: %s reaches outside its atlas %s", path_.c_str(), atlasPath_.c_str());
    }
    stbi_image_free(rgba);
}

void Texture::upload(const unsigned char* rgba) {
    if (!rgba || width_ == 0 || height_ == 0 || atlas_) return;
    Renderer* r = Renderer::current();
    if (!r || !r->wantsPixels()) return;
    handle_ = r->createTexture(rgba, width_, height_);
    if (handle_ == 0) return;
    renderer_ = r;
    rendererSerial_ = r->serial();
    r->setTextureParameters(handle_, minFilter_, magFilter_, wrapS_, wrapT_);
}

bool Texture::hasLiveHandle() const { return atlas_ ? atlas_->hasLiveHandle() : ownsLiveHandle(); }

bool Texture::ownsLiveHandle() const {
    const Renderer* current = Renderer::current();
    return handle_ != 0 && current && current == renderer_ && current->serial() == rendererSerial_;
}

void Texture::freeHandle() {
    // A handle of a renderer that has gone died with it; freeing its number now could
    // delete an unrelated texture of the new one. A frame's atlas frees its own.
    if (ownsLiveHandle()) renderer_->deleteTexture(handle_);
    handle_ = 0;
    renderer_ = nullptr;
}

void Texture::setTexParameters(int minFilter, int magFilter, int wrapS, int wrapT) {
    // One texture has one set of parameters: a frame wanting others needs a texture of its own.
    if (atlas_ && (minFilter != atlas_->minFilter_ || magFilter != atlas_->magFilter_ ||
                   wrapS != atlas_->wrapS_ || wrapT != atlas_->wrapT_))
        leaveAtlas();
    minFilter_ = minFilter;
    magFilter_ = magFilter;
    wrapS_ = wrapS;
    wrapT_ = wrapT;
    // OpenGL ES 2 samples a repeating image of another size as black.
    auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    if ((wrapS == kGlRepeat || wrapT == kGlRepeat) && !(powerOfTwo(width_) && powerOfTwo(height_)))
        log("Texture: %s is %dx%d; repeating needs power-of-two sizes", path_.c_str(), width_, height_);
    if (ownsLiveHandle()) renderer_->setTextureParameters(handle_, minFilter_, magFilter_, wrapS_, wrapT_);
}

void Texture::updatePixels(const unsigned char* rgba, int width, int height) {
    freeHandle();
    // A frame given pixels of its own has no file to rebuild them from: it keeps them.
    const bool keepPixels = path_.empty() || !atlasPath_.empty();
    atlas_.reset();
    atlasPath_.clear();
    map_ = TexCoordMap{};
    drawnParts_.clear();  // they were the old pixels'
    opaque_ = false;
    width_ = width;
    height_ = height;
    if (keepPixels) {
        if (rgba)
            pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
        else
            pixels_.clear();
    }
    upload(rgba);
}

void Texture::reload() {
    freeHandle();
    if (atlas_ || awaited_) return;  // drawn from its atlas, which the cache reloads; or no pixels yet
    if (!pixelsWanted()) return;
    if (!pixels_.empty()) {
        upload(pixels_.data());
        return;
    }
    if (!atlasPath_.empty()) {
        cutFromAtlasImage();  // a frame that left its atlas while nothing was drawn
        return;
    }
    if (path_.empty()) return;
    int w = 0, h = 0;
    unsigned char* rgba = decodeFile(path_, w, h, "Texture");
    if (!rgba) return;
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
    FileSystem& files = FileSystem::instance();
    std::string path;
    if (name.find('/') == std::string::npos) {
        if (byNameGeneration_ != files.lookupGeneration()) {
            byName_.clear();
            byNameGeneration_ = files.lookupGeneration();
        }
        auto known = byName_.find(name);
        if (known != byName_.end()) return known->second.get();
        // Folder by folder in lookup order: a loose file, then a frame of the folder's atlases.
        for (const std::string& folder : files.searchFolders()) {
            const std::string loose = FileSystem::joinPath(folder, name);
            if (files.isFileExist(loose)) {
                path = loose;
                break;
            }
            const FolderFrames& frames = framesOf(folder);
            auto frame = frames.find(name);
            if (frame != frames.end()) {
                Texture* texture = addFrame(folder, name, frame->second);
                if (texture) byName_[name] = texture;
                return texture;
            }
        }
        if (!path.empty()) {
            Texture* texture = addFile(path);
            if (texture) byName_[name] = texture;
            return texture;
        }
    } else {
        path = files.fullPathFor(name);
    }
    if (path.empty()) {
        if (reportedImages().first(name)) logWarning("TextureCache: can't find image %s", name.c_str());
        return nullptr;
    }
    return addFile(path);
}

Texture* TextureCache::addFile(const std::string& path) {
    auto found = textures_.find(path);
    if (found != textures_.end()) return found->second.get();
    if (unusable_.count(path)) return nullptr;

    Texture* texture = nullptr;
    if (FileSystem::instance().isAwaited(path)) {
        auto size = awaitedSizes_.find(path);
        if (size == awaitedSizes_.end()) {
            if (reportedImages().first(path))
                logWarning("TextureCache: %s is on its way, of no known size", path.c_str());
            return nullptr;
        }
        texture = Texture::create(nullptr, int(size->second.width), int(size->second.height), path);
        if (!texture) return nullptr;
        texture->awaited_ = true;
        textures_[path] = texture;
        return texture;
    }
    if (pixelsWanted()) {
        if (Decoded ahead = takeDecodedAhead(path); ahead.rgba) {
            texture = Texture::create(ahead.rgba.get(), ahead.width, ahead.height, path);
        } else {
            int w = 0, h = 0;
            if (unsigned char* rgba = decodeFile(path, w, h, "TextureCache")) {
                texture = Texture::create(rgba, w, h, path);
                stbi_image_free(rgba);
            }
        }
    } else {
        int w = 0, h = 0;
        if (!readPngSize(path, w, h)) {
            if (reportedImages().first(path)) logWarning("TextureCache: %s is not a PNG image", path.c_str());
        } else if (tooLarge(w, h)) {
            if (reportedImages().first(path))
                logWarning("TextureCache: %s is not a PNG image (it is larger than 4096 pixels a side)",
                    path.c_str());
        } else {
            texture = Texture::create(nullptr, w, h, path);
        }
    }
    if (texture)
        textures_[path] = texture;
    else
        unusable_.insert(path);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto found = textures_.find(name);
    if (found != textures_.end()) return found->second.get();
    const FileSystem& files = FileSystem::instance();
    if (name.find('/') == std::string::npos) {
        // The same walk as addImage(), over the indexes read so far (an unread one has no
        // frame in the cache either).
        for (const std::string& folder : files.searchFolders()) {
            const std::string path = FileSystem::joinPath(folder, name);
            if (files.isFileExist(path)) {
                found = textures_.find(path);
                return found != textures_.end() ? found->second.get() : nullptr;
            }
            auto frames = folderFrames_.find(folder);
            if (frames == folderFrames_.end()) continue;
            auto frame = frames->second.find(name);
            if (frame != frames->second.end()) {
                found = textures_.find(frameKey(folder, name, frame->second));
                return found != textures_.end() ? found->second.get() : nullptr;
            }
        }
        return nullptr;
    }
    found = textures_.find(files.fullPathFor(name));
    return found != textures_.end() ? found->second.get() : nullptr;
}

const TextureCache::FolderFrames& TextureCache::framesOf(const std::string& folder) {
    auto known = folderFrames_.find(folder);
    if (known != folderFrames_.end()) return known->second;
    FolderFrames& frames = folderFrames_[folder];
    FileSystem& files = FileSystem::instance();
    const std::string index = FileSystem::joinPath(folder, kAtlasIndex);
    if (!files.isFileExist(index)) return frames;
    const std::optional<Value> list = PropertyList::readFile(index);
    if (!list) return frames;  // the reader said why
    if (!list->isArray()) {
        logWarning("TextureCache: %s is not a list of atlases", index.c_str());
        return frames;
    }
    for (const Value& entry : list->asArray()) {
        const std::string description = FileSystem::joinPath(folder, entry.asString());
        const ValueDict atlas = PropertyList::readDictionary(description);
        const ValueDict* rects = atlas.dictFor("frames");
        std::string image = atlas.stringFor("texture");
        // A description that could not be read at all was named by the reader already.
        if (atlas.empty()) continue;
        if (!rects || image.empty()) {
            logWarning("TextureCache: atlas %s has no texture or no frames", description.c_str());
            continue;
        }
        const ValueDict* drawn = atlas.dictFor("drawn");
        std::unordered_set<std::string> opaque;
        if (const Value* names = atlas.find("opaque"); names && names->isArray())
            for (const Value& name : names->asArray()) opaque.insert(name.asString());
        for (const auto& [frameName, value] : *rects) {
            const Rect rect = rectFromString(value.asString());
            // The image's own bounds are checked when the atlas is loaded.
            if (rect.size.width <= 0 || rect.size.height <= 0 || rect.minX() < 0 || rect.minY() < 0) {
                logWarning("TextureCache: atlas %s: frame %s has a bad rectangle", description.c_str(),
                    frameName.c_str());
                continue;
            }
            frames[frameName] = Frame{image, rect, drawnParts(drawn, frameName, rect.size, description),
                                      opaque.count(frameName) > 0};
        }
    }
    return frames;
}

Texture* TextureCache::addFrame(const std::string& folder, const std::string& name, const Frame& frame) {
    // Cached apart from a loose file of the same name that may appear beside the atlas.
    const std::string key = frameKey(folder, name, frame);
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();
    Texture* atlas = addImage(FileSystem::joinPath(folder, frame.atlasImage));
    if (!atlas) return nullptr;  // logged
    const Rect& r = frame.rect;
    if (r.maxX() > float(atlas->getPixelsWide()) || r.maxY() > float(atlas->getPixelsHigh())) {
        if (reportedImages().first(key))
            logWarning("TextureCache: %s reaches outside its atlas %s", name.c_str(), atlas->getPath().c_str());
        return nullptr;
    }
    // The picture's path is the loose file it stands for.
    Texture* texture = Texture::createFrame(atlas, r, FileSystem::joinPath(folder, name));
    if (texture) {
        texture->setDrawnParts(frame.drawn);
        texture->setOpaque(frame.opaque);
        textures_[key] = texture;
    }
    return texture;
}

std::string TextureCache::frameKey(const std::string& folder, const std::string& name, const Frame& frame) {
    return FileSystem::joinPath(folder, frame.atlasImage) + "#" + name;
}

void TextureCache::Decoded::Free::operator()(unsigned char* rgba) const { stbi_image_free(rgba); }

void TextureCache::decodeAhead(const std::vector<std::string>& names) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)names;  // no threads: each image is decoded when asked for
#else
    FileSystem& files = FileSystem::instance();
    for (const std::string& name : names) {
        const std::string path = files.fullPathFor(name);
        if (path.empty()) continue;  // addImage() says it is missing, if it is ever asked for
        const std::string key = aheadKey(path);
        if (ahead_.count(key) || textures_.count(path)) continue;
        std::future<Decoded> decode;
        try {
            decode = std::async(std::launch::async, [path] {
                Decoded decoded;
                const char* why = "";
                decoded.rgba.reset(decodePng(readQuietly(path), decoded.width, decoded.height, why));
                return decoded;
            });
        } catch (const std::system_error&) {
            return;  // no thread to be had: decoded when asked for
        }
        ahead_.emplace(key, std::move(decode));
    }
#endif
}

TextureCache::Decoded TextureCache::takeDecodedAhead(const std::string& path) {
    if (ahead_.empty()) return {};
    auto found = ahead_.find(aheadKey(path));
    if (found == ahead_.end()) return {};
    Decoded decoded = found->second.get();
    ahead_.erase(found);
    return decoded;
}

void TextureCache::awaitImage(const std::string& relativePath, int width, int height) {
    FileSystem& files = FileSystem::instance();
    files.awaitFiles({relativePath});
    awaitedSizes_[FileSystem::joinPath(files.getContentRoot(), relativePath)] =
        Size(float(width), float(height));
}

void TextureCache::imagesArrived() {
    awaitedSizes_.clear();
    const bool pixels = pixelsWanted();
    // Images first, then the frames that left an awaited atlas and are cut from it.
    for (const bool frames : {false, true}) {
        for (auto& [key, texture] : textures_) {
            if (!texture->awaited_ || texture->atlasPath_.empty() == frames) continue;
            if (frames) {
                texture->awaited_ = false;
                texture->cutFromAtlasImage();
                continue;
            }
            if (!pixels) {  // headless: the size is all there is
                texture->awaited_ = false;
                continue;
            }
            int w = 0, h = 0;
            unsigned char* rgba = decodeFile(texture->path_, w, h, "TextureCache");
            if (!rgba) continue;  // logged; it goes on drawing nothing
            if (w != texture->width_ || h != texture->height_)
                logWarning("TextureCache: %s came as %dx%d, not the %dx%d it was awaited as", key.c_str(), w,
                           h, texture->width_, texture->height_);
            texture->awaited_ = false;
            texture->width_ = w;
            texture->height_ = h;
            texture->upload(rgba);
            stbi_image_free(rgba);
        }
    }
}

void TextureCache::removeAllTextures() {
    ahead_.clear();  // waits for decodes still running
    textures_.clear();
    folderFrames_.clear();
    byName_.clear();
    unusable_.clear();
    reportedImages().forget();
}

void TextureCache::reloadAllTextures() {
    for (auto& [path, texture] : textures_) texture->reload();
}

}  // namespace eng
