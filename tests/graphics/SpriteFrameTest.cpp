// Atlases and flip-book animation without a window: frames read from an atlas description,
// sprites made from frames, Animate stepping through frames and calling back at the end.
#include <gtest/gtest.h>

#include "DescriptionBuilder.h"
#include "GraphicsKit.h"
#include "eng/Action.h"
#include "eng/Node.h"
#include "eng/Sprite.h"
#include "eng/SpriteFrame.h"

namespace {

using eng::Rect;
using eng::SpriteFrameCache;

// Each test starts with a white 64 by 32 walk.png in its folder. Frame rectangles are therefore
// judged against those bounds, and the picture's content never matters.
class SpriteFrameTest : public gfxtest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("walk.png"), 64, 32, eng::Color4B(255, 255, 255, 255)));
    }
    // Writes a description into the test's folder and returns its name, so the call can stand
    // directly as the argument of addSpriteFramesWithFile. A failed write is reported with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::string atlas(const std::string& name, const std::string& texture,
                      const sltest::AtlasFrames& frames) {
        EXPECT_TRUE(gfxtest::writeText(dir.file(name), sltest::atlasFile(texture, frames)));
        return name;
    }
};

TEST_F(SpriteFrameTest, AtlasFramesAreRectanglesOfOneImage) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    // The third rectangle is written without spaces, so both spellings have to parse.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(atlas("walk.plist", "walk.png",
                                                    {{"walk_0001.png", "{{0, 0}, {16, 32}}"},
                                                     {"walk_0002.png", "{{16, 0}, {16, 32}}"},
                                                     {"walk_0003.png", "{{32,8},{20,24}}"}})));
    eng::SpriteFrame* third = cache.getSpriteFrameByName("walk_0003.png");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getRect(), Rect(32, 8, 20, 24));
    // Comparing pointers shows that the frames share one texture object. Its width is the whole
    // image's 64, not the frame's 20.
    EXPECT_EQ(third->getTexture(), cache.getSpriteFrameByName("walk_0001.png")->getTexture());
    EXPECT_EQ(third->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(cache.getSpriteFrameByName("walk_0004.png"), nullptr);

    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(third);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(20, 24));
    EXPECT_EQ(sprite->getTextureRect(), Rect(32, 8, 20, 24));
    // Changing the frame must also resize the sprite, here from 20 by 24 to 16 by 32.
    sprite->setSpriteFrame(cache.getSpriteFrameByName("walk_0001.png"));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(16, 32));
}

TEST_F(SpriteFrameTest, TheImageDefaultsToTheDescriptionsNameAndBadEntriesAreLogged) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    sltest::LogLines log;
    // With no texture named, walk.plist falls back to walk.png. The load still succeeds with one
    // good entry among bad ones: outside.png ends at 60 + 8 = 68, past the width of 64, empty.png
    // has no width, and garbage.png is no rectangle.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(atlas("walk.plist", "",
                                                    {{"good.png", "{{0, 0}, {8, 8}}"},
                                                     {"outside.png", "{{60, 0}, {8, 8}}"},
                                                     {"empty.png", "{{0, 0}, {0, 8}}"},
                                                     {"garbage.png", "hello"}})));
    EXPECT_NE(cache.getSpriteFrameByName("good.png"), nullptr);
    for (const char* bad : {"outside.png", "empty.png", "garbage.png"}) {
        EXPECT_EQ(cache.getSpriteFrameByName(bad), nullptr) << bad;
        EXPECT_TRUE(log.contains(bad)) << bad;
    }
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(log.contains("absent.plist"));
    // This description is well formed but its image was never written, so the load fails, the log
    // names the image and x.png is not registered.
    EXPECT_FALSE(
        cache.addSpriteFramesWithFile(atlas("lost.plist", "lost.png", {{"x.png", "{{0,0},{1,1}}"}})));
    EXPECT_TRUE(log.contains("lost.png"));
    EXPECT_EQ(cache.getSpriteFrameByName("x.png"), nullptr);
}

TEST_F(SpriteFrameTest, AnimateShowsEachFrameForItsDelayThenCallsBack) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(atlas("walk.plist", "walk.png",
                                                    {{"f1.png", "{{0, 0}, {10, 10}}"},
                                                     {"f2.png", "{{10, 0}, {20, 10}}"},
                                                     {"f3.png", "{{30, 0}, {30, 10}}"}})));
    eng::Animation* animation =
        eng::Animation::create({cache.getSpriteFrameByName("f1.png"), cache.getSpriteFrameByName("f2.png"),
                                cache.getSpriteFrameByName("f3.png"), nullptr},
                               0.1f);
    // Three frames remain of the four given, so the duration is 3 * 0.1 = 0.3 s.
    ASSERT_EQ(animation->getFrames().size(), 3u) << "a null frame is skipped";
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);

    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(cache.getSpriteFrameByName("f1.png"));
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(sprite);
    eng::FrameDriver::instance().runWithScene(scene);
    int ended = 0;
    eng::Animate* animate = eng::Animate::create(animation);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    // The sequence runs the callback only after the animation, so ended counts completions.
    sprite->runAction(eng::Sequence::create({animate, eng::CallFunc::create([&] { ++ended; })}));

    // Widths tell the frames apart: 10, 20, 30. Frames of 1/60 s: 6 per animation frame.
    std::vector<float> widths;
    // 24 steps last 0.4 s, beyond the 0.3 s animation, which leaves time to see a wrong restart or
    // a second callback.
    for (int i = 0; i < 24; ++i) {
        runFrames(1);
        widths.push_back(sprite->getContentSize().width);
    }
    // Index 2 is read after three steps, about 0.05 s. Indexes 2, 8 and 14 fall mid-frame, away
    // from the changes near steps 6 and 12, so float rounding cannot flip the result.
    EXPECT_EQ(widths[2], 10.0f);
    EXPECT_EQ(widths[8], 20.0f);
    EXPECT_EQ(widths[14], 30.0f);
    EXPECT_EQ(widths[23], 30.0f) << "the last frame stays";
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(eng::Animate::create(nullptr), nullptr);
}

}  // namespace
