// Images decoded ahead on worker threads: the texture made from them has the size and the
// pixels of the same image decoded when asked for, whether it is asked for by path or as a
// frame of an atlas; a missing or broken file behaves (and is logged) as it always was; the
// cache waits for decodes still running when it is cleared, asked for the image, or ends.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GraphicsKit.h"
#include "eng/Renderer.h"
#include "eng/Texture.h"

namespace {

using eng::Color4B;
using eng::TextureCache;

// Wants pixels and keeps every texture's pixels by handle, as a GL context would hold them.
class PixelKeeper : public eng::NullRenderer {
public:
    struct Image {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
        bool operator==(const Image& o) const {
            return width == o.width && height == o.height && rgba == o.rgba;
        }
    };
    std::map<unsigned, Image> images;

    bool wantsPixels() const override { return true; }
    unsigned createTexture(const unsigned char* rgba, int width, int height) override {
        images[++last_] = Image{width, height, {rgba, rgba + size_t(width) * size_t(height) * 4}};
        return last_;
    }

private:
    unsigned last_ = 0;
};

class DecodeAheadTest : public gfxtest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::FileSystem::instance().addSearchPath("Assets/GUI");
        keeper_.makeCurrent();
    }
    void TearDown() override {
        HeadlessTest::TearDown();  // the cache drops its textures while the keeper is alive
    }
    // The pixels the keeper was given for `texture` (the backing one for an atlas frame).
    PixelKeeper::Image uploaded(eng::Texture* texture) {
        if (!texture) return {};
        auto found = keeper_.images.find(texture->getBacking()->getHandle());
        return found != keeper_.images.end() ? found->second : PixelKeeper::Image{};
    }
    // The image `name` is given as when decoded on demand (a fresh cache).
    PixelKeeper::Image onDemand(const std::string& name) {
        TextureCache& cache = TextureCache::instance();
        cache.removeAllTextures();
        PixelKeeper::Image image = uploaded(cache.addImage(name));
        cache.removeAllTextures();
        return image;
    }
    PixelKeeper keeper_;
};

TEST_F(DecodeAheadTest, AnImageDecodedAheadIsTheImageDecodedOnDemand) {
    // Every pixel different, alpha included, so a row or a channel out of place shows.
    ASSERT_TRUE(gfxtest::writePng(dir.file("ramp.png"), 61, 37, [](int x, int y) {
        return Color4B(uint8_t(x * 4), uint8_t(y * 6), uint8_t(x + y), uint8_t(255 - x - y));
    }));
    const struct {
        const char* ahead;  // the name given to decodeAhead
        std::string asked;  // the name the game asks for
    } cases[] = {
        {"ramp.png", "ramp.png"},
        {"", dir.file("ramp.png")},  // the same file by its full path (filled in below)
        // The game's spelling: an atlas under the content root, asked for by a frame's name.
        {"Assets/GUI/atlas_interface.png", "btn_pause.png"},
    };
    TextureCache& cache = TextureCache::instance();
    for (const auto& c : cases) {
        const std::string ahead = *c.ahead ? c.ahead : dir.file("ramp.png");
        const PixelKeeper::Image expected = onDemand(c.asked);
        ASSERT_GT(expected.width, 0) << c.asked;
        ASSERT_FALSE(expected.rgba.empty());

        cache.decodeAhead({ahead, ahead});  // a second mention starts no second decode
        EXPECT_EQ(cache.decodesAhead(), 1u) << ahead;
        eng::Texture* texture = cache.addImage(c.asked);
        ASSERT_NE(texture, nullptr) << c.asked;
        EXPECT_EQ(cache.decodesAhead(), 0u) << c.asked << " took the pixels decoded ahead";
        EXPECT_TRUE(uploaded(texture) == expected) << c.asked << ": other size or pixels than on demand";
        EXPECT_EQ(cache.addImage(c.asked), texture) << "one texture per file still";
        cache.decodeAhead({ahead});
        EXPECT_EQ(cache.decodesAhead(), 0u) << "an image already made is not decoded again";
    }
}

TEST_F(DecodeAheadTest, MissingAndBrokenFilesBehaveAsWithoutDecodingAhead) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("good.png"), 8, 8, Color4B(9, 8, 7, 255)));
    std::ifstream in(dir.file("good.png"), std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 40u);
    const struct {
        const char* name;
        bool exists;
        std::string bytes;
        const char* logged;
        size_t started;  // decodes started ahead
    } cases[] = {
        {"missing.png", false, "", "can't find image missing.png", 0},
        {"text.png", true, "no image at all", "is not a PNG image (it has no PNG header)", 1},
        {"cut.png", true, png.substr(0, png.size() - 20), "is not a PNG image", 1},
        {"empty.png", true, "", "is not a PNG image", 1},
    };
    TextureCache& cache = TextureCache::instance();
    for (const auto& c : cases) {
        if (c.exists) {
            ASSERT_TRUE(gfxtest::writeText(dir.file(c.name), c.bytes));
        }
        cache.removeAllTextures();
        sltest::LogLines log;
        cache.decodeAhead({c.name});
        EXPECT_EQ(cache.decodesAhead(), c.started) << c.name;
        EXPECT_TRUE(log.lines().empty()) << c.name << ": decoding ahead says nothing";
        EXPECT_EQ(cache.addImage(c.name), nullptr) << c.name;
        EXPECT_EQ(log.count(c.logged), 1u) << c.name << " is logged once, as on demand";
        EXPECT_EQ(cache.decodesAhead(), 0u) << c.name;
    }
    // A good file beside them is unaffected.
    cache.decodeAhead({"good.png"});
    eng::Texture* good = cache.addImage("good.png");
    ASSERT_NE(good, nullptr);
    const PixelKeeper::Image image = uploaded(good);
    ASSERT_EQ(image.rgba.size(), 8u * 8u * 4u);
    EXPECT_EQ(image.rgba[0], 9);
    EXPECT_EQ(image.rgba[3], 255);
}

