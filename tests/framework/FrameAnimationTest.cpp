// Frame animation: frame names, building animations from an atlas, playing them with one end
// call at their frame rate, and an owner or a parent that goes in the middle of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacilityTest.h"
#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/SpriteFrame.h"
#include "eng/Value.h"
#include "facilities/vlFrameAnimatedObject.h"
#include "services/DictionaryFromFile.h"

namespace {

// An owner that writes down every end call.
class Walker : public vlFrameAnimatedObject {
public:
    void animEnded(std::string name) override {
        ended.push_back(name);
        if (onEnded) onEnded(name);
    }
    std::vector<std::string> ended;
    std::function<void(const std::string&)> onEnded;
};

// The rectangle of a frame of the fixture atlas (each frame has its own width).
eng::Rect frameRect(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    return frame ? frame->getRect() : eng::Rect();
}

class FrameAnimationTest : public sltest::FacilityTest {
protected:
    void SetUp() override {
        FacilityTest::SetUp();
        // Exact binary fractions: 1/16 s per frame, so 8 frames per second is two steps a frame.
        driver().setFixedDeltaTime(1.0f / 16);
        parent = eng::Node::create();
    }
    void TearDown() override {
        walker.reset();
        parent.reset();
        FacilityTest::TearDown();
    }
    // The shown frame's rectangle.
    eng::Rect shown() const { return walker->getSprite()->getTextureRect(); }

    eng::RefPtr<eng::Node> parent;
    std::unique_ptr<Walker> walker = std::make_unique<Walker>();
};

TEST(FrameName, PrefixNameAndAtLeastFourDigits) {
    struct Case {
        const char* prefix;
        const char* name;
        int k;
        const char* expected;
    };
    const Case cases[] = {
        {"", "boom", 1, "boom_0001.png"},              // no "_" before an empty prefix
        {"ship", "boom", 12, "ship_boom_0012.png"},    // prefix joined with "_"
        {"", "walk", 999, "walk_0999.png"},            //
        {"", "walk", 1000, "walk_1000.png"},           // four digits need no padding
        {"hero", "run", 12345, "hero_run_12345.png"},  // five digits kept whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vlFrameAnimatedObject::frameName(c.prefix, c.name, c.k), c.expected)
            << c.prefix << "/" << c.name;
    }
}

TEST_F(FrameAnimationTest, BuildsAnimationsUpToTheFirstMissingFrame) {
    walker->initAnim("walker_anim.plist", parent.get());

    eng::Animation* walk = walker->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames().size(), 3u) << "walk_0005.png lies past the gap at 4";
    const char* walkFrames[] = {"walk_0001.png", "walk_0002.png", "walk_0003.png"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(walk->getFrames()[i]->getRect(), frameRect(walkFrames[i])) << i;
    }
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 1.0f / 8);

    eng::Animation* jump = walker->getAnimation("jump");
    ASSERT_NE(jump, nullptr) << "frames hero_jump_0001.png and hero_jump_0002.png";
    EXPECT_EQ(jump->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(jump->getDelayPerUnit(), 0.1f);

    // No frames, a frame rate of 0 and none at all: nothing is kept, each is reported.
    for (const char* name : {"ghost", "still", "lazy"}) {
        EXPECT_EQ(walker->getAnimation(name), nullptr) << name;
        EXPECT_EQ(log.count(std::string("Can't create anim ") + name), 1u) << name;
    }
}

TEST_F(FrameAnimationTest, TheStartFrameSpriteStandsOnItsParent) {
    walker->initAnim("walker_anim.plist", parent.get());
    vlFrameAnimatedObject::FASprite* sprite = walker->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), parent.get());
    EXPECT_EQ(sprite->getOwner(), walker.get());
    EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(shown(), frameRect("walk_0001.png"));
    // The box in the parent's space: 4 × 16 standing on the origin, centred.
    EXPECT_EQ(walker->boundingBox(), eng::Rect(-2, 0, 4, 16));
    EXPECT_FALSE(walker->isPlaying());

    walker->setFrame("hero_jump_0002.png");
    EXPECT_EQ(shown(), frameRect("hero_jump_0002.png"));
    walker->setFrame("absent_0001.png");
    EXPECT_EQ(shown(), frameRect("hero_jump_0002.png")) << "an unknown frame changes nothing";
}

TEST_F(FrameAnimationTest, PlaysOnceAtItsFrameRateAndCallsTheEndOnce) {
    walker->initAnim("walker_anim.plist", parent.get());
    walker->setFrame("lazy_0001.png");
    walker->playAnimation("walk");
    EXPECT_TRUE(walker->isPlaying());
    EXPECT_EQ(walker->getCurrentAnimation(), "walk");

    // Three frames of 1/8 s: 6 frames of 1/16 s after the start frame, which shows frame 1.
    const char* expected[] = {"walk_0001.png", "walk_0001.png", "walk_0002.png", "walk_0002.png",
                              "walk_0003.png", "walk_0003.png", "walk_0003.png"};
    for (int step = 0; step < 7; ++step) {
        runFrames(1);
        EXPECT_EQ(shown(), frameRect(expected[step])) << "after frame " << step + 1;
        if (step < 6) {
            EXPECT_TRUE(walker->ended.empty()) << "ended early, after frame " << step + 1;
            EXPECT_TRUE(walker->isPlaying());
        }
    }
    EXPECT_EQ(walker->ended, std::vector<std::string>{"walk"});
    EXPECT_FALSE(walker->isPlaying());
    EXPECT_EQ(walker->getCurrentAnimation(), "");

    runFrames(30);
    EXPECT_EQ(walker->ended.size(), 1u) << "played once";
    EXPECT_EQ(shown(), frameRect("walk_0003.png")) << "the last frame stays";
}

