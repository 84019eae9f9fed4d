// Sprites drawn for real and read back: placement by anchor, position, rotation and scale;
// pixel density; opacity and tint; nearest filtering; batching; screenshots and window
// sizes; textures surviving a new graphics context; damaged images refused before decoding.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "DescriptionBuilder.h"
#include "RenderKit.h"
#include "eng/ParticleSystem.h"
#include "eng/Renderer.h"
#include "eng/Sprite.h"
#include "eng/SpriteBatch.h"
#include "eng/Texture.h"

namespace {

using eng::Color4B;
using eng::Vec2;
using gfxtest::Ink;
using sltest::Image;

// Draws sprites into a real window and compares the pixels read back with numbers worked out by
// hand. A test calls open() first, because that makes the window and the scene the sprites are
// added to. Images are written into the fixture's temporary folder, which is also a search path,
// so sprites load them by bare name. After that, frame() draws the scene and reads back its
// screenshot, and inkOf() reduces the picture to a pixel count and a box with y pointing up. Tests
// that replace or shut down the window must drop the raw scene pointer, since the driver owns the
// scene.
class SpriteRenderTest : public gfxtest::RenderTest {};

// Compares both the box and the count of red pixels: the box alone would miss holes, and the count
// alone would miss a shift. The default window has one pixel per point, so point coordinates can
// be read as pixel coordinates.
TEST_F(SpriteRenderTest, ASpriteCoversExactlyThePixelsItsTransformSays) {
    ASSERT_TRUE(open());
    const std::string red = solid("red.png", 20, 10, Color4B(255, 0, 0, 255));
    struct Case {
        const char* name;
        Vec2 anchor, position;
        float rotation, scaleX, scaleY;
        int minX, minY, maxX, maxY;  // the covered pixels, max exclusive
    };
    // The image is 20 × 10. Anchored at its centre on (100, 50) it covers 100 ± 10 by 50 ± 5,
    // which is 90..110 by 45..55. Turned 90 degrees clockwise about its bottom-left corner at
    // (100, 100), its width runs downwards and its height to the right, giving x 100..110 and y
    // 80..100. A scale of -1 in x mirrors it about the anchor, so it covers 80..100 instead of
    // 100..120.
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, {100, 50}, 0, 1, 1, 90, 45, 110, 55},
        {"corner anchor", {0, 0}, {100, 50}, 0, 1, 1, 100, 50, 120, 60},
        {"top-right anchor", {1, 1}, {30, 170}, 0, 1, 1, 10, 160, 30, 170},
        {"scaled", {0.5f, 0.5f}, {100, 100}, 0, 2, 3, 80, 85, 120, 115},
        {"rotated 90 clockwise", {0.5f, 0.5f}, {100, 100}, 90, 1, 1, 95, 90, 105, 110},
        {"rotated about its corner", {0, 0}, {100, 100}, 90, 1, 1, 100, 80, 110, 100},
        {"flipped by scale", {0, 0}, {100, 100}, 0, -1, 1, 80, 100, 100, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window and scene are shared by all cases, so the previous sprite must go or its
        // pixels would widen the measured box.
        scene->removeAllChildren();
        eng::Sprite* sprite = eng::Sprite::create(red);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scaleX, c.scaleY);
        scene->addChild(sprite);
        const Image image = frame();
        ASSERT_EQ(image.width, 200);
        const Ink ink = gfxtest::inkOf(image, gfxtest::isRed);
        EXPECT_EQ(ink.minX, c.minX);
        EXPECT_EQ(ink.minY, c.minY);
        EXPECT_EQ(ink.maxX, c.maxX);
        EXPECT_EQ(ink.maxY, c.maxY);
        EXPECT_EQ(ink.count, (c.maxX - c.minX) * (c.maxY - c.minY)) << "a solid box, nothing else";
    }

    // A parent's transform carries into its child.
    scene->removeAllChildren();
    // The child's corner lands at 50 + 100 × 0.5 = 100 on both axes, and its 20 × 10 size halves
    // to 10 × 5. That gives 100..110 by 100..105, so the parent's scale must reach the child's
    // offset as well as its size.
    eng::Node* parent = eng::Node::create();
    parent->setPosition(50, 50);
    parent->setScale(0.5f);
    eng::Sprite* child = eng::Sprite::create(red);
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(100, 100);
    parent->addChild(child);
    scene->addChild(parent);
    const Ink ink = gfxtest::inkOf(frame(), gfxtest::isRed);
    EXPECT_EQ(ink.minX, 100);
    EXPECT_EQ(ink.minY, 100);
    EXPECT_EQ(ink.maxX, 110);
    EXPECT_EQ(ink.maxY, 105);
}

