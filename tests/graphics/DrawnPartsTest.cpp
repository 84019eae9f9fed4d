// Drawn parts without a window: an atlas description's "drawn" rectangles become its picture's
// (bad ones are refused and the picture is drawn whole), and a renderer that fills pixels cuts
// a picture's quads to the parts they show, on the quad's own plane, only where a transparent
// texel would have left the pixel as it was; a picture the description names opaque is drawn
// without blending where that gives the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsKit.h"
#include "eng/Renderer.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

using eng::Quad;
using eng::Rect;
using eng::TextureCache;

// A renderer that fills pixels (as the GL one does) and keeps the quads it is asked to draw.
class FillingLog : public eng::NullRenderer {
public:
    bool fills = true;
    std::vector<Quad> quads;
    std::vector<eng::BlendFunc> blends;  // of each batch
    bool wantsPixels() const override { return fills; }

protected:
    void submit(eng::Texture*, eng::ShaderProgram*, const eng::BlendFunc& blend, const Quad* q,
                size_t count) override {
        quads.insert(quads.end(), q, q + count);
        blends.push_back(blend);
    }
};

class DrawnPartsTest : public gfxtest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::filesystem::create_directories(dir.file("a"));
        ASSERT_TRUE(
            gfxtest::writeSolidPng(dir.file("a/sheet.png"), 200, 100, eng::Color4B(255, 255, 255, 255)));
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.clearSearchPaths();
        fs.addSearchPath(dir.file("a"));
    }
    // An atlas of one 100 × 50 picture at (50, 25) with `drawn` as its description has it.
    void writeAtlas(const std::string& drawn) {
        TextureCache::instance().removeAllTextures();
        ASSERT_TRUE(
            gfxtest::writeText(dir.file("a/atlases.plist"),
                               "<plist version=\"1.0\"><array><string>sheet.plist</string></array></plist>"));
        ASSERT_TRUE(gfxtest::writeText(
            dir.file("a/sheet.plist"),
            "<plist version=\"1.0\"><dict><key>texture</key><string>sheet.png</string><key>frames</key><dict>"
            "<key>pic.png</key><string>{{50, 25}, {100, 50}}</string>"
            "<key>other.png</key><string>{{0, 0}, {10, 10}}</string></dict>" +
                drawn + "</dict></plist>"));
    }
    static std::string parts(const std::vector<std::string>& rects) {
        std::string out = "<key>drawn</key><dict><key>pic.png</key><array>";
        for (const std::string& r : rects) out += "<string>" + r + "</string>";
        return out + "</array></dict>";
    }
    // The quad a sprite of the picture draws at scale 2 from the origin, maybe flipped or turned.
    static Quad spriteQuad(eng::Texture* picture, bool flipX = false, float rotation = 0) {
        eng::Sprite* s = eng::Sprite::createWithTexture(picture, Rect(0, 0, 100, 50));
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setScale(2);
        s->setFlippedX(flipX);
        s->setRotation(rotation);
        return s->makeQuad(s->nodeToWorldTransform());
    }
    std::vector<Quad> draw(eng::Texture* picture, const Quad& q, eng::ShaderProgram* program = nullptr,
                           eng::BlendFunc blend = eng::BlendFunc::alphaNonPremultiplied(),
                           bool fills = true) {
        FillingLog r;
        r.fills = fills;
        r.beginFrame({400, 200}, {400, 200}, {0, 0, 0, 1});
        r.addQuads(picture, program, blend, &q, 1);
        r.endFrame();
        lastBlend = r.blends.empty() ? eng::BlendFunc{} : r.blends.back();
        return r.quads;
    }
    eng::BlendFunc lastBlend;  // the last draw's, as the backend was asked to blend
};

