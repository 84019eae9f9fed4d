// Label.cpp — TrueType text: font lookup with fallbacks, line breaking, metrics, rasterising.
//
// The layout (line breaks, widths, content size) is computed in points from the font's own
// metrics the moment the text or a setting changes, identically headless and with GL, so
// screens can measure labels anywhere. Glyphs are rasterised only when the renderer wants
// pixels, at the window's pixel density, into a white texture whose alpha is the coverage.
// Font size = the height from the font's ascender to its descender, in points. A font file
// is checked before use (FontCheck) and a damaged one is passed over like a missing one.
// Sizes have bounds: a font size up to kMaxFontSize, a box up to kMaxBoxSide, and a bitmap
// of at most kMaxBitmapSide pixels a side (larger text is rasterised more coarsely).
// Depends on: Sprite, Texture, FileSystem, FrameDriver (pixel density), EngineConfig (the
// fallback font), FontCheck, stb_truetype.
#include "eng/Label.h"

#include <algorithm>  // min, max
#include <cmath>      // ceil, floor
#include <map>        // font cache
#include <memory>     // shared_ptr: the cache and every label of a font share its face
#include <set>        // fonts already reported missing

#include "FontCheck.h"
#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

/// One loaded font file.
struct FontFace {
    std::string path;
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units

    /// The glyph of a code point; 0 (the font's "missing" glyph) for one it does not have.
    /// The character map is not trusted to name an existing glyph.
    int glyphFor(char32_t codePoint) const {
        const int glyph = stbtt_FindGlyphIndex(&info, int(codePoint));
        return glyph > 0 && glyph < info.numGlyphs ? glyph : 0;
    }
};

namespace {

constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Built-in metrics when no font file can be read at all: a monospace stand-in.
constexpr float kBuiltinAdvance = 0.6f, kBuiltinLineHeight = 1.2f;
// Bounds of what a label may ask for, in points: far past any screen, yet every product
// with the pixel density stays a small number.
constexpr float kMaxFontSize = 1024;
constexpr float kMaxBoxSide = 16384;
// A texture side every OpenGL ES 2 device of ours has; also bounds the bitmap's memory.
constexpr float kMaxBitmapSide = 4096;

// A font size in 0..kMaxFontSize; anything else is logged and brought inside.
float boundedFontSize(float size) {
    if (size >= 0 && size <= kMaxFontSize) return size;
    const float bounded = size > kMaxFontSize ? kMaxFontSize : 0;  // NaN and negatives: 0
    log("Label: font size %g is out of bounds, using %g", double(size), double(bounded));
    return bounded;
}

// A box with sides in 0..kMaxBoxSide (0 = fit the text); anything else is logged and brought inside.
Size boundedBox(const Size& box) {
    auto side = [](float v) { return v >= 0 ? std::min(v, kMaxBoxSide) : 0.0f; };
    const Size bounded(side(box.width), side(box.height));
    if (!(bounded == box))
        log("Label: box %gx%g is out of bounds, using %gx%g", double(box.width), double(box.height),
            double(bounded.width), double(bounded.height));
    return bounded;
}

// Fonts by full path; a failed load is remembered as null so it is not retried every label.
std::map<std::string, std::shared_ptr<const FontFace>>& fontCache() {
    static std::map<std::string, std::shared_ptr<const FontFace>> fonts;
    return fonts;
}

// Font names already reported missing: screens build many labels of the same font.
std::set<std::string>& reportedFonts() {
    static std::set<std::string> reported;
    return reported;
}

std::shared_ptr<const FontFace> loadFont(const std::string& path) {
    auto& fonts = fontCache();
    auto found = fonts.find(path);
    if (found != fonts.end()) return found->second;
    std::shared_ptr<FontFace> face;
    if (auto bytes = FileSystem::instance().readBinary(path)) {
        // stb_truetype reads wherever the file's offsets point: a damaged file is never handed to it.
        if (const std::string damage = fontDamage(bytes->data(), bytes->size()); !damage.empty()) {
            logWarning("Label: %s can't be used: %s", path.c_str(), damage.c_str());
        } else {
            face = std::make_shared<FontFace>();
            face->path = path;
            face->data = std::move(*bytes);
            if (!stbtt_InitFont(&face->info, face->data.data(), 0)) {
                logWarning("Label: %s is not a TrueType font", path.c_str());
                face.reset();
            } else {
                stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
                if (face->ascent - face->descent <= 0) {
                    logWarning("Label: %s has no usable metrics", path.c_str());
                    face.reset();
                }
            }
        }
    }
    fonts[path] = face;
    return face;
}

// Text to code points; a malformed byte becomes U+FFFD so nothing is silently lost.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace

Label* Label::create() { return initAndAutorelease(new Label()); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return initAndAutorelease(new Label(), [&](Label* label) {
        return label->init() && label->initWithTTF(text, fontName, fontSize, dimensions, h, v);
    });
}

Label::~Label() = default;

void Label::clearFontCache() {
    fontCache().clear();  // labels still alive keep their faces
    reportedFonts().clear();
}

void Label::forgetFont(const std::string& path) {
    fontCache().erase(path);
    reportedFonts().erase(path);
}

bool Label::initWithTTF(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    text_ = text;
    fontName_ = fontName;
    fontSize_ = boundedFontSize(fontSize);
    dimensions_ = boundedBox(dimensions);
    hAlign_ = h;
    vAlign_ = v;
    resolveFont();
    rebuild();
    return true;
}

void Label::resolveFont() {
    FileSystem& fs = FileSystem::instance();
    bool foundDamaged = false;  // the font's file is there, and loading it said what is wrong
    auto tryName = [&](const std::string& name) -> bool {
        if (name.empty()) return false;
        const std::string path = fs.fullPathFor(name);
        if (path.empty()) return false;
        std::shared_ptr<const FontFace> face = loadFont(path);
        if (!face) {
            foundDamaged = true;  // read before the fallbacks are tried: the requested font
            return false;
        }
        font_ = face;
        fontPath_ = path;
        return true;
    };
    if (tryName(fontName_)) return;
    if (fontName_.find('.') == std::string::npos && tryName(fontName_ + ".ttf")) return;

    if (reportedFonts().insert(fontName_).second && !foundDamaged)
        logWarning("Label: no usable font %s, using a fallback", fontName_.c_str());
    if (tryName(engineConfig().fallbackFont)) return;
    if (tryName(kSystemFallback)) return;
    font_.reset();
    fontPath_.clear();
}

float Label::measure(const std::u32string& text) const {
    if (!font_) return float(text.size()) * fontSize_ * kBuiltinAdvance;
    const float scale = stbtt_ScaleForPixelHeight(&font_->info, fontSize_);
    float width = 0;
    int previous = -1;
    for (char32_t cp : text) {
        const int glyph = font_->glyphFor(cp);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font_->info, glyph, &advance, &bearing);
        width += float(advance) * scale;
        if (previous >= 0) width += float(stbtt_GetGlyphKernAdvance(&font_->info, previous, glyph)) * scale;
        previous = glyph;
    }
    return width;
}