TEST_F(FrameAnimationTest, UnknownOrUnbuiltAnimationsDoNotPlay) {
    walker->initAnim("walker_anim.plist", parent.get());
    for (const char* name : {"nope", "still"}) {
        walker->playAnimation(name);
        EXPECT_EQ(log.count(std::string("can't find anim ") + name), 1u) << name;
        EXPECT_FALSE(walker->isPlaying()) << name;
    }
    runFrames(10);
    EXPECT_TRUE(walker->ended.empty());
    EXPECT_EQ(shown(), frameRect("walk_0001.png"));
}

TEST_F(FrameAnimationTest, ANewAnimationReplacesTheOneStillPlaying) {
    walker->initAnim("walker_anim.plist", parent.get());
    walker->playAnimation("walk");
    runFrames(3);
    walker->playAnimation("jump");
    EXPECT_EQ(walker->getCurrentAnimation(), "jump");
    runFrames(20);
    EXPECT_EQ(walker->ended, std::vector<std::string>{"jump"}) << "the interrupted walk never ends";
    EXPECT_EQ(shown(), frameRect("hero_jump_0002.png"));
}

TEST_F(FrameAnimationTest, TheEndCallMayStartTheNextAnimation) {
    walker->initAnim("walker_anim.plist", parent.get());
    walker->onEnded = [&](const std::string& name) {
        if (name == "walk") walker->playAnimation("jump");
    };
    walker->playAnimation("walk");
    runFrames(7);
    EXPECT_EQ(walker->getCurrentAnimation(), "jump");
    EXPECT_TRUE(walker->isPlaying());
    runFrames(20);
    EXPECT_EQ(walker->ended, (std::vector<std::string>{"walk", "jump"}));
    EXPECT_FALSE(walker->isPlaying());
}

// Initialised again in the middle of an animation: the first picture is let go (its animation
// stops where it was and it no longer calls the object back), the new one is the object's.
TEST_F(FrameAnimationTest, InitialisedAgainTheObjectLetsItsFirstPictureGo) {
    walker->initAnim("walker_anim.plist", parent.get());
    eng::RefPtr<vlFrameAnimatedObject::FASprite> first = walker->getSprite();
    walker->playAnimation("walk");
    runFrames(3);
    const eng::Rect stoppedAt = first->getTextureRect();
    walker->initAnim("walker_anim.plist", parent.get());
    ASSERT_NE(walker->getSprite(), first.get());
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(walker->getSprite()->getOwner(), walker.get());
    EXPECT_FALSE(walker->isPlaying());
    runFrames(20);
    EXPECT_TRUE(walker->ended.empty()) << "the first picture's walk never ends";
    EXPECT_EQ(first->getTextureRect(), stoppedAt) << "and it no longer moves";
    EXPECT_EQ(first->getParent(), parent.get()) << "it stays where it is, its parent's";
    walker->playAnimation("jump");
    runFrames(20);
    EXPECT_EQ(walker->ended, std::vector<std::string>{"jump"});
}

TEST_F(FrameAnimationTest, AnOwnerDestroyedInTheMiddleIsNeverCalledBack) {
    walker->initAnim("walker_anim.plist", parent.get());
    eng::RefPtr<vlFrameAnimatedObject::FASprite> sprite = walker->getSprite();
    walker->playAnimation("walk");
    runFrames(3);
    walker.reset();  // the sanitizer build reports any later call into it
    EXPECT_EQ(sprite->getOwner(), nullptr);
    runFrames(20);
    EXPECT_EQ(sprite->getParent(), parent.get()) << "the picture belongs to its parent";
}

TEST_F(FrameAnimationTest, AParentDestroyedFirstLeavesNoSprite) {
    walker->initAnim("walker_anim.plist", parent.get());
    walker->playAnimation("walk");
    runFrames(2);
    // The parent leaves with clean-up (its actions stop) and is deleted with its children.
    eng::RefPtr<eng::Node> root = eng::Node::create();
    root->addChild(parent.get());
    parent.reset();
    root->removeAllChildren(true);
    runFrames(1);
    EXPECT_EQ(walker->getSprite(), nullptr);
    EXPECT_FALSE(walker->isPlaying()) << "an animation that can no longer end is not playing";
    // Whatever needs the sprite now does nothing.
    walker->playAnimation("walk");
    walker->setFrame("walk_0002.png");
    EXPECT_EQ(walker->boundingBox(), eng::Rect());
    EXPECT_FALSE(walker->isPlaying());
    runFrames(20);
    EXPECT_TRUE(walker->ended.empty());
}

TEST_F(FrameAnimationTest, WithoutAStartFrameThereIsNothingToShow) {
    eng::ValueDict values = DictionaryFromFile("walker_anim.plist")->values();
    values.set("startFrame", "absent_0001.png");
    walker->initAnimWithDictionary(eng::Dictionary::create(values), parent.get());
    EXPECT_EQ(walker->getSprite(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_NE(walker->getAnimation("walk"), nullptr) << "the animations are built all the same";
    walker->playAnimation("walk");
    EXPECT_FALSE(walker->isPlaying());
    runFrames(10);
    EXPECT_TRUE(walker->ended.empty());
}

}  // namespace
