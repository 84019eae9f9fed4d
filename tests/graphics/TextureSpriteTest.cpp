// Images and sprites without a window: PNG header sizes, the texture cache and its size
// limit, sprite sizes, the quads sprites make (anchor, transform, texture rectangle, flips,
// colour × opacity), and the draw calls a run of sprites and a sprite batch cost.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "GraphicsKit.h"
#include "eng/Node.h"
#include "eng/Platform.h"
#include "eng/Renderer.h"
#include "eng/Sprite.h"
#include "eng/SpriteBatch.h"
#include "eng/Texture.h"

namespace {

using eng::Color4B;
using eng::Vec2;

// Follows a picture from its PNG header through the shared texture cache into sprites, then into
// quads and counted draw calls. Solid images of chosen sizes are written to the test folder, so
// expected corners and texture coordinates can be worked out by hand. Quads are read straight from
// makeQuad for geometry and colour, while batching is judged from the renderer's counters after a
// drawn frame. Textures are shared by file, which is why parameters set through one sprite show up
// in another and why neighbouring sprites can share a draw call.
class TextureSpriteTest : public gfxtest::HeadlessTest {};

// Compares with a tolerance, because rotation and scaling go through floating-point arithmetic and
// need not land exactly on whole numbers.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(TextureSpriteTest, PngSizeComesFromTheHeaderAndOtherFilesAreRefused) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("wide.png"), 37, 5, Color4B(1, 2, 3, 255)));
    int w = -1, h = -1;
    ASSERT_TRUE(eng::readPngSize(dir.file("wide.png"), w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 5);

    // The first 24 bytes of a real PNG, cut before the height ends.
    std::ifstream in(dir.file("wide.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the 24-byte copies below are complete: 8 bytes of signature, 4 of chunk length, 4
    // of chunk type, 4 of width and 4 of height.
    ASSERT_GT(bytes.size(), 24u);
    std::string badChunk = bytes.substr(0, 24);
    badChunk[12] = 'X';  // "XHDR"
    std::string zeroWidth = bytes.substr(0, 24);
    // Bytes 16 to 19 hold the width, so clearing them gives an otherwise well-formed header with a
    // width of 0.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    const struct {
        const char* name;
        std::string content;
    } refused[] = {
        {"text.png", "this is not an image at all, just text"},
        {"short.png", bytes.substr(0, 22)},
        {"chunk.png", badChunk},
        {"zero.png", zeroWidth},
        {"empty.png", ""},
    };
    // Each entry breaks one thing: no PNG signature, a height cut after 2 of its 4 bytes, a wrong
    // first chunk type, a zero width, and no bytes at all.
    for (const auto& c : refused) {
        ASSERT_TRUE(gfxtest::writeText(dir.file(c.name), c.content));
        // Set again for every file, so a value left by one case cannot hide a write in the next.
        w = h = -1;
        EXPECT_FALSE(eng::readPngSize(dir.file(c.name), w, h)) << c.name;
        EXPECT_EQ(w, -1) << c.name << " must leave the outputs alone";
    }
    EXPECT_FALSE(eng::readPngSize(dir.file("missing.png"), w, h));
}

TEST_F(TextureSpriteTest, CacheSharesOneTexturePerFileAndItsParameters) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("tile.png"), 16, 8, Color4B(255, 0, 0, 255)));
    eng::Texture* byName = eng::TextureCache::instance().addImage("tile.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 16);
    EXPECT_EQ(byName->getPixelsHigh(), 8);
    EXPECT_EQ(byName->getContentSize(), eng::Size(16, 8));
    EXPECT_EQ(byName->getHandle(), 0u) << "headless textures have no backend object";
    // The full path and the bare name lead to the same file, so they must give the same texture
    // rather than a second copy.
    EXPECT_EQ(eng::TextureCache::instance().addImage(dir.file("tile.png")), byName);
    EXPECT_EQ(eng::TextureCache::instance().getTextureForKey("tile.png"), byName);

    eng::Sprite* a = eng::Sprite::create("tile.png");
    eng::Sprite* b = eng::Sprite::create("tile.png");
    ASSERT_EQ(a->getTexture(), b->getTexture());
    // Set through a and read through b below: the parameters belong to the shared texture, not to
    // the sprite.
    a->getTexture()->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge,
                                      eng::kGlClampToEdge);
    EXPECT_EQ(b->getTexture()->getMinFilter(), 0x2600);
    EXPECT_EQ(b->getTexture()->getMagFilter(), 0x2600);
    EXPECT_EQ(b->getTexture()->getWrapS(), 0x812F);
    EXPECT_EQ(b->getTexture()->getWrapT(), 0x812F);
}

