// Labels given what they cannot use: damaged font files are passed over like missing ones,
// and font sizes and boxes out of bounds are brought inside, so the bitmap a label draws
// stays bounded whatever it was asked for; the font cache can forget a file safely.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "GraphicsKit.h"
#include "eng/HeadlessPlatform.h"  // NullRenderer
#include "eng/Label.h"
#include "eng/Ref.h"
#include "eng/Renderer.h"
#include "eng/Texture.h"

namespace {

using eng::Label;
using eng::Size;
using Bytes = std::vector<uint8_t>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// Wants pixels, so labels drawn into it rasterise their text; draws nothing.
class PixelRenderer : public eng::NullRenderer {
public:
    bool wantsPixels() const override { return true; }
};

Bytes gameFont() {
    std::ifstream in(std::string(SL_CONTENT_DIR) + "/Assets/STENCIL.ttf", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned get16(const Bytes& f, size_t at) { return (unsigned(f.at(at)) << 8) | f.at(at + 1); }
uint32_t get32(const Bytes& f, size_t at) { return (uint32_t(get16(f, at)) << 16) | get16(f, at + 2); }
void put16(Bytes& f, size_t at, unsigned v) {
    f.at(at) = uint8_t(v >> 8);
    f.at(at + 1) = uint8_t(v);
}
void put32(Bytes& f, size_t at, uint32_t v) {
    put16(f, at, v >> 16);
    put16(f, at + 2, v & 0xFFFF);
}

/// Where the directory entry of table `tag` is (its offset field is at +8, its length at +12).
size_t entryOf(const Bytes& f, const char* tag) {
    for (unsigned i = 0; i < get16(f, 4); ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        if (std::string(reinterpret_cast<const char*>(&f[entry]), 4) == tag) return entry;
    }
    ADD_FAILURE() << "the game font has no " << tag << " table";
    return 0;
}
size_t tableOf(const Bytes& f, const char* tag) { return get32(f, entryOf(f, tag) + 8); }

/// Start of glyph `g` inside glyf, and its length.
std::pair<size_t, size_t> glyphOf(const Bytes& f, unsigned g) {
    const bool longOffsets = get16(f, tableOf(f, "head") + 50) == 1;
    const size_t loca = tableOf(f, "loca");
    auto start = [&](unsigned i) {
        return longOffsets ? size_t(get32(f, loca + 4 * i)) : 2 * size_t(get16(f, loca + 2 * i));
    };
    return {tableOf(f, "glyf") + start(g), start(g + 1) - start(g)};
}

/// Turns the first glyph after `part` with room for it into a composite of `part` moved by
/// (dx, 0) (word offsets, no scale); returns the composite's number.
unsigned makeComposite(Bytes& f, unsigned part, int dx) {
    for (unsigned g = part + 1;; ++g) {
        const auto [at, length] = glyphOf(f, g);
        if (length < 18) continue;
        put16(f, at, 0xFFFF);       // composite
        put16(f, at + 10, 0x0003);  // one component, word offsets that are x and y
        put16(f, at + 12, part);
        put16(f, at + 14, uint16_t(int16_t(dx)));
        put16(f, at + 16, 0);
        return g;
    }
}

/// The first glyph with an outline of its own.
unsigned firstOutline(const Bytes& f) {
    for (unsigned g = 1;; ++g) {
        const auto [at, length] = glyphOf(f, g);
        if (length >= 12 && int16_t(get16(f, at)) > 0) return g;
    }
}

class LabelLimitsTest : public gfxtest::HeadlessTest {
protected:
    /// The bitmap `label` draws from (rasterised by drawing it into a renderer wanting pixels).
    static eng::Texture* rasterised(Label* label) {
        PixelRenderer renderer;
        label->draw(renderer, eng::AffineTransform::identity());
        return label->getTexture();
    }
};

TEST_F(LabelLimitsTest, DamagedFontFilesArePassedOverForTheFallback) {
    const Bytes font = gameFont();
    ASSERT_GT(font.size(), 10000u);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"cut after its header", [](Bytes& f) { f.resize(40); }},
        {"cut in half", [](Bytes& f) { f.resize(f.size() / 2); }},
        {"a directory of 4000 tables", [](Bytes& f) { put16(f, 4, 4000); }},
        {"a table placed past the end",
         [](Bytes& f) { put32(f, entryOf(f, "cmap") + 8, uint32_t(f.size() - 10)); }},
        {"a character map pointing past its table",
         [](Bytes& f) { put32(f, tableOf(f, "cmap") + 4 + 4, 0x00FFFF00u); }},
        {"a glyph index pointing past the outlines",
         [](Bytes& f) {
             const bool longOffsets = get16(f, tableOf(f, "head") + 50) == 1;
             const size_t last =
                 tableOf(f, "loca") + (get16(f, tableOf(f, "maxp") + 4)) * (longOffsets ? 4 : 2);
             longOffsets ? put32(f, last, 0x00FFFFF0u) : put16(f, last, 0xFFF0);
         }},
        {"more long metrics than glyphs", [](Bytes& f) { put16(f, tableOf(f, "hhea") + 34, 0xFFFF); }},
        {"a glyph made of itself",
         [](Bytes& f) {
             for (unsigned g = 1;; ++g) {
                 const auto [at, length] = glyphOf(f, g);
                 if (length < 16) continue;
                 put16(f, at, 0xFFFF);       // composite
                 put16(f, at + 10, 0x0002);  // one component, byte offsets
                 put16(f, at + 12, g);       // ... which is this glyph
                 return;
             }
         }},
        {"a composite glyph placing its part past the coordinates' range",
         [](Bytes& f) { makeComposite(f, firstOutline(f), 32760); }},
        {"a last contour of one point off the curve",
         [](Bytes& f) {
             for (unsigned g = 1;; ++g) {
                 const size_t at = glyphOf(f, g).first;
                 const int contours = int16_t(get16(f, at));
                 if (contours < 2) continue;
                 const size_t ends = at + 10;
                 const unsigned last = get16(f, ends + 2 * size_t(contours - 1));
                 const unsigned before = contours > 2 ? get16(f, ends + 2 * size_t(contours - 3)) : 0;
                 if (last < before + 3) continue;
                 put16(f, ends + 2 * size_t(contours - 2), last - 1);  // the last contour: one point
                 size_t flag = ends + 2 * size_t(contours) + 2 + get16(f, ends + 2 * size_t(contours));
                 for (unsigned point = 0;;) {
                     const unsigned repeat = (f.at(flag) & 8) ? f.at(flag + 1) : 0;
                     if (point + repeat >= last) break;
                     point += repeat + 1;
                     flag += (f.at(flag) & 8) ? 2 : 1;
                 }
                 f.at(flag) &= 0xFE;  // ... off the curve
                 return;
             }
         }},
        {"a positioning lookup list longer than its table",
         [](Bytes& f) {
             const size_t gpos = tableOf(f, "GPOS");
             put16(f, gpos + get16(f, gpos + 8), 0xFFFF);
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Bytes damaged = font;
        cases[i].damage(damaged);
        // A name of its own per case: font files are read once and then kept.
        const std::string name = "damaged-" + std::to_string(i) + ".ttf";
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
        sltest::LogLines log;
        Label* label = Label::create("HELLO", name, 30);
        ASSERT_NE(label, nullptr) << cases[i].what;
        EXPECT_EQ(log.count(name + " can't be used"), 1u) << cases[i].what;
        EXPECT_NE(label->getFontPath().find("STENCIL.ttf"), std::string::npos)
            << cases[i].what << ": " << label->getFontPath();
        EXPECT_EQ(label->getContentSize(), Label::create("HELLO", "STENCIL.ttf", 30)->getContentSize())
            << cases[i].what;
        eng::Texture* bitmap = rasterised(label);
        ASSERT_NE(bitmap, nullptr) << cases[i].what;
        EXPECT_GT(bitmap->getPixelsWide(), 0) << cases[i].what;
    }
    // The untouched file is fine: the checks do not refuse a whole font.
    std::ofstream(dir.file("whole.ttf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    sltest::LogLines log;
    EXPECT_NE(Label::create("HELLO", "whole.ttf", 30)->getFontPath().find("whole.ttf"), std::string::npos);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The same composite with its part moved within range is a usable font.
TEST_F(LabelLimitsTest, ACompositeGlyphWithinRangeIsKept) {
    Bytes font = gameFont();
    makeComposite(font, firstOutline(font), 300);
    std::ofstream(dir.file("composite.ttf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    sltest::LogLines log;
    Label* label = Label::create("HELLO", "composite.ttf", 30);
    EXPECT_NE(label->getFontPath().find("composite.ttf"), std::string::npos);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_NE(rasterised(label), nullptr);
}

// Fonts are read once per file; forgetting them makes the next label read the file again,
// while a label made before keeps the font it has (and still measures and draws with it).
TEST_F(LabelLimitsTest, AFontForgottenByTheCacheIsReadAgainAndKeptByItsLabels) {
    const Bytes font = gameFont();
    auto write = [&](const Bytes& bytes) {
        std::ofstream(dir.file("changing.ttf"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(font);
    eng::RefPtr<Label> before(Label::create("HELLO", "changing.ttf", 30));
    const Size size = before->getContentSize();
    write(Bytes(font.begin(), font.begin() + 40));  // the file is now damaged

    sltest::LogLines log;
    EXPECT_NE(Label::create("HELLO", "changing.ttf", 30)->getFontPath().find("changing.ttf"),
              std::string::npos)
        << "kept: the file is not read again";
    EXPECT_EQ(log.count("changing.ttf can't be used"), 0u);

    Label::clearFontCache();
    Label* after = Label::create("HELLO", "changing.ttf", 30);
    EXPECT_EQ(log.count("changing.ttf can't be used"), 1u) << "read again after the cache forgot it";
    EXPECT_NE(after->getFontPath().find("STENCIL.ttf"), std::string::npos) << after->getFontPath();

    EXPECT_NE(before->getFontPath().find("changing.ttf"), std::string::npos);
    before->setString("HELLO HELLO");
    EXPECT_GT(before->getContentSize().width, size.width) << "the label still measures with its font";
    ASSERT_NE(rasterised(before.get()), nullptr);
}

// Forgetting one font file reads that file again and keeps every other font read.
TEST_F(LabelLimitsTest, AFontForgottenByItselfIsReadAgainAndTheOthersStay) {
    const Bytes font = gameFont();
    auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("changing.ttf", font);
    write("steady.ttf", font);
    const std::string changing = Label::create("HELLO", "changing.ttf", 30)->getFontPath();
    const std::string steady = Label::create("HELLO", "steady.ttf", 30)->getFontPath();
    ASSERT_NE(changing.find("changing.ttf"), std::string::npos) << changing;
    ASSERT_NE(steady.find("steady.ttf"), std::string::npos) << steady;
    const Bytes damaged(font.begin(), font.begin() + 40);
    write("changing.ttf", damaged);
    write("steady.ttf", damaged);

    sltest::LogLines log;
    Label::forgetFont(changing);
    EXPECT_NE(Label::create("HELLO", "changing.ttf", 30)->getFontPath().find("STENCIL.ttf"),
              std::string::npos)
        << "read again, found damaged, passed over for the fallback";
    EXPECT_EQ(log.count("changing.ttf can't be used"), 1u);
    EXPECT_EQ(Label::create("HELLO", "steady.ttf", 30)->getFontPath(), steady) << "kept: not read again";
    EXPECT_EQ(log.count("steady.ttf can't be used"), 0u);
}

// A font whose glyph boxes are far larger than its line (here: a line one unit high, glyphs
// 64000 units a side, so a 30-point glyph would be two million pixels a side) is usable, and
// each glyph is rasterised only where it meets the label's bitmap.
TEST_F(LabelLimitsTest, GlyphsFarLargerThanTheLabelAreCutToItsBitmap) {
    Bytes font = gameFont();
    const size_t hhea = tableOf(font, "hhea");
    put16(font, hhea + 4, 1);  // ascender
    put16(font, hhea + 6, 0);  // descender
    put16(font, hhea + 8, 0);  // line gap
    const unsigned glyphs = get16(font, tableOf(font, "maxp") + 4);
    for (unsigned g = 0; g < glyphs; ++g) {
        const auto [at, length] = glyphOf(font, g);
        if (length < 10) continue;
        for (size_t field : {2, 4}) put16(font, at + field, uint16_t(-32000));  // xMin, yMin
        for (size_t field : {6, 8}) put16(font, at + field, 32000);             // xMax, yMax
    }
    std::ofstream(dir.file("vast.ttf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    Label* label = Label::create("HELLO", "vast.ttf", 30, Size(200, 60));
    ASSERT_NE(label->getFontPath().find("vast.ttf"), std::string::npos) << "the checks accept it";
    eng::Texture* bitmap = rasterised(label);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getPixelsWide(), 200);
    EXPECT_EQ(bitmap->getPixelsHigh(), 60);
}

TEST_F(LabelLimitsTest, SizesOutOfBoundsAreBroughtInsideAndTheBitmapStaysBounded) {
    struct Case {
        float fontSize;
        Size box;
        float wantFontSize;
        Size wantBox;
    };
    // clang-format off
    const Case cases[] = {
        {30, Size(), 30, Size()},                              // within bounds: untouched
        {1e9f, Size(), 1024, Size()},
        {kInf, Size(), 1024, Size()},
        {kNaN, Size(), 0, Size()},
        {-5, Size(), 0, Size()},
        {30, Size(1e12f, 1e12f), 30, Size(16384, 16384)},
        {30, Size(kNaN, 40), 30, Size(0, 40)},
        {30, Size(-1, -kInf), 30, Size(0, 0)},
        {1024, Size(16384, 16384), 1024, Size(16384, 16384)},  // the largest allowed
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.fontSize) + " in " + std::to_string(c.box.width) + "x" +
                                 std::to_string(c.box.height);
        sltest::LogLines log;
        Label* label = Label::create("BOUNDED TEXT", "STENCIL.ttf", c.fontSize, c.box);
        ASSERT_NE(label, nullptr) << what;
        EXPECT_EQ(label->getFontSize(), c.wantFontSize) << what;
        EXPECT_EQ(label->getDimensions(), c.wantBox) << what;
        const bool changed = !(c.fontSize == c.wantFontSize) || !(c.box == c.wantBox);
        EXPECT_EQ(log.contains("out of bounds"), changed) << what;
        const Size size = label->getContentSize();
        EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height)) << what;
        eng::Texture* bitmap = rasterised(label);
        if (size.width > 0 && size.height > 0 && c.wantFontSize > 0) {
            ASSERT_NE(bitmap, nullptr) << what;
            EXPECT_LE(bitmap->getPixelsWide(), 4096) << what;
            EXPECT_LE(bitmap->getPixelsHigh(), 4096) << what;
        }
    }

    // Later changes are bounded the same way, and a long line keeps its shape when coarser.
    Label* label = Label::create("A LINE MUCH WIDER THAN ANY TEXTURE", "STENCIL.ttf", 30);
    label->setFontSize(kInf);
    EXPECT_EQ(label->getFontSize(), 1024.0f);
    eng::Texture* bitmap = rasterised(label);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getPixelsWide(), 4096);
    const float aspect = label->getContentSize().width / label->getContentSize().height;
    EXPECT_NEAR(float(bitmap->getPixelsWide()) / float(bitmap->getPixelsHigh()), aspect, aspect * 0.02f);
    label->setDimensions(Size(kInf, kInf));
    EXPECT_EQ(label->getDimensions(), Size(16384, 16384));
}

}  // namespace
