// Bonus crates: what a crate carries at each support level (unusable levels included), its
// set-up, the glow, swing and fall, the opening with its puff and the release a tenth of a
// second later, and the crate that reaches the ground unopened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBonus.h"
#include "battle/vlBonusParachute.h"
#include "battle/vlFlying.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventListener.h"
#include "services/vlSaves.h"

namespace {

using battlekit::BattleTest;
using battlekit::EventCounter;
using sltest::RandState;

/// Keeps every EventBonusDropped record's payload.
class DropRecorder : public vlEventListener {
public:
    // Subscribes on construction, so a test has to declare the recorder before the crate can open,
    // or the drop goes unrecorded.
    DropRecorder() { listenEventType(EventBonusDropped); }
    bool handleEvent(vlEvent* event) override {
        // The record is copied by value, so a test can read the payload after the event has been
        // handled. Events of another class fail the cast and are passed over.
        if (auto* drop = dynamic_cast<vlEventBonusDropped*>(event)) drops.push_back(*drop);
        return false;
    }
    std::vector<vlEventBonusDropped> drops;
};

class BonusParachuteTest : public BattleTest {
protected:
    // Adds a crate and runs the single frame that admits it. The crate takes its first step only
    // in the following frame, so its start time is still unset on return. The pointer is a plain
    // one: a test that lets the crate be destroyed must hold its own reference.
    vlBonusParachute* release() {
        vlBonusParachute* crate = vlBonusParachute::create();
        scene->addGameObject(crate, 9);
        frame();  // admitted
        return crate;
    }
    std::string picture(const eng::Sprite* sprite) { return fileName(sprite->getTexture()->getPath()); }
    // The icon: the crate's child that is not the box.
    eng::Sprite* icon(vlBonusParachute* crate) {
        // The box is itself a child of the crate, so it is told apart by its pointer. The first
        // other child that is a sprite counts as the icon.
        for (eng::Node* child : crate->getChildren())
            if (child != crate->getSprite())
                if (auto* s = dynamic_cast<eng::Sprite*>(child)) return s;
        return nullptr;
    }
};

// The kinds by draw r (0 to 99): at level L ≤ 7 the first 93 draws are shared out among kinds
// 0 to L (r / (100 / (L + 1)), the divisor a whole number: 100, 50, 33, 25, 20, 16, 14, 12),
// r = 93..99 give kinds 1..7; from level 8 an eighth each (r / 12.5). Levels outside 0..8 count as the
// nearest one.
TEST_F(BonusParachuteTest, ContentBySupportLevel) {
    struct Case {
        int level;
        std::vector<std::pair<int, int>> drawToKind;
    };
    // The draws sit on both sides of each boundary. At level 5 the divisor is 100 / 6 = 16, so 15
    // gives kind 0, 16 gives 1 and 92 gives 92 / 16 = 5. At level 8, 12 / 12.5 = 0.96 gives 0 and
    // 13 / 12.5 = 1.04 gives 1.
    const Case cases[] = {
        {0, {{0, 0}, {50, 0}, {92, 0}, {93, 1}, {94, 2}, {95, 3}, {96, 4}, {97, 5}, {98, 6}, {99, 7}}},
        {1, {{0, 0}, {49, 0}, {50, 1}, {92, 1}, {93, 1}, {99, 7}}},
        {2, {{32, 0}, {33, 1}, {65, 1}, {66, 2}, {92, 2}, {93, 1}}},
        {3, {{24, 0}, {25, 1}, {75, 3}, {92, 3}, {96, 4}}},
        {4, {{19, 0}, {20, 1}, {80, 4}, {92, 4}, {98, 6}}},
        {5, {{15, 0}, {16, 1}, {80, 5}, {92, 5}}},
        {6, {{13, 0}, {14, 1}, {84, 6}, {92, 6}}},
        {7, {{11, 0}, {12, 1}, {84, 7}, {92, 7}, {93, 1}}},
        {8,
         {{0, 0},
          {12, 0},
          {13, 1},
          {24, 1},
          {25, 2},
          {37, 2},
          {38, 3},
          {50, 4},
          {62, 4},
          {63, 5},
          {75, 6},
          {87, 6},
          {88, 7},
          {99, 7}}},
        {9, {{12, 0}, {13, 1}, {99, 7}}},
        {100, {{87, 6}, {88, 7}}},
        // A level below 0 would divide by zero in the shared rule; it counts as level 0.
        {-1, {{0, 0}, {92, 0}, {93, 1}, {99, 7}}},
        {-50, {{50, 0}, {98, 6}}},
    };
    for (const Case& c : cases) {
        for (const auto& [r, kind] : c.drawToKind) {
            EXPECT_EQ(vlBonusParachute::contentFor(r, c.level), kind) << "level " << c.level << ", r " << r;
        }
    }
    // Every draw at every level gives one of the eight kinds, and kinds above the level only
    // from the rare draws.
    for (int level = -1; level <= 9; ++level) {
        for (int r = 0; r < 100; ++r) {
            const int kind = vlBonusParachute::contentFor(r, level);
            ASSERT_GE(kind, 0);
            ASSERT_LE(kind, 7);
            if (level < 8 && r <= 92) {
                // Level -1 counts as level 0, hence the max: its common draws may give kind 0
                // only.
                ASSERT_LE(kind, std::max(level, 0)) << "level " << level << ", r " << r;
            }
        }
    }
}

TEST_F(BonusParachuteTest, SetUpFillsTheCrateFromTheSavedLevelAndHangsItAboveTheWindow) {
    // The window the expected values are worked out for; k is the picture scale, 768 / 1536.
    const float w = 768, h = 1024, k = 0.5f;
    for (int level : {0, 3, 8, -1}) {
        SCOPED_TRACE("support level " + std::to_string(level));
        vlSaves::setSupportLevel(level);
        // Looks ahead at the two draws the set-up will make, then puts the generator back so that
        // create() gets the same ones. The order matters: the first draw picks the content, the
        // second the horizontal place.
        const RandState state = RandState::now();
        const long r = eng::Random::next() % 100;
        const long r2 = eng::Random::next() % 100;
        state.restore();
        // The count is compared with its value just before, so flying objects left from elsewhere
        // do not disturb the check.
        const int crates = vlFlying::getCountObjByType(FlyingBonusParachute);
        eng::RefPtr<vlBonusParachute> crate = vlBonusParachute::create();
        ASSERT_TRUE(crate);

        EXPECT_EQ(crate->getType(), "FlyingType");
        EXPECT_EQ(crate->getFlyingType(), FlyingBonusParachute);
        EXPECT_EQ(vlFlying::getCountObjByType(FlyingBonusParachute), crates + 1);
        EXPECT_EQ(crate->getBonusType(), vlBonusParachute::contentFor(static_cast<int>(r), level));
        EXPECT_FLOAT_EQ(crate->getHealth(), 130);
        EXPECT_EQ(crate->getVelocity(), eng::Vec2(0, -h / 15));
        // -1 stands for "not yet" in both times: the crate has neither taken a step nor been
        // opened.
        EXPECT_EQ(crate->getStartTime(), -1);
        EXPECT_EQ(crate->getOpenTime(), -1);
        EXPECT_TRUE(crate->isDamageable());
        EXPECT_EQ(crate->getScore(), 0);

        eng::Sprite* box = crate->getSprite();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(picture(box), "box.png");
        EXPECT_FLOAT_EQ(box->getScaleX(), k);
        EXPECT_EQ(box->getAnchorPoint(), eng::Vec2(0.5f, 0.3f));
        EXPECT_EQ(box->getColor(), eng::Color3B(0, 0, 0));
        EXPECT_EQ(box->getShaderProgram(), eng::ProgramCache::instance().getProgram("colorTone"));
        const eng::Size boxSize = box->getBoundingBox().size;
        // The crate's own size is half the drawn box in each direction, so it is smaller than the
        // picture.
        EXPECT_EQ(crate->getContentSize(), eng::Size(boxSize.width * 0.5f, boxSize.height * 0.5f));

        eng::Sprite* content = icon(crate.get());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->getParent(), crate.get()) << "a child of the crate, not of the box";
        EXPECT_EQ(picture(content), vlBonus::getBonusTextureName(crate->getBonusType()));
        EXPECT_FLOAT_EQ(content->getScaleX(), k * 0.5f);
        EXPECT_NEAR(content->getPositionY(), -boxSize.height * 0.1f, 1e-4);
        EXPECT_EQ(content->getPositionX(), 0);

        // The draw spreads crates over the middle of the window: r2 = 0 gives 768 × 0.1 = 76.8,
        // and r2 = 99 gives 768 × 0.892, about 685.
        EXPECT_NEAR(crate->getPositionX(), w * (0.1f + r2 * 0.8f / 100), 1e-3);
        EXPECT_NEAR(crate->getPositionY(), h + crate->getContentSize().height * 0.5f, 1e-3);
    }
}

