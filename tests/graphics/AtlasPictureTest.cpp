// Pictures found in a folder's atlases without a window: a bare name becomes the frame's own
// texture (its size, coordinates mapped into the atlas), loose files and the folder order
// decide which picture a name means, bad frames are logged, a frame that needs parameters of
// its own leaves the atlas, and sprites, particles and sprite batches of one atlas draw
// together.
#include <gtest/gtest.h>

#include <vector>

#include "DescriptionBuilder.h"
#include "GraphicsKit.h"
#include "eng/Node.h"
#include "eng/ParticleSystem.h"
#include "eng/Renderer.h"
#include "eng/Sprite.h"
#include "eng/SpriteBatch.h"
#include "eng/Texture.h"

namespace {

using eng::Color4B;
using eng::TextureCache;

// A renderer that keeps every quad it is asked to draw, with the texture of its batch.
class QuadLog : public eng::NullRenderer {
public:
    std::vector<std::pair<eng::Texture*, eng::Quad>> quads;

protected:
    void submit(eng::Texture* texture, eng::ShaderProgram*, const eng::BlendFunc&, const eng::Quad* q,
                size_t count) override {
        for (size_t i = 0; i < count; ++i) quads.emplace_back(texture, q[i]);
    }
};

class AtlasPictureTest : public gfxtest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::filesystem::create_directories(dir.file("a"));
        std::filesystem::create_directories(dir.file("b"));
        ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("a/sheet.png"), 64, 32, Color4B(255, 255, 255, 255)));
        writeAtlas("a", "sheet",
                   {{"left.png", "{{0, 0}, {16, 32}}"},
                    {"right.png", "{{20, 4}, {30, 20}}"},
                    {"outside.png", "{{60, 0}, {8, 8}}"},
                    {"empty.png", "{{0, 0}, {0, 4}}"}});
        useFolders({"a", "b"});
    }
    void useFolders(const std::vector<std::string>& folders) {
        TextureCache::instance().removeAllTextures();
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.clearSearchPaths();
        for (const std::string& f : folders) fs.addSearchPath(dir.file(f));
    }
    void writeAtlas(const std::string& folder, const std::string& name, const sltest::AtlasFrames& frames) {
        ASSERT_TRUE(gfxtest::writeText(dir.file(folder + "/atlases.plist"),
                                       sltest::atlasListFile({name + ".plist"})));
        ASSERT_TRUE(gfxtest::writeText(dir.file(folder + "/" + name + ".plist"),
                                       sltest::atlasFile(name + ".png", frames)));
    }
    eng::Texture* sheet() { return TextureCache::instance().getTextureForKey(dir.file("a/sheet.png")); }
};

TEST_F(AtlasPictureTest, ANameIsTheFramesOwnPictureDrawnFromTheAtlas) {
    TextureCache& cache = TextureCache::instance();
    eng::Texture* right = cache.addImage("right.png");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isAtlasFrame());
    EXPECT_EQ(right->getPixelsWide(), 30);
    EXPECT_EQ(right->getPixelsHigh(), 20);
    ASSERT_NE(sheet(), nullptr) << "the atlas image is loaded with its first frame";
    EXPECT_EQ(right->getBacking(), sheet());
    EXPECT_EQ(cache.addImage("right.png"), right) << "one texture per picture";
    EXPECT_EQ(cache.getTextureForKey("right.png"), right);
    EXPECT_EQ(cache.addImage("left.png")->getBacking(), sheet());

    // The sprite sees a 30 × 20 picture; its coordinates land on the frame's pixels.
    eng::Sprite* sprite = eng::Sprite::create("right.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(30, 20));
    eng::Quad q = sprite->makeQuad(eng::AffineTransform::identity());
    EXPECT_FLOAT_EQ(q.tl.u, 20.0f / 64);
    EXPECT_FLOAT_EQ(q.tl.v, 4.0f / 32);
    EXPECT_FLOAT_EQ(q.br.u, 50.0f / 64);
    EXPECT_FLOAT_EQ(q.br.v, 24.0f / 32);
    // A rectangle of the picture is a rectangle of the frame; flips swap within it.
    sprite->setTextureRect(eng::Rect(15, 10, 15, 10));
    sprite->setFlippedX(true);
    q = sprite->makeQuad(eng::AffineTransform::identity());
    EXPECT_FLOAT_EQ(q.tl.u, 50.0f / 64);
    EXPECT_FLOAT_EQ(q.br.u, 35.0f / 64);
    EXPECT_FLOAT_EQ(q.tl.v, 14.0f / 32);
    EXPECT_FLOAT_EQ(q.br.v, 24.0f / 32);
}

TEST_F(AtlasPictureTest, BadFramesAndAMissingAtlasImageAreLoggedAndFindNothing) {
    sltest::LogLines log;
    TextureCache& cache = TextureCache::instance();
    EXPECT_EQ(cache.addImage("outside.png"), nullptr);
    EXPECT_TRUE(log.contains("outside.png"));
    EXPECT_EQ(cache.addImage("empty.png"), nullptr);
    EXPECT_TRUE(log.contains("empty.png"));
    EXPECT_NE(cache.addImage("left.png"), nullptr) << "the good frames still load";

    writeAtlas("b", "gone", {{"lost.png", "{{0, 0}, {4, 4}}"}});
    useFolders({"b"});
    log.clear();
    EXPECT_EQ(cache.addImage("lost.png"), nullptr);
    EXPECT_TRUE(log.contains("gone.png"));
    EXPECT_EQ(eng::Sprite::create("lost.png")->getContentSize(), eng::Size())
        << "an empty sprite, as for a missing file";
}

