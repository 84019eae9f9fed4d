// Pictures drawn from an atlas look like the same pictures drawn from files of their own:
// magnified, shrunk and turned with linear filtering, and with nearest filtering once a frame
// has been given a texture of its own; the frames of one atlas share a draw call.
#include <gtest/gtest.h>

#include <algorithm>  // clamp, max
#include <cstdlib>    // abs
#include <filesystem>

#include "DescriptionBuilder.h"
#include "RenderKit.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

using eng::Color4B;

// A 16 × 16 picture with something to see at every edge: a gradient, a soft alpha ramp, a
// bright first column and a dark last row.
Color4B picture(int x, int y) {
    if (x == 0) return Color4B(255, 255, 40, 255);
    if (y == 15) return Color4B(20, 20, 120, 255);
    return Color4B(uint8_t(x * 16), uint8_t(y * 16), uint8_t(255 - x * 8),
                   uint8_t(std::max(60, 255 - y * 12)));
}

class AtlasRenderTest : public gfxtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::filesystem::create_directories(dir.file("a"));
        ASSERT_TRUE(gfxtest::writePng(dir.file("loose.png"), 16, 16, picture));
        // The atlas as the content generator lays it out: each frame 2 pixels in from its
        // neighbours, with its edge pixels copied into that ring; a red neighbour right after.
        ASSERT_TRUE(gfxtest::writePng(dir.file("a/sheet.png"), 44, 20, [](int x, int y) {
            if (x >= 20) return Color4B(255, 0, 0, 255);
            return picture(std::clamp(x - 2, 0, 15), std::clamp(y - 2, 0, 15));
        }));
        ASSERT_TRUE(gfxtest::writeText(dir.file("a/atlases.plist"), sltest::atlasListFile({"sheet.plist"})));
        ASSERT_TRUE(gfxtest::writeText(dir.file("a/sheet.plist"),
                                       sltest::atlasFile("sheet.png", {{"framed.png", "{{2, 2}, {16, 16}}"},
                                                                       {"red.png", "{{22, 2}, {16, 16}}"}})));
        eng::FileSystem::instance().addSearchPath(dir.file("a"));
    }

    // The largest channel difference between the frame's pixels around `a` and around `b`
    // (points, one pixel each), over a square of `half` points either side.
    static int largestDifference(const sltest::Image& shot, eng::Vec2 a, eng::Vec2 b, int half) {
        int worst = 0;
        for (int dy = -half; dy < half; ++dy) {
            for (int dx = -half; dx < half; ++dx) {
                const Color4B p = shot.at(int(a.x) + dx, int(a.y) + dy),
                              q = shot.at(int(b.x) + dx, int(b.y) + dy);
                worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            }
        }
        return worst;
    }

    // Puts the atlas frame and the loose picture side by side with the same scale and turn.
    void putPair(const std::string& framed, float scale, float rotation) {
        for (int i = 0; i < 2; ++i) {
            eng::Sprite* s = eng::Sprite::create(i == 0 ? framed : "loose.png");
            ASSERT_EQ(s->getContentSize(), eng::Size(16, 16));
            s->setPosition(kLeft + float(i) * kApart, 100);
            s->setScale(scale);
            s->setRotation(rotation);
            scene->addChild(s);
        }
    }

    static constexpr float kLeft = 50, kApart = 100;
};

TEST_F(AtlasRenderTest, AFrameLooksLikeItsLoosePictureMagnifiedShrunkAndTurned) {
    ASSERT_TRUE(open()) << sltest::kNoOffscreenVideo;
    ASSERT_TRUE(eng::TextureCache::instance().addImage("framed.png")->isAtlasFrame());
    const struct { float scale, rotation; } cases[] = {{3.0f, 0}, {0.5f, 0}, {2.3f, 30}, {1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", turned " << c.rotation);
        scene->removeAllChildren();
        putPair("framed.png", c.scale, c.rotation);
        const sltest::Image shot = frame();
        ASSERT_FALSE(shot.empty());
        const int half = int(16 * c.scale * 0.75f) + 2;
        EXPECT_LE(largestDifference(shot, {kLeft, 100}, {kLeft + kApart, 100}, half), 1);
        // Nothing of the red neighbour shows anywhere.
        EXPECT_EQ(gfxtest::inkOf(shot, gfxtest::isRed).count, 0);
    }
    EXPECT_EQ(gl()->drawCallsLastFrame(), 2) << "the frame and the loose picture: two textures";
}