TEST_F(BonusParachuteTest, GlowsGreenSwingsAndFallsEverSlower) {
    vlBonusParachute* crate = release();
    // A whole x, wherever the draw put it: the circle 50 to its right below is then exactly
    // half way out, and the tint exactly half.
    crate->setPosition(eng::Vec2(384, crate->getPositionY()));
    const float start = scene->getGameTime();
    frame();
    EXPECT_FLOAT_EQ(crate->getStartTime(), start + kFrameDt) << "its first step";
    const float first = crate->getStartTime();
    // The frame above already applied gravity once, so the expected speed starts one step on from
    // the initial -1024 / 15, about -68.3.
    float vy = -1024.0f / 15 - 30 * kFrameDt;
    float y = crate->getPositionY();
    const float x = crate->getPositionX();
    // Mirrors the crate's step: velocity changes first, then the new velocity moves it. Moving
    // first would drift away from the crate by more than the tolerance within these 90 frames.
    for (int i = 0; i < 90; ++i) {
        frame();
        vy -= 30 * kFrameDt;
        y += vy * kFrameDt;
        ASSERT_NEAR(crate->getVelocity().y, vy, 1e-3);
        ASSERT_NEAR(crate->getPositionY(), y, 1e-2);
        ASSERT_FLOAT_EQ(crate->getPositionX(), x);
        // The swing reaches 8 either way and repeats about every 3.14 s. It is timed from the
        // crate's first step, not from the scene's start, so it begins upright.
        ASSERT_NEAR(crate->getRotation(), std::sin(2 * (scene->getGameTime() - first)) * 8, 1e-3);
    }
    EXPECT_EQ(crate->getSprite()->getColor(), eng::Color3B(0, 0, 0)) << "never hit";
    // Half way out, then at the centre: greenish, growing.
    crate->damage(vlCircle{crate->getPosition() + eng::Vec2(50, 0), 100}, 1, kFrameDt);
    frame();
    EXPECT_EQ(crate->getSprite()->getColor(), eng::Color3B(45, 61, 45));
    crate->damage(vlCircle{crate->getPosition(), 100}, 1, kFrameDt);
    frame();
    EXPECT_EQ(crate->getSprite()->getColor(), eng::Color3B(90, 122, 90));
}