// `png` with the compressed data of its (first) IDAT chunk cut to its first half and the
// chunk's length to match: every header and chunk check passes, the decoder fails half-way.
std::string cutInsideItsPixels(const std::string& png) {
    const size_t at = png.find("IDAT");
    if (at == std::string::npos || at < 4) return {};
    auto be32 = [&](size_t i) {
        return (uint32_t(uint8_t(png[i])) << 24) | (uint32_t(uint8_t(png[i + 1])) << 16) |
               (uint32_t(uint8_t(png[i + 2])) << 8) | uint32_t(uint8_t(png[i + 3]));
    };
    const uint32_t length = be32(at - 4);
    const uint32_t half = length / 2;
    std::string out = png.substr(0, at - 4);
    for (int shift = 24; shift >= 0; shift -= 8) out += char((half >> shift) & 0xFF);
    out += png.substr(at, 4 + half);
    out += "\0\0\0\0";                       // the chunk's check sum, which the decoder does not read
    out += png.substr(at + 4 + length + 4);  // the chunks after it (IEND)
    return out;
}

TEST_F(DecodeAheadTest, APictureThatFailsLateInItsDecodingIsNotDecodedAgainUntilTheCacheIsEmptied) {
    // Noise does not compress, so half of the data stops the decoder well inside the pixels.
    ASSERT_TRUE(gfxtest::writePng(dir.file("good.png"), 96, 96, [](int x, int y) {
        const unsigned v = unsigned(x * 7919 + y * 104729) * 2654435761u;
        return Color4B(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), 255);
    }));
    std::ifstream in(dir.file("good.png"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string damaged = cutInsideItsPixels(good);
    ASSERT_GT(damaged.size(), 1000u);
    TextureCache& cache = TextureCache::instance();
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead first" : "asked for at once");
        cache.removeAllTextures();
        ASSERT_TRUE(gfxtest::writeText(dir.file("late.png"), damaged));
        sltest::LogLines log;
        if (ahead) cache.decodeAhead({"late.png"});
        EXPECT_EQ(cache.addImage("late.png"), nullptr);
        EXPECT_EQ(log.count("is not a PNG image"), 1u);
        // The file is mended behind the cache's back: had the cache read it again, it would
        // have found a picture. Asked for every frame, it is not read again.
        ASSERT_TRUE(gfxtest::writeText(dir.file("late.png"), good));
        for (int frame = 0; frame < 60; ++frame) EXPECT_EQ(cache.addImage("late.png"), nullptr);
        EXPECT_EQ(cache.addImage(dir.file("late.png")), nullptr) << "nor by its full path";
        EXPECT_TRUE(keeper_.images.empty()) << "nothing uploaded";
        EXPECT_EQ(log.count("is not a PNG image"), 1u) << "logged once";
        // A fresh cache reads it again.
        cache.removeAllTextures();
        eng::Texture* mended = cache.addImage("late.png");
        ASSERT_NE(mended, nullptr);
        EXPECT_EQ(uploaded(mended).width, 96);
        cache.removeAllTextures();
        keeper_.images.clear();
    }
}

TEST_F(DecodeAheadTest, DecodesNeverTakenEndWithTheCache) {
    TextureCache& cache = TextureCache::instance();
    // The three atlases of the first frame, left running: clearing waits for them and frees
    // their pixels (the leak check of the sanitizer build sees any that stay).
    const std::vector<std::string> atlases = {"Assets/atlas_backdrop.png", "Assets/atlas_battle.png",
                                              "Assets/GUI/atlas_interface.png"};
    cache.decodeAhead(atlases);
    EXPECT_EQ(cache.decodesAhead(), 3u);
    cache.removeAllTextures();
    EXPECT_EQ(cache.decodesAhead(), 0u);
    EXPECT_TRUE(keeper_.images.empty()) << "nothing is uploaded that was not asked for";
    // Asked for while the others still decode: only that one is taken.
    cache.decodeAhead(atlases);
    ASSERT_NE(cache.addImage("btn_pause.png"), nullptr);
    EXPECT_EQ(cache.decodesAhead(), 2u);
    EXPECT_EQ(keeper_.images.size(), 1u);
}

}  // namespace