TEST_F(AtlasPictureTest, ALooseFileWinsInItsFolderAndFoldersKeepTheirOrder) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("a/left.png"), 8, 8, Color4B(255, 0, 0, 255)));
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("b/right.png"), 6, 6, Color4B(0, 255, 0, 255)));
    useFolders({"a", "b"});
    TextureCache& cache = TextureCache::instance();
    const eng::Texture* left = cache.addImage("left.png");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->isAtlasFrame()) << "the loose file beside the atlas";
    EXPECT_EQ(left->getPixelsWide(), 8);
    const eng::Texture* right = cache.addImage("right.png");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isAtlasFrame()) << "the first folder's frame, before the second folder's file";

    // A name is resolved once while the search paths stay: a loose file written beside the
    // atlas afterwards is found once they change.
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("a/right.png"), 5, 5, Color4B(0, 0, 255, 255)));
    EXPECT_EQ(cache.addImage("right.png"), right);
    eng::FileSystem::instance().addSearchPath(dir.file("c"));
    EXPECT_EQ(cache.addImage("right.png")->getPixelsWide(), 5);
    std::filesystem::remove(dir.file("a/right.png"));

    useFolders({"b", "a"});
    right = cache.addImage("right.png");
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->isAtlasFrame());
    EXPECT_EQ(right->getPixelsWide(), 6);
    // A name with a folder is a file: the atlas index is not consulted.
    EXPECT_EQ(cache.addImage(dir.file("a/right.png")), nullptr);
}

TEST_F(AtlasPictureTest, AFrameGivenItsOwnParametersOrPixelsLeavesTheAtlasAlone) {
    TextureCache& cache = TextureCache::instance();
    eng::Texture* left = cache.addImage("left.png");
    eng::Texture* right = cache.addImage("right.png");
    ASSERT_TRUE(left && right);
    left->setTexParameters(eng::kGlLinear, eng::kGlLinear, eng::kGlClampToEdge, eng::kGlClampToEdge);
    EXPECT_TRUE(left->isAtlasFrame()) << "the atlas's own parameters change nothing";

    right->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge, eng::kGlClampToEdge);
    EXPECT_FALSE(right->isAtlasFrame());
    EXPECT_EQ(right->getBacking(), right);
    EXPECT_EQ(right->getMinFilter(), eng::kGlNearest);
    EXPECT_EQ(right->getPixelsWide(), 30);
    EXPECT_EQ(sheet()->getMinFilter(), eng::kGlLinear) << "the other pictures keep their filtering";
    EXPECT_TRUE(left->isAtlasFrame());
    eng::Sprite* sprite = eng::Sprite::create("right.png");
    const eng::Quad q = sprite->makeQuad(eng::AffineTransform::identity());
    EXPECT_FLOAT_EQ(q.tl.u, 0.0f);
    EXPECT_FLOAT_EQ(q.br.v, 1.0f);

    const std::vector<unsigned char> red(4 * 4 * 4, 200);
    left->updatePixels(red.data(), 4, 4);
    EXPECT_FALSE(left->isAtlasFrame());
    EXPECT_EQ(left->getPixelsWide(), 4);
}

TEST_F(AtlasPictureTest, SpritesParticlesAndBatchesOfOneAtlasDrawTogether) {
    // Two pictures of the atlas, a particle of a third, and a batch of the first holding a
    // sprite of the second: one draw call.
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::Sprite::create("left.png"));
    scene->addChild(eng::Sprite::create("right.png"));
    ASSERT_TRUE(gfxtest::writeText(
        dir.file("a/sparks.plist"),
        sltest::particleFile(
            {{"texture", "right.png"}, {"emissionRate", "600"}, {"maxParticles", "4"}, {"life", "5"}})));
    eng::ParticleSystem* sparks = eng::ParticleSystem::create("sparks.plist");
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(sparks->getTexture(), nullptr);
    scene->addChild(sparks);
    eng::SpriteBatch* batch = eng::SpriteBatch::create("left.png");
    batch->addChild(eng::Sprite::create("right.png"));
    scene->addChild(batch);
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.runWithScene(scene);
    runFrames(2);

    QuadLog log;
    log.beginFrame({768, 1024}, {768, 1024}, {});
    scene->visit(log, eng::AffineTransform::identity());
    log.endFrame();
    EXPECT_EQ(log.drawCallsLastFrame(), 1);
    ASSERT_GE(log.quads.size(), 4u) << "two sprites, a particle at least and the batch's sprite";
    for (const auto& [texture, quad] : log.quads) EXPECT_EQ(texture, sheet());
    // A particle shows the whole picture: its corners are the frame's.
    const eng::Quad& particle = log.quads[2].second;
    EXPECT_FLOAT_EQ(particle.tl.u, 20.0f / 64);
    EXPECT_FLOAT_EQ(particle.tl.v, 4.0f / 32);
    EXPECT_FLOAT_EQ(particle.br.u, 50.0f / 64);
    EXPECT_FLOAT_EQ(particle.br.v, 24.0f / 32);
}

}  // namespace