void Label::layout() {
    layout_.clear();
    if (font_) {
        const float scale = stbtt_ScaleForPixelHeight(&font_->info, fontSize_);
        lineHeight_ = float(font_->ascent - font_->descent + font_->lineGap) * scale;
    } else {
        lineHeight_ = fontSize_ * kBuiltinLineHeight;
    }
    const float maxWidth = dimensions_.width;
    const std::u32string all = decodeUtf8(text_);
    auto emit = [&](std::u32string line) {
        while (!line.empty() && line.back() == U' ' && maxWidth > 0) line.pop_back();
        layout_.push_back({line, measure(line)});
    };
    if (!all.empty()) {
        size_t start = 0;
        while (true) {
            const size_t end = all.find(U'\n', start);
            const std::u32string paragraph =
                all.substr(start, end == std::u32string::npos ? end : end - start);
            std::u32string line;
            for (char32_t cp : paragraph) {
                line.push_back(cp);
                if (maxWidth <= 0 || line.size() < 2 || measure(line) <= maxWidth) continue;
                // Too wide: break after the last space, or before this character in a long word.
                const size_t space = line.find_last_of(U' ', line.size() - 2);
                if (space != std::u32string::npos && space > 0) {
                    emit(line.substr(0, space));
                    line = line.substr(space + 1);
                } else {
                    emit(line.substr(0, line.size() - 1));
                    line = line.substr(line.size() - 1);
                }
            }
            emit(line);
            if (end == std::u32string::npos) break;
            start = end + 1;
        }
    }
    lines_ = int(layout_.size());
    float widest = 0;
    for (const Line& l : layout_) widest = std::max(widest, l.width);
    const float width = dimensions_.width > 0 ? dimensions_.width : std::ceil(widest);
    const float height = dimensions_.height > 0 ? dimensions_.height : std::ceil(float(lines_) * lineHeight_);
    setContentSize(Size(width, height));
}

void Label::rebuild() {
    layout();
    dirty_ = true;
}

