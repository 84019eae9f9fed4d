// The frame capture: a renderer's last frame kept as the nodes handed it over (pictures,
// images, programs, blends, every vertex), written as a draw list and read back exactly, and
// damaged lists refused with the line that is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "eng/FrameCapture.h"
#include "eng/HeadlessPlatform.h"  // NullRenderer
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"

namespace {

// A quad whose every number differs, so a field written in the wrong place shows.
eng::Quad quadNumbered(float base) {
    // Each corner takes four consecutive values, so a quad uses base to base + 15 in its colour
    // bytes: base 20 gives bl 20 to 23 and tr 32 to 35. Keep base at 240 or below, or the last
    // bytes no longer fit uint8_t.
    eng::Quad q;
    float n = base;
    for (eng::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        // The third in y has no finite binary form, so a writer that prints too few digits loses
        // bits and the exact comparison shows it; the eighth in x is exact.
        v->x = n + 0.125f, v->y = n + 1.0f / 3.0f;
        v->u = (n + 2) / 1000.0f, v->v = (n + 3) / 7000.0f;
        v->color = eng::Color4B(uint8_t(n), uint8_t(n + 1), uint8_t(n + 2), uint8_t(n + 3));
        n += 4;
    }
    return q;
}

// Compares with EXPECT_EQ and not a float tolerance, because a list read back must hold the same
// values to the last bit. Both arrays take the corners in the order quadNumbered fills them.
void expectSameQuad(const eng::Quad& a, const eng::Quad& b) {
    const eng::Vertex* va[4] = {&a.bl, &a.br, &a.tl, &a.tr};
    const eng::Vertex* vb[4] = {&b.bl, &b.br, &b.tl, &b.tr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(va[i]->x, vb[i]->x);
        EXPECT_EQ(va[i]->y, vb[i]->y);
        EXPECT_EQ(va[i]->u, vb[i]->u);
        EXPECT_EQ(va[i]->v, vb[i]->v);
        EXPECT_TRUE(va[i]->color == vb[i]->color) << "vertex " << i;
    }
}

class FrameCaptureTest : public ::testing::Test {
protected:
    // The file system is one shared instance, so paths left from elsewhere are cleared before
    // "Assets" is added; the round trip expects exactly that one search path in the list.
    void SetUp() override {
        eng::FileSystem::instance().setContentRoot(dir.path());
        eng::FileSystem::instance().clearSearchPaths();
        eng::FileSystem::instance().addSearchPath("Assets");
    }
    void TearDown() override { eng::FileSystem::instance().clearSearchPaths(); }
    // A member, so each test gets its own directory, made before SetUp needs its path and kept
    // until after TearDown.
    sltest::TempDir dir{"sl-capture"};
};

// Two frames pass through the renderer to its observer; the captured one is written to a file,
// read back, and checked against the quads and textures that were handed in.
TEST_F(FrameCaptureTest, KeepsTheLastFrameAsTheNodesHandedItOverAndReadsItBackExactly) {
    eng::NullRenderer renderer;
    eng::FrameCapture capture;
    renderer.setObserver(&capture);
    // An atlas file with two pictures, and a picture made in code (as a label's).
    eng::RefPtr<eng::Texture> atlas = eng::Texture::create(nullptr, 64, 32, dir.file("Assets/atlas.png"));
    eng::RefPtr<eng::Texture> left =
        eng::Texture::createFrame(atlas.get(), {0, 0, 32, 32}, dir.file("Assets/left.png"));
    eng::RefPtr<eng::Texture> right =
        eng::Texture::createFrame(atlas.get(), {32, 0, 32, 32}, dir.file("Assets/right.png"));
    // Six RGBA pixels. The bytes set below fall in pixels 0, 1 and 5, which leaves pixels 2 to 4
    // equal as a run longer than one.
    std::vector<uint8_t> pixels(3 * 2 * 4, 0);
    pixels[0] = 255, pixels[7] = 128, pixels[20] = 9;  // three runs at least
    eng::RefPtr<eng::Texture> made = eng::Texture::create(pixels.data(), 3, 2);
    // Nearest differs from the linear filter a new texture starts with, so the minFilter check
    // below fails if the list drops the setting.
    made->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge, eng::kGlClampToEdge);
    eng::ShaderProgram* sprite = eng::ProgramCache::instance().getDefaultSpriteProgram();

