// The game's pictures drawn only where they show (their drawn parts, from the atlases) give
// the frame the whole pictures give: shrunk and magnified at uneven places, flipped, turned,
// half transparent, added as glows, and shown in part (a texture rectangle). Exactly, but for
// the rasteriser's rounding: a quad cut smaller has other corners, from which the texture
// coordinates of a pixel come out a float's last bit apart, and now and then a channel one
// step apart (as a picture drawn from an atlas is from its loose file). The opaque sky drawn
// without blending gives exactly the frame it gives blended.
#include <gtest/gtest.h>

#include <algorithm>  // max
#include <cstdlib>    // abs
#include <map>
#include <string>
#include <vector>

#include "RenderKit.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

// The game's pictures with drawn parts (each atlas of the battle, and a half-empty one).
const char* const kPictures[] = {"cloud01.png",   "town.png",    "circle.png",  "ray.png",  "puff.png",
                                 "fighter02.png", "level14.png", "station.png", "hedg.png", "balloon01.png"};

struct Placement {
    float x, y, scale, rotation;
    bool flipX, flipY;
    uint8_t opacity;
    bool additive;
    bool part;  // shows only a rectangle of the picture
};

class DrawnPartsRenderTest : public gfxtest::RenderTest {
protected:
    // Every picture at every placement, over a lit ground so that blending shows.
    void build(const std::vector<Placement>& placements) {
        eng::Sprite* ground = eng::Sprite::create(solid("ground.png", 4, 4, eng::Color4B(70, 90, 120, 255)));
        ground->setAnchorPoint(eng::Vec2(0, 0));
        ground->setScale(400 / 4.0f);
        scene->addChild(ground);
        size_t n = 0;
        for (const Placement& p : placements) {
            for (const char* name : kPictures) {
                eng::Sprite* s = eng::Sprite::create(name);
                if (p.part) {
                    const eng::Size size = s->getContentSize();
                    s->setTextureRect(eng::Rect(size.width * 0.2f + 1, size.height * 0.3f, size.width * 0.55f,
                                                size.height * 0.5f));
                }
                // Spread over the window, at uneven places.
                s->setPosition(p.x + float(n % 5) * 77.3f, p.y + float(n / 5 % 5) * 71.9f);
                s->setScale(p.scale);
                s->setRotation(p.rotation);
                s->setFlippedX(p.flipX);
                s->setFlippedY(p.flipY);
                s->setOpacity(p.opacity);
                if (p.additive) s->setBlendFunc(eng::BlendFunc::additive());
                scene->addChild(s);
                ++n;
            }
        }
    }

    // The pictures' drawn parts taken away (and kept to give back).
    void drawWhole() {
        for (const char* name : kPictures) {
            eng::Texture* t = eng::TextureCache::instance().addImage(name);
            kept_[name] = t->getDrawnParts();
            t->setDrawnParts({});
        }
    }
    void drawParts() {
        for (auto& [name, parts] : kept_) eng::TextureCache::instance().addImage(name)->setDrawnParts(parts);
    }

    std::map<std::string, std::vector<eng::Rect>> kept_;
};