TEST_F(DrawnPartsTest, TheDescriptionGivesThePictureItsPartsAndBadPartsAreRefused) {
    const struct {
        const char* name;
        std::string drawn;
        size_t parts;
        bool warned;
    } cases[] = {
        {"none given", "", 0, false},
        {"two apart", parts({"{{0, 0}, {100, 10}}", "{{10, 10}, {30, 40}}"}), 2, false},
        {"reaching outside the picture", parts({"{{0, 0}, {100, 10}}", "{{90, 10}, {20, 10}}"}), 0, true},
        {"overlapping", parts({"{{0, 0}, {100, 10}}", "{{10, 5}, {30, 40}}"}), 0, true},
        {"empty", parts({"{{0, 0}, {0, 10}}"}), 0, true},
        {"not a list", "<key>drawn</key><dict><key>pic.png</key><string>{{0, 0}, {1, 1}}</string></dict>", 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAtlas(c.drawn);
        sltest::LogLines log;
        eng::Texture* pic = TextureCache::instance().addImage("pic.png");
        ASSERT_NE(pic, nullptr) << "the picture loads whatever its parts";
        EXPECT_EQ(pic->getDrawnParts().size(), c.parts);
        EXPECT_EQ(log.contains("drawn parts of pic.png"), c.warned);
        EXPECT_EQ(pic->isOpaque(), std::string(c.name) == "opaque");
        EXPECT_TRUE(TextureCache::instance().addImage("other.png")->getDrawnParts().empty());
        EXPECT_FALSE(TextureCache::instance().addImage("other.png")->isOpaque());
        // A sprite of it keeps the whole picture's size.
        EXPECT_EQ(eng::Sprite::create("pic.png")->getContentSize(), eng::Size(100, 50));
    }
}

TEST_F(DrawnPartsTest, AQuadIsCutToThePartsItShowsOnItsOwnPlane) {
    // Parts in the picture's pixels, top-left origin: a band along the top, two blocks under it.
    writeAtlas(parts({"{{0, 0}, {100, 10}}", "{{10, 10}, {30, 40}}", "{{60, 10}, {40, 40}}"}));
    eng::Texture* pic = TextureCache::instance().addImage("pic.png");
    ASSERT_EQ(pic->getDrawnParts().size(), 3u);
    // The quad is 200 × 100 points; picture row y is at 100 - 2 y points, column x at 2 x.
    const auto u = [](float x) { return (50 + x) / 200; };
    const auto v = [](float y) { return (25 + y) / 100; };
    struct Expected {
        float x0, y0, x1, y1;  // points
        float u0, v0, u1, v1;  // at the quad's bottom-left and top-right corners
    };
    const std::vector<Expected> plain = {{0, 80, 200, 100, u(0), v(10), u(100), v(0)},
                                         {20, 0, 80, 80, u(10), v(50), u(40), v(10)},
                                         {120, 0, 200, 80, u(60), v(50), u(100), v(10)}};
    // Mirrored, the parts are where the picture has them: its column x at 200 - 2 x.
    const std::vector<Expected> flipped = {{0, 80, 200, 100, u(100), v(10), u(0), v(0)},
                                           {120, 0, 180, 80, u(40), v(50), u(10), v(10)},
                                           {0, 0, 80, 80, u(100), v(50), u(60), v(10)}};
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "as it is");
        const std::vector<Quad> out = draw(pic, spriteQuad(pic, flip));
        const std::vector<Expected>& want = flip ? flipped : plain;
        ASSERT_EQ(out.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("part " + std::to_string(i));
            const Quad& q = out[i];
            EXPECT_FLOAT_EQ(q.bl.x, want[i].x0);
            EXPECT_FLOAT_EQ(q.bl.y, want[i].y0);
            EXPECT_FLOAT_EQ(q.tr.x, want[i].x1);
            EXPECT_FLOAT_EQ(q.tr.y, want[i].y1);
            EXPECT_FLOAT_EQ(q.br.x, want[i].x1);
            EXPECT_FLOAT_EQ(q.tl.y, want[i].y1);
            EXPECT_FLOAT_EQ(q.bl.u, want[i].u0);
            EXPECT_FLOAT_EQ(q.bl.v, want[i].v0);
            EXPECT_FLOAT_EQ(q.tr.u, want[i].u1);
            EXPECT_FLOAT_EQ(q.tr.v, want[i].v1);
            EXPECT_TRUE(q.bl.color == q.tr.color);
        }
        // Parts side by side meet on exactly the same line.
        EXPECT_EQ(out[0].bl.y, out[1].tl.y);
        EXPECT_EQ(out[0].bl.y, out[2].tr.y);
    }

    // A sprite showing only a rectangle of the picture is cut within it.
    eng::Sprite* s = eng::Sprite::createWithTexture(pic, Rect(20, 0, 40, 50));
    s->setAnchorPoint(eng::Vec2(0, 0));
    const std::vector<Quad> part = draw(pic, s->makeQuad(s->nodeToWorldTransform()));
    ASSERT_EQ(part.size(), 2u) << "the band and the left block; the right block is outside it";
    EXPECT_FLOAT_EQ(part[0].bl.x, 0);
    EXPECT_FLOAT_EQ(part[0].tr.x, 40);
    EXPECT_FLOAT_EQ(part[1].bl.x, 0);
    EXPECT_FLOAT_EQ(part[1].tr.x, 20);
    EXPECT_FLOAT_EQ(part[1].bl.u, u(20));
    EXPECT_FLOAT_EQ(part[1].tr.u, u(40));
}