TEST_F(TextureSpriteTest, MissingOrBrokenImagesAreLoggedAndGiveEmptySprites) {
    ASSERT_TRUE(gfxtest::writeText(dir.file("fake.png"), "not a png"));
    for (const char* name : {"nowhere.png", "fake.png"}) {
        // Made anew for each name, so a message about the first file cannot satisfy the check for
        // the second.
        sltest::LogLines log;
        EXPECT_EQ(eng::TextureCache::instance().addImage(name), nullptr) << name;
        EXPECT_TRUE(log.contains(name)) << "the log names the file " << name;
        eng::Sprite* sprite = eng::Sprite::create(name);
        // Sprite::create never gives null here, so callers can place the sprite without a check;
        // the failure shows as a null texture and a size of 0 by 0.
        ASSERT_NE(sprite, nullptr) << "a missing image still makes a sprite";
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), eng::Size(0, 0));
        // The same failure does reach a caller of initWithFile, through its return value.
        EXPECT_FALSE(sprite->initWithFile(name));
    }
    // A null frame differs from a missing file: no sprite is made, so this result has to be
    // checked before use.
    EXPECT_EQ(eng::Sprite::createWithSpriteFrame(nullptr), nullptr);
}

// No texture is larger than 4096 pixels a side: headless refuses such an image as a window
// does (the same sprite size everywhere), whatever the rest of the file holds.
TEST_F(TextureSpriteTest, ImagesLargerThanATextureAreRefused) {
    // Both sides of the limit are tried, on different axes: 4096 wide is still accepted, 4097 high
    // is one too many.
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("edge.png"), 4096, 1, Color4B(1, 2, 3, 255)));
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("over.png"), 1, 4097, Color4B(1, 2, 3, 255)));
    sltest::LogLines log;
    eng::Texture* edge = eng::TextureCache::instance().addImage("edge.png");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getPixelsWide(), 4096);
    EXPECT_EQ(eng::TextureCache::instance().addImage("over.png"), nullptr);
    EXPECT_EQ(log.count("over.png is not a PNG image (it is larger than 4096 pixels a side)"), 1u);
    int w = 0, h = 0;
    // The limit is applied when the texture is loaded; the header reader still reports 4097, which
    // lets callers learn the true size of a refused image.
    EXPECT_TRUE(eng::readPngSize(dir.file("over.png"), w, h)) << "the header itself is fine";
    EXPECT_EQ(h, 4097);
}

TEST_F(TextureSpriteTest, SpriteSizeFollowsImageAndTextureRect) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("pic.png"), 40, 30, Color4B(0, 0, 255, 255)));
    eng::Sprite* sprite = eng::Sprite::create("pic.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 30));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setTextureRect(eng::Rect(10, 5, 12, 7));
    // The content size follows the chosen rectangle, no longer the 40 by 30 image.
    EXPECT_EQ(sprite->getContentSize(), eng::Size(12, 7));
    // Re-initialising from another file replaces picture and size; a missing one empties it.
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("other.png"), 3, 9, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(sprite->initWithFile("other.png"));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(3, 9));
    // A failed re-initialisation does not keep the old picture: the size falls from 3 by 9 to 0 by
    // 0.
    EXPECT_FALSE(sprite->initWithFile("gone.png"));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(0, 0));
}