TEST_F(DrawnPartsRenderTest, PicturesDrawnOnlyWhereTheyShowGiveTheSameFrame) {
    ASSERT_TRUE(open(400, 400, 400, 400)) << "SDL video did not start (SDL_VIDEODRIVER=offscreen needs Mesa)";
    for (const char* name : kPictures) {
        eng::Texture* t = eng::TextureCache::instance().addImage(name);
        ASSERT_TRUE(t && t->isAtlasFrame()) << name;
        EXPECT_FALSE(t->getDrawnParts().empty()) << name << " has drawn parts in its atlas";
    }
    const struct {
        const char* name;
        std::vector<Placement> placements;
        bool moreQuads = true;  // a turned quad is cut to one: the parts' bounding rectangle
    } cases[] = {
        {"shrunk as the game shows them, at uneven places",
         {{3.3f, 5.7f, 0.5f, 0, false, false, 255, false, false},
          {41.1f, 20.35f, 0.37f, 0, false, false, 255, false, false}}},
        {"magnified", {{10.5f, 10.5f, 1.3f, 0, false, false, 255, false, false}}},
        {"flipped either way",
         {{7.2f, 3.9f, 0.5f, 0, true, false, 255, false, false},
          {30.6f, 44.4f, 0.45f, 0, false, true, 255, false, false}}},
        {"a quarter turn and a half turn",
         {{20.25f, 8.75f, 0.5f, 90, false, false, 255, false, false},
          {15.5f, 33.3f, 0.4f, 180, true, false, 255, false, false}}},
        {"turned by any angle",
         {{25.7f, 12.2f, 0.5f, 33, false, false, 255, false, false},
          {9.9f, 50.1f, 0.6f, -71.5f, false, true, 255, false, false}},
         false},
        {"half transparent and added as a glow",
         {{4.4f, 4.4f, 0.5f, 0, false, false, 128, false, false},
          {50.5f, 25.25f, 0.5f, 12, false, false, 255, true, false}}},
        {"a rectangle of each",
         {{12.3f, 6.6f, 0.8f, 0, false, false, 255, false, true},
          {33.3f, 40.4f, 0.7f, 25, true, false, 200, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        build(c.placements);
        drawParts();
        const sltest::Image cut = frame();
        const size_t cutQuads = gl()->quadsLastFrame();
        drawWhole();
        const sltest::Image whole = frame();
        const size_t wholeQuads = gl()->quadsLastFrame();
        drawParts();
        ASSERT_FALSE(cut.empty());
        ASSERT_EQ(cut.rgba.size(), whole.rgba.size());
        if (c.moreQuads) {
            EXPECT_GT(cutQuads, wholeQuads) << "the pictures were drawn in parts";
        }
        size_t differing = 0;
        int largest = 0;
        for (size_t p = 0; p + 4 <= cut.rgba.size(); p += 4) {
            int worst = 0;
            for (size_t i = p; i < p + 4; ++i)
                worst = std::max(worst, std::abs(int(cut.rgba[i]) - int(whole.rgba[i])));
            largest = std::max(largest, worst);
            differing += worst != 0;
        }
        EXPECT_LE(largest, 1) << differing << " pixels differ";
        EXPECT_LE(differing, cut.rgba.size() / 4 / 1000) << "pixels one step apart";
    }
}

TEST_F(DrawnPartsRenderTest, TheOpaqueSkyDrawnWithoutBlendingGivesExactlyTheSameFrame) {
    ASSERT_TRUE(open(400, 400, 400, 400)) << "SDL video did not start (SDL_VIDEODRIVER=offscreen needs Mesa)";
    eng::Texture* sky = eng::TextureCache::instance().addImage("sky.png");
    ASSERT_TRUE(sky && sky->isOpaque()) << "the backdrop's atlas names the sky opaque";
    // Something under it, which it must cover whole, and at uneven places and scales.
    eng::Sprite* under = eng::Sprite::create(solid("under.png", 4, 4, eng::Color4B(250, 20, 20, 255)));
    under->setAnchorPoint(eng::Vec2(0, 0));
    under->setScale(100);
    scene->addChild(under);
    const struct {
        float x, y, scale, rotation;
    } placements[] = {{0, 0, 0.6f, 0}, {37.3f, 12.6f, 0.33f, 0}, {200.5f, 150.25f, 0.21f, 17}};
    for (const auto& p : placements) {
        eng::Sprite* s = eng::Sprite::create("sky.png");
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(p.x, p.y);
        s->setScale(p.scale);
        s->setRotation(p.rotation);
        scene->addChild(s);
    }
    const sltest::Image unblended = frame();
    sky->setOpaque(false);
    const sltest::Image blended = frame();
    sky->setOpaque(true);
    ASSERT_FALSE(blended.empty());
    EXPECT_TRUE(unblended.rgba == blended.rgba);
    EXPECT_EQ(gfxtest::inkOf(unblended, gfxtest::isRed).count, 0) << "nothing under the sky shows through";
}

}  // namespace