TEST_F(DrawnPartsTest, ATurnedQuadIsCutToThePartsBoundsAndAWholeOneStaysAsItWas) {
    writeAtlas(parts({"{{10, 0}, {80, 10}}", "{{20, 10}, {30, 30}}"}));
    eng::Texture* pic = TextureCache::instance().addImage("pic.png");
    const Quad turned = spriteQuad(pic, false, 30);
    const std::vector<Quad> out = draw(pic, turned);
    ASSERT_EQ(out.size(), 1u) << "parts side by side would share slanted edges";
    // The bounds, columns 10 to 90 and rows 0 to 40, on the turned quad's plane.
    const auto at = [&](float s, float t) {
        return eng::Vec2(turned.bl.x + (turned.br.x - turned.bl.x) * s + (turned.tl.x - turned.bl.x) * t,
                         turned.bl.y + (turned.br.y - turned.bl.y) * s + (turned.tl.y - turned.bl.y) * t);
    };
    const eng::Vec2 bl = at(0.1f, 0.2f), tr = at(0.9f, 1.0f);
    EXPECT_NEAR(out[0].bl.x, bl.x, 1e-3);
    EXPECT_NEAR(out[0].bl.y, bl.y, 1e-3);
    EXPECT_NEAR(out[0].tr.x, tr.x, 1e-3);
    EXPECT_NEAR(out[0].tr.y, tr.y, 1e-3);
    EXPECT_FLOAT_EQ(out[0].bl.u, 60.0f / 200);
    EXPECT_FLOAT_EQ(out[0].tr.v, 25.0f / 100);
    EXPECT_FLOAT_EQ(out[0].bl.v, 65.0f / 100);

    // A part that holds all the quad shows gives the quad itself, to the bit.
    writeAtlas(parts({"{{0, 0}, {100, 50}}"}));
    eng::Texture* whole = TextureCache::instance().addImage("pic.png");
    const Quad q = spriteQuad(whole);
    const std::vector<Quad> same = draw(whole, q);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].tr.x, q.tr.x);
    EXPECT_EQ(same[0].tr.u, q.tr.u);
    EXPECT_EQ(same[0].bl.v, q.bl.v);
}