TEST_F(TextureSpriteTest, QuadCornersFollowAnchorPositionRotationAndScale) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("bar.png"), 20, 10, Color4B(255, 255, 255, 255)));
    struct Case {
        const char* name;
        Vec2 anchor, position;
        float rotation, scaleX, scaleY;
        Vec2 bl, br, tl, tr;
    };
    // Corners are worked out from the 20 by 10 image. With a centre anchor, bottom-left lies at
    // (-10, -5) from the position; scaled by 2 and 3 that is (-20, -15), giving (80, 35) from
    // (100, 50). A clockwise quarter turn sends (x, y) to (y, -x), so (-10, -5) becomes (-5, 10)
    // and the corner lands on (95, 60). The corner names stay with the picture: after the turn,
    // "bottom-left" is no longer the lowest left point.
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, {100, 50}, 0, 1, 1, {90, 45}, {110, 45}, {90, 55}, {110, 55}},
        {"corner anchor", {0, 0}, {100, 50}, 0, 1, 1, {100, 50}, {120, 50}, {100, 60}, {120, 60}},
        {"top-right anchor", {1, 1}, {100, 50}, 0, 1, 1, {80, 40}, {100, 40}, {80, 50}, {100, 50}},
        {"scaled", {0.5f, 0.5f}, {100, 50}, 0, 2, 3, {80, 35}, {120, 35}, {80, 65}, {120, 65}},
        // Clockwise: the local +x axis turns to world −y.
        {"rotated 90", {0.5f, 0.5f}, {100, 50}, 90, 1, 1, {95, 60}, {95, 40}, {105, 60}, {105, 40}},
        {"mirrored", {0, 0}, {0, 0}, 0, -1, 1, {0, 0}, {-20, 0}, {0, 10}, {-20, 10}},
    };
    for (const Case& c : cases) {
        eng::Sprite* sprite = eng::Sprite::create("bar.png");
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scaleX, c.scaleY);
        const eng::Quad q = sprite->makeQuad(sprite->nodeToWorldTransform());
        SCOPED_TRACE(c.name);
        expectNear({q.bl.x, q.bl.y}, c.bl, "bottom-left");
        expectNear({q.br.x, q.br.y}, c.br, "bottom-right");
        expectNear({q.tl.x, q.tl.y}, c.tl, "top-left");
        expectNear({q.tr.x, q.tr.y}, c.tr, "top-right");
    }

    // A parent's transform carries into the child's quad.
    eng::Node* parent = eng::Node::create();
    parent->setPosition(1000, 0);
    parent->setScale(0.5f);
    eng::Sprite* child = eng::Sprite::create("bar.png");
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(40, 40);
    parent->addChild(child);
    // The parent halves the child's coordinates and then shifts them by 1000: the corner (40, 40)
    // becomes (1020, 20), and the opposite one, (60, 50), becomes (1030, 25).
    const eng::Quad q = child->makeQuad(child->nodeToWorldTransform());
    expectNear({q.bl.x, q.bl.y}, {1020, 20}, "child bottom-left");
    expectNear({q.tr.x, q.tr.y}, {1030, 25}, "child top-right");
}