std::vector<float> Label::getLineWidths() const {
    std::vector<float> widths;
    for (const Line& l : layout_) widths.push_back(l.width);
    return widths;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setFontSize(float size) {
    size = boundedFontSize(size);
    if (size == fontSize_) return;
    fontSize_ = size;
    rebuild();
}

void Label::setDimensions(const Size& requested) {
    const Size dimensions = boundedBox(requested);
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    rebuild();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    hAlign_ = h;
    dirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment v) {
    vAlign_ = v;
    dirty_ = true;
}

void Label::rasterise(float ppp) {
    dirty_ = false;
    rasterScale_ = ppp;
    const Size& size = getContentSize();
    // Text larger than one texture is drawn from a coarser bitmap rather than not at all.
    const float longest = std::max(size.width, size.height) * ppp;
    const float scale = longest > kMaxBitmapSide ? ppp * (kMaxBitmapSide / longest) : ppp;
    const int bw = int(std::ceil(std::min(size.width * scale, kMaxBitmapSide)));
    const int bh = int(std::ceil(std::min(size.height * scale, kMaxBitmapSide)));
    if (!font_ || !(scale > 0) || bw <= 0 || bh <= 0 || layout_.empty()) {
        texture_.reset();
        rect_ = Rect();
        return;
    }
    std::vector<uint8_t> alpha(size_t(bw) * size_t(bh), 0);
    const stbtt_fontinfo* info = &font_->info;
    const float glyphScale = stbtt_ScaleForPixelHeight(info, fontSize_ * scale);
    const float lineH = lineHeight_ * scale;
    const float textH = float(layout_.size()) * lineH;
    float top = 0;
    if (vAlign_ == TextVAlignment::Center)
        top = (float(bh) - textH) / 2;
    else if (vAlign_ == TextVAlignment::Bottom)
        top = float(bh) - textH;
    std::vector<uint8_t> bitmap;
    for (size_t li = 0; li < layout_.size(); ++li) {
        const Line& line = layout_[li];
        const float baseline = top + float(li) * lineH + float(font_->ascent) * glyphScale;
        // Lines wholly outside the bitmap (a box smaller than its text) have nothing to show.
        if (baseline + lineH < 0 || baseline - lineH > float(bh)) continue;
        const float lineW = line.width * scale;
        float x = 0;
        if (hAlign_ == TextHAlignment::Center)
            x = (float(bw) - lineW) / 2;
        else if (hAlign_ == TextHAlignment::Right)
            x = float(bw) - lineW;
        const int by = int(std::floor(baseline + 0.5f));
        int previous = -1;
        for (char32_t cp : line.text) {
            const int glyph = font_->glyphFor(cp);
            if (previous >= 0) x += float(stbtt_GetGlyphKernAdvance(info, previous, glyph)) * glyphScale;
            previous = glyph;
            const float xFloor = std::floor(x), xShift = x - xFloor;
            int x0, y0, x1, y1;
            stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, glyphScale, glyphScale, xShift, 0, &x0, &y0, &x1,
                                            &y1);
            // Only the part of the glyph inside the bitmap is rasterised: the glyph's own box
            // comes from the font, and a damaged one (or damaged metrics) can make it far larger
            // than any label.
            const int ox = int(xFloor) + x0, oy = by + y0;
            const int left = std::max(ox, 0), top = std::max(oy, 0);
            const int right = std::min(ox + (x1 - x0), bw), bottom = std::min(oy + (y1 - y0), bh);
            if (right > left && bottom > top) {
                // stb_truetype takes a first row of 0 for the glyph's own top and asserts that no
                // edge lies above it; a glyph cut at the top right on its baseline has such edges,
                // and damaged fonts give others: rasterised from one row higher, stb_truetype
                // clamps them.
                const int above = y0 + (top - oy) == 0 ? 1 : 0;
                const int cw = right - left, ch = bottom - top + above;
                bitmap.assign(size_t(cw) * size_t(ch), 0);
                stbtt_vertex* shape = nullptr;
                const int vertices = stbtt_GetGlyphShape(info, glyph, &shape);
                stbtt__bitmap part{cw, ch, cw, bitmap.data()};
                stbtt_Rasterize(&part, 0.35f, shape, vertices, glyphScale, glyphScale, xShift, 0,
                                x0 + (left - ox), y0 + (top - oy) - above, 1, info->userdata);
                stbtt_FreeShape(info, shape);
                for (int py = top; py < bottom; ++py) {
                    for (int px = left; px < right; ++px) {
                        uint8_t& dst = alpha[size_t(py) * size_t(bw) + size_t(px)];
                        dst =
                            std::max(dst, bitmap[size_t(py - top + above) * size_t(cw) + size_t(px - left)]);
                    }
                }
            }
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
            x += float(advance) * glyphScale;
        }
    }
    std::vector<uint8_t> rgba(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    texture_ = Texture::create(rgba.data(), bw, bh);
    rect_ = Rect(0, 0, float(bw), float(bh));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getContentSize() == Size() || layout_.empty()) return;
    ShaderProgram* program = getShaderProgram();
    if (!program) program = ProgramCache::instance().getDefaultLabelProgram();
    if (renderer.wantsPixels()) {
        const float ppp = FrameDriver::instance().getContentScale();
        // A texture of a graphics context that has gone is drawn again in the new one.
        if (dirty_ || ppp != rasterScale_ || (texture_ && !texture_->hasLiveHandle())) rasterise(ppp);
        if (!texture_) return;
    }
    // Headless the quad still goes out (untextured), so draw statistics match a real window.
    const Quad quad = makeQuad(nodeToWorld);
    renderer.addQuads(texture_.get(), program, blend_, &quad, 1);
}

}  // namespace eng