TEST_F(DrawnPartsTest, QuadsAreLeftWholeWhereATransparentTexelWouldShow) {
    writeAtlas(parts({"{{0, 0}, {100, 10}}", "{{10, 10}, {30, 40}}"}));
    eng::Texture* pic = TextureCache::instance().addImage("pic.png");
    eng::ShaderProgram* promising = eng::ShaderProgram::create();
    promising->setAlphaIsTexelTimesColour(true);
    eng::ShaderProgram* unknown = eng::ShaderProgram::create();
    Quad tinted = spriteQuad(pic);
    tinted.tr.color = eng::Color4B(255, 0, 0, 255);
    Quad skewedCoordinates = spriteQuad(pic);
    skewedCoordinates.tl.u += 0.01f;
    const struct {
        const char* name;
        Quad quad;
        eng::ShaderProgram* program;
        eng::BlendFunc blend;
        bool fills;
        size_t quads;
    } cases[] = {
        {"straight alpha", spriteQuad(pic), nullptr, eng::BlendFunc::alphaNonPremultiplied(), true, 2},
        {"added glow", spriteQuad(pic), nullptr, eng::BlendFunc::additive(), true, 2},
        {"a program that says so", spriteQuad(pic), promising, {}, true, 2},
        {"premultiplied: a transparent texel may still add colour", spriteQuad(pic), nullptr,
         eng::BlendFunc::premultiplied(), true, 1},
        {"a program that does not say so", spriteQuad(pic), unknown, {}, true, 1},
        {"corners of different colours", tinted, nullptr, {}, true, 1},
        {"coordinates not along the edges", skewedCoordinates, nullptr, {}, true, 1},
        {"a renderer that fills nothing (headless)", spriteQuad(pic), nullptr, {}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Quad> out = draw(pic, c.quad, c.program, c.blend, c.fills);
        ASSERT_EQ(out.size(), c.quads);
        if (c.quads == 1) {
            EXPECT_EQ(out[0].tr.x, c.quad.tr.x);
            EXPECT_EQ(out[0].bl.y, c.quad.bl.y);
            EXPECT_EQ(out[0].tl.u, c.quad.tl.u);
        }
    }
    // The default programs say so; a program loaded again forgets it.
    EXPECT_TRUE(eng::ProgramCache::instance().getDefaultSpriteProgram()->alphaIsTexelTimesColour());
    EXPECT_TRUE(eng::ProgramCache::instance().getDefaultLabelProgram()->alphaIsTexelTimesColour());
    promising->initWithSources("void main() {}", "void main() {}", "again");
    EXPECT_FALSE(promising->alphaIsTexelTimesColour());
}

TEST_F(DrawnPartsTest, AnOpaquePictureInOpaqueColoursIsDrawnWithoutBlending) {
    writeAtlas("<key>opaque</key><array><string>pic.png</string></array>");
    eng::Texture* pic = TextureCache::instance().addImage("pic.png");
    ASSERT_TRUE(pic->isOpaque());
    eng::ShaderProgram* unknown = eng::ShaderProgram::create();
    Quad faded = spriteQuad(pic);
    faded.tl.color.a = 254;
    const struct {
        const char* name;
        Quad quad;
        eng::ShaderProgram* program;
        eng::BlendFunc blend;
        bool fills;
        eng::BlendFunc drawn;
    } cases[] = {
        {"straight alpha", spriteQuad(pic), nullptr, eng::BlendFunc::alphaNonPremultiplied(), true,
         eng::BlendFunc::replace()},
        {"the default program", spriteQuad(pic), eng::ProgramCache::instance().getDefaultSpriteProgram(),
         eng::BlendFunc::alphaNonPremultiplied(), true, eng::BlendFunc::replace()},
        {"a corner not opaque", faded, nullptr, eng::BlendFunc::alphaNonPremultiplied(), true,
         eng::BlendFunc::alphaNonPremultiplied()},
        {"added as a glow", spriteQuad(pic), nullptr, eng::BlendFunc::additive(), true,
         eng::BlendFunc::additive()},
        {"a program that does not say its alpha", spriteQuad(pic), unknown,
         eng::BlendFunc::alphaNonPremultiplied(), true, eng::BlendFunc::alphaNonPremultiplied()},
        {"headless", spriteQuad(pic), nullptr, eng::BlendFunc::alphaNonPremultiplied(), false,
         eng::BlendFunc::alphaNonPremultiplied()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(draw(pic, c.quad, c.program, c.blend, c.fills).size(), 1u);
        EXPECT_EQ(lastBlend.src, c.drawn.src);
        EXPECT_EQ(lastBlend.dst, c.drawn.dst);
    }
    // A picture given new pixels is no longer known to be opaque.
    const unsigned char clear[4] = {0, 0, 0, 0};
    pic->updatePixels(clear, 1, 1);
    EXPECT_FALSE(pic->isOpaque());
}

}  // namespace