TEST_F(TextureSpriteTest, QuadTextureCoordinatesAndColour) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("sheet.png"), 100, 50, Color4B(255, 255, 255, 255)));
    eng::Sprite* sprite = eng::Sprite::create("sheet.png");
    // Rectangle rows count from the image's top: rows 10..30 of 50.
    sprite->setTextureRect(eng::Rect(25, 10, 50, 20));
    // The identity transform will do, since only texture coordinates and colours are read from
    // this quad.
    eng::Quad q = sprite->makeQuad(eng::AffineTransform::identity());
    // u runs from 25/100 to 75/100 and v from 10/50 to 30/50. v grows downwards, so the top
    // corners have the smaller value.
    EXPECT_FLOAT_EQ(q.tl.u, 0.25f);
    EXPECT_FLOAT_EQ(q.tl.v, 0.2f);
    EXPECT_FLOAT_EQ(q.br.u, 0.75f);
    EXPECT_FLOAT_EQ(q.br.v, 0.6f);
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    q = sprite->makeQuad(eng::AffineTransform::identity());
    // Flipping swaps the coordinates between opposite corners: top-left now samples what
    // bottom-right did, still within the same rectangle.
    EXPECT_FLOAT_EQ(q.tl.u, 0.75f);
    EXPECT_FLOAT_EQ(q.tl.v, 0.6f);
    EXPECT_FLOAT_EQ(q.br.u, 0.25f);
    EXPECT_FLOAT_EQ(q.br.v, 0.2f);

    sprite->setColor(eng::Color3B(200, 100, 0));
    sprite->setOpacity(128);
    q = sprite->makeQuad(eng::AffineTransform::identity());
    // Opacity goes into alpha alone; the red of 200 is not multiplied by 128/255. All four corners
    // carry the same colour.
    for (const eng::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) EXPECT_EQ(v->color, Color4B(200, 100, 0, 128));
}

// What counts is a change of texture between neighbours in drawing order, not the number of
// textures: a, a, b, b costs 2 calls, while the same four sprites as a, b, a, b cost 4.
TEST_F(TextureSpriteTest, SpritesOfOneTextureShareADrawCallAndOthersBreakIt) {
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("a.png"), 4, 4, Color4B(255, 0, 0, 255)));
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("b.png"), 4, 4, Color4B(0, 255, 0, 255)));
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    struct Case {
        const char* name;
        std::vector<const char*> files;
        int drawCalls;
    };
    const Case cases[] = {
        {"one texture", {"a.png", "a.png", "a.png", "a.png", "a.png"}, 1},
        {"two runs", {"a.png", "a.png", "b.png", "b.png"}, 2},
        {"alternating", {"a.png", "b.png", "a.png", "b.png"}, 4},
    };
    for (const Case& c : cases) {
        eng::Scene* scene = eng::Scene::create();
        for (const char* file : c.files) scene->addChild(eng::Sprite::create(file));
        driver.runWithScene(scene);
        // The counters describe the last drawn frame, so a frame has to be drawn before they are
        // read.
        driver.drawScene();
        const eng::Renderer& renderer = *driver.getPlatform()->renderer();
        EXPECT_EQ(renderer.drawCallsLastFrame(), c.drawCalls) << c.name;
        // Batching saves calls, not quads: each sprite still adds one, however the calls are
        // split.
        EXPECT_EQ(renderer.quadsLastFrame(), c.files.size()) << c.name;
    }

    // A sprite batch of one image draws all its children in one call.
    eng::Scene* scene = eng::Scene::create();
    eng::SpriteBatch* batch = eng::SpriteBatch::create("a.png", 2);
    ASSERT_NE(batch->getTexture(), nullptr);
    for (int i = 0; i < 6; ++i) {
        // The children are made from the batch's own texture, which is what lets a single call
        // draw them.
        eng::Sprite* s = eng::Sprite::createWithTexture(batch->getTexture(), eng::Rect(0, 0, 4, 4));
        batch->addChild(s);
    }
    scene->addChild(batch);
    driver.runWithScene(scene);
    driver.drawScene();
    EXPECT_EQ(driver.getPlatform()->renderer()->drawCallsLastFrame(), 1);
    EXPECT_EQ(driver.getPlatform()->renderer()->quadsLastFrame(), 6u);
    // Created for 2 and given 6 children, so it has to grow without losing any; the quad count
    // above shows that all 6 were drawn.
    EXPECT_GE(batch->getCapacity(), 6u) << "the batch grows past its initial capacity";
}

}  // namespace