    // A first frame that the second one replaces.
    renderer.beginFrame({100, 100}, {100, 100}, {1, 1, 1, 1});
    // Base 200 shares no colour byte with the second frame's quads, which stay at 75 or below, so
    // a leftover is easy to recognise.
    const eng::Quad old = quadNumbered(200);
    renderer.addQuads(left.get(), sprite, {}, &old, 1);
    renderer.endFrame();

    renderer.beginFrame({768, 1024}, {768, 1024}, {0.25f, 0.5f, 0.75f, 1});
    // The bases are 20 apart and a quad spans 16 values, so the colour bytes of the four never
    // overlap and a swapped quad cannot pass.
    const eng::Quad a = quadNumbered(0), b = quadNumbered(20), c = quadNumbered(40), d = quadNumbered(60);
    const eng::Quad pair[2] = {b, c};
    renderer.addQuads(left.get(), sprite, eng::BlendFunc::alphaNonPremultiplied(), &a, 1);
    // No program here, and no texture in the last call below: both absences have to survive the
    // file, as an empty program name and as image -1.
    renderer.addQuads(right.get(), nullptr, eng::BlendFunc::additive(), pair, 2);
    renderer.addQuads(made.get(), sprite, eng::BlendFunc::premultiplied(), &d, 1);
    renderer.addQuads(nullptr, sprite, {}, &a, 1);
    renderer.endFrame();
    // The capture is declared after the renderer and so destroyed before it; detaching here keeps
    // the renderer from holding a dead observer.
    renderer.setObserver(nullptr);

    const eng::CapturedFrame& frame = capture.frame();
    ASSERT_EQ(frame.draws.size(), 4u) << "the second frame only";
    EXPECT_EQ(frame.quadCount(), 5u);
    ASSERT_TRUE(frame.write(dir.file("frame.drawlist")));
    std::string error;
    const std::optional<eng::CapturedFrame> read =
        eng::CapturedFrame::read(dir.file("frame.drawlist"), &error);
    // Stops the test when nothing was read, since the lines below dereference the optional.
    ASSERT_TRUE(read) << error;

    EXPECT_EQ(read->points.width, 768);
    EXPECT_EQ(read->points.height, 1024);
    EXPECT_EQ(read->clear.r, 0.25f);
    EXPECT_EQ(read->clear.b, 0.75f);
    EXPECT_EQ(read->searchPaths, std::vector<std::string>{"Assets"});
    // Images are numbered by first use: left and right both resolve to the atlas as image 0, the
    // made texture is image 1, and the draw without a texture adds none.
    ASSERT_EQ(read->images.size(), 2u) << "the atlas once, and the pixels made in code";
    EXPECT_EQ(read->images[0].file, "Assets/atlas.png") << "relative to the content root";
    EXPECT_EQ(read->images[0].width, 64);
    EXPECT_EQ(read->images[0].height, 32);
    EXPECT_TRUE(read->images[0].rgba.empty());
    EXPECT_EQ(read->images[1].file, "");
    EXPECT_EQ(read->images[1].rgba, pixels);
    EXPECT_EQ(read->images[1].minFilter, eng::kGlNearest);

    // One row for each addQuads call, in call order, with image as an index into read->images.
    const struct {
        int image;
        const char* picture;
        const char* program;
        eng::BlendFunc blend;
        std::vector<eng::Quad> quads;
    } expected[] = {
        {0, "left.png", "sprite", eng::BlendFunc::alphaNonPremultiplied(), {a}},
        {0, "right.png", "-", eng::BlendFunc::additive(), {b, c}},
        {1, "", "sprite", eng::BlendFunc::premultiplied(), {d}},
        {-1, "", "sprite", {}, {a}},
    };
    ASSERT_EQ(read->draws.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        const eng::CapturedDraw& got = read->draws[i];
        EXPECT_EQ(got.image, expected[i].image);
        EXPECT_EQ(got.picture, expected[i].picture);
        // "-" in the table means no program and is read back as an empty name. The std::string is
        // needed because comparing two char pointers would compare addresses.
        EXPECT_EQ(got.program, std::string(expected[i].program) == "-" ? "" : expected[i].program);
        EXPECT_TRUE(got.blend == expected[i].blend);
        ASSERT_EQ(got.quads.size(), expected[i].quads.size());
        for (size_t q = 0; q < got.quads.size(); ++q) expectSameQuad(got.quads[q], expected[i].quads[q]);
    }
}

