// The renderer base: consecutive quads with the same texture, program and blend are one draw
// call; anything different starts a new one. Counted per frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "eng/HeadlessPlatform.h"  // NullRenderer
#include "eng/Renderer.h"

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

// Distinct fake handles: the renderer only compares them, never dereferences them.
eng::Texture* texture(uintptr_t n) { return reinterpret_cast<eng::Texture*>(n * 16); }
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

}  // namespace