TEST_F(SpriteRenderTest, PointsMapToPixelsAtTheWindowsDensity) {
    // 400 pixels over 200 points is a density of 2. The sprite covers 90..110 by 45..55 in points,
    // so in the screenshot, which is measured in pixels, it covers 180..220 by 90..110.
    ASSERT_TRUE(open(400, 400, 200, 200));
    EXPECT_EQ(platform().windowPoints(), eng::Size(200, 200));
    EXPECT_FLOAT_EQ(platform().pixelsPerPoint(), 2.0f);
    eng::Sprite* sprite = eng::Sprite::create(solid("red.png", 20, 10, Color4B(255, 0, 0, 255)));
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    const Image image = frame();
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 400);
    const Ink ink = gfxtest::inkOf(image, gfxtest::isRed);
    EXPECT_EQ(ink.minX, 180);
    EXPECT_EQ(ink.minY, 90);
    EXPECT_EQ(ink.maxX, 220);
    EXPECT_EQ(ink.maxY, 110);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(20, 10)) << "sizes stay in points";
}

// All four squares are drawn in one frame. Each reaches 20 points from its centre, so they span
// 30..70 or 130..170 on each axis and neither overlap nor cross the background's edge at y = 100.
TEST_F(SpriteRenderTest, OpacityBlendsAndColourTints) {
    ASSERT_TRUE(open());
    const std::string white = solid("white.png", 40, 40, Color4B(255, 255, 255, 255));
    const std::string red = solid("red.png", 200, 100, Color4B(255, 0, 0, 255));
    eng::Sprite* background = eng::Sprite::create(red);  // the top half is red
    background->setAnchorPoint(Vec2(0, 0));
    background->setPosition(0, 100);
    scene->addChild(background);
    struct Case {
        Vec2 at;
        eng::Color3B tint;
        uint8_t opacity;
        Color4B expected;
    };
    // Opacity 128 is about half: white over black gives 255 × 128 / 255 = 128 per channel. Over
    // red, the red channel stays at 128 + 127 = 255 while green and blue rise from 0 to 128.
    const Case cases[] = {
        {{50, 50}, {255, 255, 255}, 128, {128, 128, 128, 255}},    // half white over black
        {{150, 150}, {255, 255, 255}, 128, {255, 128, 128, 255}},  // half white over red
        {{150, 50}, {0, 255, 0}, 255, {0, 255, 0, 255}},           // tinted green
        {{50, 150}, {255, 255, 255}, 0, {255, 0, 0, 255}},         // transparent: red shows
    };
    for (const Case& c : cases) {
        eng::Sprite* s = eng::Sprite::create(white);
        s->setPosition(c.at);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        scene->addChild(s);
    }
    const Image image = frame();
    // Samples the centre of each square, well away from its edges. The tolerance of 2 leaves room
    // for rounding in the blend.
    for (const Case& c : cases) {
        const Color4B got = image.at(int(c.at.x), int(c.at.y));
        EXPECT_NEAR(got.r, c.expected.r, 2) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(got.g, c.expected.g, 2) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(got.b, c.expected.b, 2) << c.at.x << "," << c.at.y;
        EXPECT_EQ(got.a, 255) << "frames stay opaque";
    }
}

