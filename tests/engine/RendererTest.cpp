// The renderer base: consecutive quads with the same texture, program and blend are one draw
// call; anything different starts a new one (pictures of one atlas count as the atlas).
// Counted per frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "eng/HeadlessPlatform.h"  // NullRenderer
#include "eng/Renderer.h"
#include "eng/Texture.h"

namespace {

// A renderer that records every batch it is asked to draw.
class BatchLog : public eng::NullRenderer {
public:
    struct Batch {
        eng::Texture* texture;
        eng::ShaderProgram* program;
        eng::BlendFunc blend;
        std::vector<float> xs;  // first vertex x of each quad, to check order and content
    };
    std::vector<Batch> batches;

protected:
    void submit(eng::Texture* texture, eng::ShaderProgram* program, const eng::BlendFunc& blend,
                const eng::Quad* quads, size_t count) override {
        Batch b{texture, program, blend, {}};
        for (size_t i = 0; i < count; ++i) b.xs.push_back(quads[i].bl.x);
        batches.push_back(b);
    }
};

// Distinct textures of sizes only (nothing is uploaded headless), kept for the whole run.
eng::Texture* texture(size_t n) {
    static std::vector<eng::RefPtr<eng::Texture>> made;
    while (made.size() <= n) made.emplace_back(eng::Texture::create(nullptr, 64, 64));
    return made[n].get();
}
// Distinct fake handles: the renderer only compares programs, never dereferences them.
eng::ShaderProgram* program(uintptr_t n) { return reinterpret_cast<eng::ShaderProgram*>(n * 16); }

std::vector<eng::Quad> quadsAt(std::initializer_list<float> xs) {
    std::vector<eng::Quad> out;
    for (float x : xs) {
        eng::Quad q;
        q.bl.x = x;
        out.push_back(q);
    }
    return out;
}

TEST(Renderer, ConsecutiveQuadsWithTheSameStateShareOneDrawCall) {
    BatchLog r;
    const auto alpha = eng::BlendFunc::alphaNonPremultiplied();
    const auto add = eng::BlendFunc::additive();
    r.beginFrame({768, 1024}, {768, 1024}, {0, 0, 0, 1});
    auto a = quadsAt({1, 2}), b = quadsAt({3}), c = quadsAt({4}), d = quadsAt({5}), e = quadsAt({6, 7}),
         f = quadsAt({8});
    r.addQuads(texture(1), program(1), alpha, a.data(), a.size());
    r.addQuads(texture(1), program(1), alpha, b.data(), b.size());  // joins
    r.addQuads(texture(2), program(1), alpha, c.data(), c.size());  // other texture
    r.addQuads(texture(2), program(2), alpha, d.data(), d.size());  // other program
    r.addQuads(texture(2), program(2), add, e.data(), e.size());    // other blend
    r.addQuads(texture(1), program(1), alpha, f.data(), f.size());  // back to the first state: new batch
    r.addQuads(texture(1), program(1), alpha, nullptr, 0);          // nothing to draw: no effect
    r.endFrame();

    ASSERT_EQ(r.batches.size(), 5u);
    EXPECT_EQ(r.batches[0].xs, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(r.batches[1].texture, texture(2));
    EXPECT_EQ(r.batches[2].program, program(2));
    EXPECT_EQ(r.batches[3].blend, add);
    EXPECT_EQ(r.batches[3].xs, (std::vector<float>{6, 7}));
    EXPECT_EQ(r.batches[4].xs, (std::vector<float>{8}));
    EXPECT_EQ(r.drawCallsLastFrame(), 5);
    EXPECT_EQ(r.quadsLastFrame(), 8u);
}

TEST(Renderer, CountsArePerFrameAndReadableWhileDrawing) {
    BatchLog r;
    auto q = quadsAt({1, 2, 3});
    r.beginFrame({10, 10}, {10, 10}, {});
    r.addQuads(texture(1), nullptr, {}, q.data(), q.size());
    r.flush();
    EXPECT_EQ(r.drawCallsLastFrame(), 1) << "the frame in progress while drawing";
    r.flush();
    EXPECT_EQ(r.drawCallsLastFrame(), 1) << "an empty flush draws nothing";
    r.addQuads(texture(1), nullptr, {}, q.data(), 1);
    r.endFrame();
    EXPECT_EQ(r.drawCallsLastFrame(), 2);
    EXPECT_EQ(r.quadsLastFrame(), 4u);

    r.beginFrame({10, 10}, {10, 10}, {});
    r.endFrame();
    EXPECT_EQ(r.drawCallsLastFrame(), 0);
    EXPECT_EQ(r.quadsLastFrame(), 0u);
}

TEST(Renderer, PicturesOfOneAtlasShareADrawCallUntilOneLeavesIt) {
    BatchLog r;
    eng::RefPtr<eng::Texture> atlas = eng::Texture::create(nullptr, 64, 32);
    eng::RefPtr<eng::Texture> left = eng::Texture::createFrame(atlas.get(), {0, 0, 32, 32}, "left.png");
    eng::RefPtr<eng::Texture> right = eng::Texture::createFrame(atlas.get(), {32, 0, 32, 32}, "right.png");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getPixelsWide(), 32);
    EXPECT_EQ(right->getBacking(), atlas.get());
    auto q = quadsAt({1, 2, 3});
    r.beginFrame({10, 10}, {10, 10}, {});
    r.addQuads(left.get(), program(1), {}, q.data(), 1);
    r.addQuads(right.get(), program(1), {}, q.data() + 1, 1);
    r.addQuads(atlas.get(), program(1), {}, q.data() + 2, 1);
    r.endFrame();
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].texture, atlas.get()) << "the batch is drawn from the atlas";
    EXPECT_EQ(r.batches[0].xs, (std::vector<float>{1, 2, 3}));

    // Nearest filtering for one picture would change the others: it gets its own texture.
    right->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge, eng::kGlClampToEdge);
    EXPECT_FALSE(right->isAtlasFrame());
    EXPECT_EQ(atlas->getMinFilter(), eng::kGlLinear);
    r.batches.clear();
    r.beginFrame({10, 10}, {10, 10}, {});
    r.addQuads(left.get(), program(1), {}, q.data(), 1);
    r.addQuads(right.get(), program(1), {}, q.data() + 1, 1);
    r.addQuads(left.get(), program(1), {}, q.data() + 2, 1);
    r.endFrame();
    ASSERT_EQ(r.batches.size(), 3u);
    EXPECT_EQ(r.batches[1].texture, right.get());
}

}  // namespace