TEST_F(BonusParachuteTest, ShotOpenItPuffsThenReleasesItsBonusATenthOfASecondLater) {
    DropRecorder recorder;
    vlBonusParachute* crate = release();
    // The scene sweeps the crate out once it is destroyed; this reference keeps it readable for
    // the checks at the end.
    eng::RefPtr<vlBonusParachute> keep(crate);
    frames(30);
    // Far more than 130 health in one hit. The damage alone opens nothing: the puff and the
    // opening time come with the next step.
    EXPECT_TRUE(crate->damage(vlCircle{crate->getPosition(), 100}, 100500, 1));
    ASSERT_LE(crate->getHealth(), 0);
    EXPECT_TRUE(sceneEffects().empty());

    frame();
    const float opened = scene->getGameTime();
    EXPECT_FLOAT_EQ(crate->getOpenTime(), opened);
    const auto effects = sceneEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(isEffect(effects[0], "smokeBonusBang.plist"));
    EXPECT_EQ(effects[0]->getLocalZOrder(), 40);
    EXPECT_EQ(effects[0]->getPosition(), crate->getPosition());

    // Checks before each frame that nothing was released, so the drop has to come in the first
    // frame whose time since the opening exceeds 0.1 s.
    while (scene->getGameTime() - opened <= 0.1f) {
        EXPECT_TRUE(recorder.drops.empty()) << "released at " << scene->getGameTime() - opened;
        EXPECT_FALSE(crate->isDestroyed());
        frame();
    }
    ASSERT_EQ(recorder.drops.size(), 1u);
    EXPECT_TRUE(crate->isDestroyed());
    EXPECT_EQ(recorder.drops[0].bonus, crate->getBonusType());
    EXPECT_FLOAT_EQ(recorder.drops[0].x, crate->getPositionX());
    EXPECT_FLOAT_EQ(recorder.drops[0].y, crate->getPositionY());
    EXPECT_FLOAT_EQ(crate->getOpenTime(), opened) << "opened once";
    // Further frames would show a second drop or a second puff if the opening or the release could
    // repeat.
    frames(10);
    EXPECT_EQ(recorder.drops.size(), 1u) << "released once";
    EXPECT_EQ(sceneEffects().size(), 1u) << "one puff";
}

TEST_F(BonusParachuteTest, ACrateNeverHitFallsOffTheBottomAndReleasesNothing) {
    EventCounter drops(EventBonusDropped);
    vlBonusParachute* crate = release();
    eng::RefPtr<vlBonusParachute> keep(crate);
    // The crate counts as gone once its position is more than half its own height below the
    // window's bottom edge.
    const float bottom = -crate->getContentSize().height * 0.5f;
    // The fall covers 68.3 t + 15 t², so the 1024 of the window take about 6.3 s. The 60 s limit
    // only stops a crate that never leaves from hanging the test.
    while (!crate->isDestroyed() && scene->getGameTime() < 60) {
        // Checked ahead of each frame: together with the check after the loop it pins the removal
        // to the very step that takes the crate below the limit.
        ASSERT_GE(crate->getPositionY(), bottom) << "still here below the bottom";
        frame();
    }
    ASSERT_TRUE(crate->isDestroyed());
    EXPECT_LT(crate->getPositionY(), bottom);
    EXPECT_EQ(drops.count, 0);
    EXPECT_TRUE(sceneEffects().empty());
    EXPECT_EQ(crate->getOpenTime(), -1);
}

}  // namespace