TEST_F(SpriteRenderTest, NearestFilteringKeepsHardEdgesWhenMagnified) {
    ASSERT_TRUE(open());
    // Pixels whose coordinates add up to an odd number are white. Scaled by 50 about (100, 100),
    // the 2 × 2 picture covers 50..150 on both axes, the area counted below.
    ASSERT_TRUE(gfxtest::writePng(dir.file("checker.png"), 2, 2, [](int x, int y) {
        const uint8_t v = (x + y) % 2 ? 255 : 0;
        return Color4B(v, v, v, 255);
    }));
    // The same picture both ways: with linear filtering the magnified edges are soft, which
    // shows the count below can tell the two apart.
    for (bool nearest : {true, false}) {
        SCOPED_TRACE(nearest ? "nearest" : "linear");
        scene->removeAllChildren();
        // The cache hands out one shared texture per file, so the filter set in the nearest pass
        // would carry over into the linear pass if the texture were not loaded afresh.
        eng::TextureCache::instance().removeAllTextures();
        eng::Sprite* sprite = eng::Sprite::create("checker.png");
        ASSERT_NE(sprite->getTexture(), nullptr);
        if (nearest)
            sprite->getTexture()->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge,
                                                   eng::kGlClampToEdge);
        sprite->setPosition(100, 100);
        sprite->setScale(50);
        scene->addChild(sprite);
        const Image image = frame();
        int soft = 0, white = 0;
        for (int y = 50; y < 150; ++y) {
            for (int x = 50; x < 150; ++x) {
                const Color4B c = image.at(x, y);
                // Soft means a grey that is neither nearly black nor nearly white, which only
                // blending between neighbouring texels can produce here.
                soft += c.r > 8 && c.r < 247;
                white += c.r >= 247;
            }
        }
        if (nearest) {
            EXPECT_EQ(soft, 0);
            EXPECT_EQ(white, 5000) << "two of the four 50 × 50 cells";
            // The picture's top-left pixel (0, 0) is black; its top-right is white.
            EXPECT_EQ(image.at(60, 140).r, 0);
            // The file's rows run downwards while at() has y pointing up, so the picture's top row
            // is found at y 100..150. This also catches a picture drawn upside down.
            EXPECT_EQ(image.at(140, 140).r, 255);
        } else {
            EXPECT_GT(soft, 1000);
        }
    }
}

TEST_F(SpriteRenderTest, ARunOfOneTextureIsOneDrawCall) {
    ASSERT_TRUE(open());
    // The two files hold the same pixels under different names, so they become two textures. The
    // picture is the same in both cases and only the number of draw calls can differ.
    const std::string a = solid("a.png", 4, 4, Color4B(255, 0, 0, 255));
    const std::string b = solid("b.png", 4, 4, Color4B(255, 0, 0, 255));
    struct Case {
        const char* name;
        bool alternate;
        int drawCalls;
    };
    for (const Case& c : {Case{"one texture", false, 1}, Case{"alternating", true, 100}}) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        for (int i = 0; i < 100; ++i) {
            // The condition groups as (c.alternate && i % 2), so odd sprites take the second
            // texture only in the alternating case. Each sprite then differs from the one before
            // it, and 100 sprites need 100 calls.
            eng::Sprite* s = eng::Sprite::create(c.alternate && i % 2 ? b : a);
            s->setAnchorPoint(Vec2(0, 0));
            // Lays out ten columns and ten rows, 20 points apart: sprite 37 goes to column 7, row
            // 3, at (140, 60). The 4 × 4 sprites never overlap, so each adds its full 16 pixels to
            // the count below.
            s->setPosition(float(i % 10) * 20, float(i / 10) * 20);
            scene->addChild(s);
        }
        const Image image = frame();
        EXPECT_EQ(platform().renderer()->drawCallsLastFrame(), c.drawCalls);
        ASSERT_NE(gl(), nullptr);
        // Checks the GL backend's own counter as well as the figure from the general renderer
        // interface. gl() is null for any other renderer, hence the assertion before it.
        EXPECT_EQ(gl()->glDrawCallsLastFrame(), c.drawCalls);
        EXPECT_EQ(gfxtest::inkOf(image, gfxtest::isRed).count, 100 * 16) << "every sprite drawn";
    }

    // A sprite batch: one call for all its children.
    scene->removeAllChildren();
    eng::SpriteBatch* batch = eng::SpriteBatch::create(a, 10);
    for (int i = 0; i < 30; ++i) {
        // The children are made from the batch's own texture, so the whole run can share a single
        // call.
        eng::Sprite* s = eng::Sprite::createWithTexture(batch->getTexture(), eng::Rect(0, 0, 4, 4));
        s->setAnchorPoint(Vec2(0, 0));
        // A step of 6 leaves gaps between sprites 4 wide, and the last one ends at 29 × 6 + 4 =
        // 178, inside the 200-point window.
        s->setPosition(float(i) * 6, 10);
        batch->addChild(s);
    }
    scene->addChild(batch);
    const Image image = frame();
    EXPECT_EQ(gl()->glDrawCallsLastFrame(), 1);
    EXPECT_EQ(gfxtest::inkOf(image, gfxtest::isRed).count, 30 * 16);
}