TEST_F(FrameCaptureTest, ADamagedListIsRefusedWithTheLineThatIsWrong) {
    const std::string head = "searchlight draw list 1\npoints 768 1024\n";
    // Eight numbers a corner: x, y, four colour bytes, u, v, with the corners in the order bl, br,
    // tl, tr.
    const std::string quad = "quad 0 0 1 2 3 4 0 0 1 0 1 2 3 4 1 0 0 1 1 2 3 4 0 1 1 1 1 2 3 4 1 1\n";
    const std::string image = "image 0 pixels 2 1 9729 9729 2*ff00ff80\n";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"another file", "searchlight replay 1\n", ":1: not a draw list"},
        {"no points", "searchlight draw list 1\n", "no points"},
        {"a quad outside a draw", head + quad, ":3: a quad outside a draw"},
        {"fewer quads than said", head + image + "draw 0 a.png sprite 770 771 2\n" + quad + "points 1 1\n",
         ":6: a draw has fewer quads"},
        {"the list cut inside a draw", head + image + "draw 0 a.png sprite 770 771 2\n" + quad,
         "ends inside a draw"},
        {"a draw naming no image", head + "draw 3 a.png sprite 770 771 1\n" + quad,
         ":3: a draw names no image"},
        {"images out of order", head + "image 1 pixels 2 1 9729 9729 2*ff00ff80\n", ":3: bad image"},
        {"pixels fewer than the size", head + "image 0 pixels 2 1 9729 9729 1*ff00ff80\n", ":3: bad pixels"},
        {"pixels more than the size", head + "image 0 pixels 2 1 9729 9729 3*ff00ff80\n", ":3: bad pixels"},
        {"a run without its colour", head + "image 0 pixels 2 1 9729 9729 2*ff00\n", ":3: bad pixels"},
        {"an image too large", head + "image 0 file a.png 100000 2 9729 9729\n", ":3: bad image size"},
        {"a colour over 255",
         head + image + "draw 0 a.png sprite 770 771 1\n" +
             "quad 0 0 1 2 3 400 0 0 1 0 1 2 3 4 1 0 0 1 1 2 3 4 0 1 1 1 1 2 3 4 1 1\n",
         ":5: bad quad"},
        {"a quad of three corners", head + image + "draw 0 a.png sprite 770 771 1\nquad 0 0 1 2 3 4 0 0\n",
         ":5: bad quad"},
        {"no quads in a draw", head + image + "draw 0 a.png sprite 770 771 0\n", ":4: bad quad count"},
        {"an unknown record", head + "sprite 1 2 3\n", "unknown record 'sprite'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the stream, so the text is on disk before it is read; trunc
            // matters because the cases share one file name.
            std::ofstream out(dir.file("damaged.drawlist"), std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        // Fresh for each case, so an earlier message cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(eng::CapturedFrame::read(dir.file("damaged.drawlist"), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // And the same list made whole is read.
    std::ofstream(dir.file("whole.drawlist"), std::ios::binary | std::ios::trunc)
        << head + image + "draw 0 a.png sprite 770 771 1\n" + quad;
    std::string error;
    const auto whole = eng::CapturedFrame::read(dir.file("whole.drawlist"), &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->quadCount(), 1u);
    // The run 2*ff00ff80 expands to the same four bytes twice, filling the 2 by 1 image.
    EXPECT_EQ(whole->images[0].rgba, (std::vector<uint8_t>{255, 0, 255, 128, 255, 0, 255, 128}));
}

}  // namespace
