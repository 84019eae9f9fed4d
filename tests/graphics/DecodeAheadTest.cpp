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