TEST_F(SpriteRenderTest, ScreenshotsHaveTheWindowsPixelsAndTheLastFrame) {
    // Zero points lets the platform choose: 768 wide, and 768 × 400 / 300 = 1024 high. A 768 ×
    // 1024 sprite therefore fills the window, and all 300 × 400 pixels must be red.
    ASSERT_TRUE(open(300, 400, 0, 0));
    EXPECT_EQ(platform().windowPoints(), eng::Size(768, 1024)) << "768 points wide, height from the aspect";
    eng::Sprite* sprite = eng::Sprite::create(solid("red.png", 768, 1024, Color4B(255, 0, 0, 255)));
    sprite->setAnchorPoint(Vec2(0, 0));
    scene->addChild(sprite);
    // The steps of frame() are spelled out here because present() has to come between drawing and
    // taking the screenshot.
    eng::FrameDriver::instance().drawScene();
    platform().present();  // swapped away: the kept frame is what the screenshot shows
    const std::string file = dir.file("shot.png");
    ASSERT_TRUE(platform().screenshot(file));
    const Image image = sltest::readPng(file);
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 400);
    EXPECT_EQ(gfxtest::inkOf(image, gfxtest::isRed).count, 300 * 400);
}

TEST_F(SpriteRenderTest, DefaultWindowIsPortraitThreeByFourInsideTheDisplay) {
    // With the pixel size zero as well, the platform picks the window itself, so only its
    // proportions can be checked. Whole-pixel sizes can miss 3:4 slightly: 600 × 801, for example,
    // would make 1025.28 points of height, hence the tolerances.
    ASSERT_TRUE(open(0, 0, 0, 0));
    eng::FrameDriver::instance().drawScene();
    const std::string file = dir.file("default.png");
    ASSERT_TRUE(platform().screenshot(file));
    const Image image = sltest::readPng(file);
    ASSERT_GT(image.width, 0);
    EXPECT_LT(image.width, image.height);
    EXPECT_NEAR(double(image.width) / image.height, 0.75, 0.01);
    EXPECT_FLOAT_EQ(platform().windowPoints().width, 768);
    EXPECT_NEAR(platform().windowPoints().height, 1024, 2);
}

TEST_F(SpriteRenderTest, ScreenshotBeforeAnyFrameFailsAndSaysSo) {
    ASSERT_TRUE(open());
    // Declared before the call so that it is already listening when the failure is logged.
    sltest::LogLines log;
    EXPECT_FALSE(platform().screenshot(dir.file("none.png")));
    EXPECT_TRUE(log.contains("Screenshot"));
}

// The texture object outlives the window because the cache holds it; only its GL handle comes and
// goes. The same pointer is therefore used before, between and after the two windows.
TEST_F(SpriteRenderTest, CachedTexturesAndDefaultProgramsSurviveANewContext) {
    ASSERT_TRUE(open());
    const std::string red = solid("red.png", 20, 20, Color4B(255, 0, 0, 255));
    eng::Texture* texture = eng::TextureCache::instance().addImage(red);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasLiveHandle());
    // The old window goes; a new one (a new GL context) comes.
    scene = nullptr;
    // shutDown() releases the scene, so the fixture's raw pointer is cleared first to keep it from
    // dangling until open() sets a new one.
    eng::FrameDriver::instance().shutDown();
    EXPECT_FALSE(texture->hasLiveHandle());
    ASSERT_TRUE(open());
    // Nothing has asked for the image again at this point, so the handle must have been rebuilt
    // while the new window was opening.
    EXPECT_TRUE(texture->hasLiveHandle()) << "the cache rebuilt it";
    eng::Sprite* sprite = eng::Sprite::create(red);
    EXPECT_EQ(sprite->getTexture(), texture);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    // Drawing in the new context needs working shader programs as well as the texture; 20 × 20
    // pixels make 400.
    EXPECT_EQ(gfxtest::inkOf(frame(), gfxtest::isRed).count, 400);
}