TEST_F(AtlasRenderTest, AFrameWithNearestFilteringDrawsItsOwnPixels) {
    ASSERT_TRUE(open()) << sltest::kNoOffscreenVideo;
    eng::TextureCache& cache = eng::TextureCache::instance();
    for (const char* name : {"framed.png", "loose.png"})
        cache.addImage(name)->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge,
                                               eng::kGlClampToEdge);
    ASSERT_FALSE(cache.addImage("framed.png")->isAtlasFrame());
    EXPECT_TRUE(cache.addImage("red.png")->isAtlasFrame()) << "the other frame stays";
    putPair("framed.png", 3.0f, 0);
    const sltest::Image shot = frame();
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(largestDifference(shot, {kLeft, 100}, {kLeft + kApart, 100}, 26), 0);
    EXPECT_EQ(gfxtest::inkOf(shot, gfxtest::isRed).count, 0);
}

TEST_F(AtlasRenderTest, FramesOfOneAtlasShareADrawCall) {
    ASSERT_TRUE(open()) << sltest::kNoOffscreenVideo;
    for (int i = 0; i < 6; ++i) {
        eng::Sprite* s = eng::Sprite::create(i % 2 ? "red.png" : "framed.png");
        s->setPosition(20 + 30 * float(i), 40);
        scene->addChild(s);
    }
    const sltest::Image shot = frame();
    EXPECT_EQ(gl()->drawCallsLastFrame(), 1);
    // Three red squares of 16 × 16 and three pictures.
    EXPECT_EQ(gfxtest::inkOf(shot, gfxtest::isRed).count, 3 * 16 * 16);
}

// A web page brings its battle's atlas after its first frame: the screens are built before it
// comes, its frames with their sizes, drawn as nothing (no white boxes), a frame given nearest
// filtering too; once it is there they draw as their loose picture does.
TEST_F(AtlasRenderTest, FramesOfAnAtlasOnItsWayDrawNothingUntilItComes) {
    ASSERT_TRUE(open()) << "SDL video did not start (SDL_VIDEODRIVER=offscreen needs Mesa)";
    const std::string sheet = dir.file("a/sheet.png"), away = dir.file("sheet.later");
    std::filesystem::rename(sheet, away);
    eng::FileSystem& fs = eng::FileSystem::instance();
    fs.setContentRoot(dir.path());
    eng::TextureCache& cache = eng::TextureCache::instance();
    cache.awaitImage("a/sheet.png", 44, 20);
    EXPECT_TRUE(cache.awaitsImages());
    sltest::LogLines log;
    eng::Texture* red = cache.addImage("red.png");
    ASSERT_TRUE(red && red->isAwaited());
    red->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge, eng::kGlClampToEdge);
    EXPECT_TRUE(red->isAwaited()) << "its own texture waits for the atlas too";
    putPair("framed.png", 1.0f, 0);
    eng::Sprite* redSprite = eng::Sprite::create("red.png");
    ASSERT_EQ(redSprite->getContentSize(), eng::Size(16, 16));
    redSprite->setPosition(100, 150);
    scene->addChild(redSprite);
    sltest::Image shot = frame();
    ASSERT_FALSE(shot.empty());
    const Color4B sky = shot.at(100, 30);
    EXPECT_EQ(shot.at(int(kLeft), 100), sky) << "the frame on its way draws nothing";
    EXPECT_NE(shot.at(int(kLeft + kApart), 100), sky) << "the loose picture draws";
    EXPECT_EQ(gfxtest::inkOf(shot, gfxtest::isRed).count, 0);
    EXPECT_EQ(gl()->drawCallsLastFrame(), 1);

    std::filesystem::rename(away, sheet);
    fs.filesArrived();
    cache.imagesArrived();
    EXPECT_FALSE(cache.awaitsImages());
    EXPECT_FALSE(red->isAwaited());
    shot = frame();
    EXPECT_LE(largestDifference(shot, {kLeft, 100}, {kLeft + kApart, 100}, 10), 1);
    EXPECT_EQ(gfxtest::inkOf(shot, gfxtest::isRed).count, 16 * 16);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