// The decoder believes chunk lengths and image sizes and reserves that much before reading:
// a hundred bytes with a damaged length or size would ask for gigabytes. Such files are
// refused up front, and so is any image larger than a texture can be.
TEST_F(SpriteRenderTest, DamagedAndOversizedImagesAreRefusedBeforeDecoding) {
    ASSERT_TRUE(open());
    const std::string whole = dir.file(solid("whole.png", 8, 8, Color4B(0, 0, 255, 255)));
    std::ifstream in(whole, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    size_t idat = 0;
    // A PNG starts with an 8-byte signature, then chunks made of a 4-byte length, a 4-byte type,
    // the data and a 4-byte checksum. The first type is therefore at offset 12, and stepping back
    // 4 from a type gives its length field. A result of 0 means no match.
    for (size_t i = 12; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "IDAT", 4) == 0) idat = i - 4;  // the chunk's length field
    ASSERT_GT(idat, 0u);
    // Applies one change to a copy, leaving the good bytes intact for the next case, and returns
    // the bare name so the table below can create its files while it is being filled. The stream
    // is a temporary, so the file is flushed and closed before anything loads it.
    auto damaged = [&](const std::string& name, auto change) {
        std::vector<char> copy = bytes;
        change(copy);
        std::ofstream(dir.file(name), std::ios::binary).write(copy.data(), std::streamsize(copy.size()));
        return name;
    };
    const std::string pastTheEnd = "a chunk runs past the end of the file";
    // Lengths and sizes are big-endian: 7f ff ff 00 is 2147483392 bytes, and 00 00 10 01 at offset
    // 16, the header's width field, is 4097. Cutting at idat + 10 keeps the length, the type and
    // two bytes of data. The last 12 bytes are the empty end chunk: length, type and checksum.
    // Checksums are not updated, yet the wide file must still be refused for its size.
    const struct {
        std::string file, reason;
        const char* what;
    } cases[] = {
        {damaged("huge.png", [&](std::vector<char>& b) { std::memcpy(&b[idat], "\x7f\xff\xff\x00", 4); }),
         pastTheEnd, "an image data chunk claiming two gigabytes"},
        {damaged("cut.png", [&](std::vector<char>& b) { b.resize(idat + 10); }), pastTheEnd,
         "a file cut inside its data"},
        {damaged("noend.png", [&](std::vector<char>& b) { b.resize(b.size() - 12); }), pastTheEnd,
         "a file without its end"},
        {damaged("wide.png", [&](std::vector<char>& b) { std::memcpy(&b[16], "\x00\x00\x10\x01", 4); }),
         "larger than 4096 pixels a side", "a header 4097 pixels wide"},
    };
    for (const auto& c : cases) {
        // A new log for each case, because three cases share the same reason and an earlier line
        // could otherwise satisfy a later check.
        sltest::LogLines log;
        EXPECT_EQ(eng::TextureCache::instance().addImage(c.file), nullptr) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what;
    }
    // The undamaged source still loads, which shows that the refusals came from the damage and not
    // from the way these files are written.
    eng::Texture* intact = eng::TextureCache::instance().addImage("whole.png");
    ASSERT_NE(intact, nullptr);
    EXPECT_EQ(intact->getPixelsWide(), 8);
}

// A node that notes, when it dies, whether the window it was drawn in was still open.
class WindowWitness : public eng::Node {
public:
    // Kept outside the node because it is read after the node is gone. The note must outlive the
    // node, which writes to it from its destructor without a null check.
    struct Note {
        bool died = false, windowOpen = false;
    };
    static WindowWitness* create(Note* note) {
        return eng::initAndAutorelease(new WindowWitness(), [&](WindowWitness* node) {
            // Set before init() so that the destructor has a note to write to even if init()
            // fails.
            node->note_ = note;
            return node->init();
        });
    }
    ~WindowWitness() override {
        note_->died = true;
        // Asked at the moment of death; after shutDown() has returned, the answer would no longer
        // show which went first.
        note_->windowOpen = eng::FrameDriver::instance().hasView();
    }

private:
    Note* note_ = nullptr;
};

// Covers the two ways an object can still be alive at shutdown: held by the scene, or held only by
// a release queued in the autorelease pool. Both must die while the window is open, since what
// they own may belong to its graphics context.
TEST_F(SpriteRenderTest, ShutDownReleasesTheSceneAndPendingObjectsWhileTheWindowIsOpen) {
    ASSERT_TRUE(open());
    eng::Sprite* sprite = eng::Sprite::create(solid("red.png", 20, 20, Color4B(255, 0, 0, 255)));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    WindowWitness::Note inScene, pending;
    scene->addChild(WindowWitness::create(&inScene));
    ASSERT_EQ(gfxtest::inkOf(frame(), gfxtest::isRed).count, 400);
    // This has to come before the pending witness is created, or the drain would release that one
    // too and shutDown() would have nothing queued to carry out.
    eng::AutoreleasePool::instance().drain();  // as at a frame's end: the scene alone holds its nodes
    WindowWitness::create(&pending);           // held by nothing but its queued release

    eng::FrameDriver& driver = eng::FrameDriver::instance();
    scene = nullptr;  // the driver held the only reference
    driver.shutDown();
    EXPECT_TRUE(inScene.died) << "the scene and its nodes are released";
    EXPECT_TRUE(inScene.windowOpen) << "nodes go before the window (and its graphics context)";
    EXPECT_TRUE(pending.died) << "queued releases are carried out";
    EXPECT_TRUE(pending.windowOpen);
    EXPECT_EQ(driver.getRunningScene(), nullptr);
    // An empty pool shows that no release was left queued to run after the window had closed.
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(driver.getPlatform(), nullptr) << "the backend is gone with its window";
}

TEST_F(SpriteRenderTest, ParticlesAreDrawnAroundTheirEmitter) {
    ASSERT_TRUE(open());
    solid("dot.png", 4, 4, Color4B(255, 255, 255, 255));
    // With speed 0 the particles stay where they are born, within 10 points of the emitter on each
    // axis, so the area they can cover is known in advance.
    ASSERT_TRUE(
        gfxtest::writeText(dir.file("puff.plist"), sltest::particleFile({{"texture", "dot.png"},
                                                                         {"emissionRate", "300"},
                                                                         {"life", "5"},
                                                                         {"startSize", "6"},
                                                                         {"speed", "0"},
                                                                         {"positionVarianceX", "10"},
                                                                         {"positionVarianceY", "10"}})));
    eng::ParticleSystem* system = eng::ParticleSystem::create("puff.plist");
    ASSERT_NE(system, nullptr);
    system->setPosition(150, 50);
    scene->addChild(system);
    // Ten steps of 1/60 s at 300 particles a second emit about 50, comfortably over the 20
    // required. A life of 5 s means none has expired by then.
    for (int i = 0; i < 10; ++i) system->update(1.0f / 60);
    ASSERT_GT(system->getParticleCount(), 20u);
    const Ink ink = gfxtest::inkOf(frame(), [](Color4B c) { return c.r > 100; });
    // One particle of size 6 covers 36 pixels, so a larger count shows that they are spread out
    // and not stacked on one spot.
    EXPECT_GT(ink.count, 36);
    // The bounds are the emitter's position, plus or minus the variance of 10 and half a
    // particle's size, 3: x 137..163 and y 37..63.
    EXPECT_GE(ink.minX, 150 - 10 - 3);
    EXPECT_LE(ink.maxX, 150 + 10 + 3);
    EXPECT_GE(ink.minY, 50 - 10 - 3);
    EXPECT_LE(ink.maxY, 50 + 10 + 3);
}

}  // namespace
