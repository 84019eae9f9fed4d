// The bonus icon: its picture and duration by kind, its look, its flight to the top centre,
// the countdown, the end it reports once, and the shield's early end when its balloon bursts.
#include <gtest/gtest.h>

#include <string>

#include "BattleTestKit.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBonus.h"
#include "eng/Label.h"
#include "eng/Sprite.h"

namespace {

using battlekit::BattleTest;
using battlekit::EventCounter;

TEST(BonusKinds, EachKindHasItsIconAndDuration) {
    struct Case {
        vlBonusType type;
        const char* icon;
        float duration;
    };
    const Case cases[] = {
        {BonusLens, "b_lens.png", 20},      {BonusTime, "b_time.png", 5},
        {BonusFighter, "b_fighter.png", 6}, {BonusTarget, "b_target.png", 20},
        {BonusShield, "b_shield.png", 60},  {BonusCannon, "b_cannon.png", 10},
        {BonusBomb, "b_bomb.png", 1},       {BonusPluse, "b_pluse.png", 1},
    };
    // Starts collecting before the lookups, so the first count below shows that the eight real
    // kinds produce no warning.
    sltest::LogLines log;
    for (const Case& c : cases) {
        EXPECT_EQ(vlBonus::getBonusTextureName(c.type), c.icon) << c.type;
        EXPECT_EQ(vlBonus::getBonusDuration(c.type), c.duration) << c.type;
    }
    EXPECT_EQ(log.count("unused bonus index"), 0u);
    // -1 and 8 lie just outside the valid kinds 0 to 7. Such a value borrows the bomb's picture
    // but gets a duration of 10, not the bomb's 1.
    for (int bad : {-1, 8, 100}) {
        const auto type = static_cast<vlBonusType>(bad);
        EXPECT_EQ(vlBonus::getBonusTextureName(type), "b_bomb.png") << bad;
        EXPECT_EQ(vlBonus::getBonusDuration(type), 10) << bad;
    }
    // Three bad values with two lookups each leave three lines, not six.
    EXPECT_EQ(log.count("unused bonus index"), 3u);
}

class Bonus : public BattleTest {
protected:
    /// A bonus of `type` in the scene, flying from `from` to `to` from now on.
    vlBonus* add(vlBonusType type, eng::Vec2 from = {100, 300}, eng::Vec2 to = {384, 972.8f}) {
        // The icon is in the scene before moveFromTo() is called, and its start time then equals
        // the scene's clock.
        vlBonus* bonus = vlBonus::create(type);
        scene->addGameObject(bonus, 150);
        bonus->moveFromTo(from, to);
        return bonus;
    }
};

TEST_F(Bonus, TheIconAndAnEmptyCountdownInTheGamesFont) {
    for (eng::Size window : {eng::Size(768, 1024), eng::Size(640, 960), eng::Size(1080, 2340)}) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        // This icon never joins a scene, so the reference is what keeps it for the length of the
        // pass.
        eng::RefPtr<vlBonus> bonus(vlBonus::create(BonusShield));
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->getBonusType(), BonusShield);
        EXPECT_EQ(bonus->getDuration(), 60);
        EXPECT_EQ(bonus->getEndState(), -1);
        // The scale follows the width: 768 / 1536 = 0.5. At 640 the extra factor 1.2 brings 0.4167
        // back up to 0.5.
        const float k = window.width / 1536;
        const float larger = window.width == 640 ? 1.2f : 1.0f;
        eng::Sprite* icon = bonus->getIcon();
        EXPECT_FLOAT_EQ(icon->getScaleX(), k * larger);
        EXPECT_FLOAT_EQ(icon->getScaleY(), k * larger);
        EXPECT_EQ(icon->getParent(), bonus.get());
        EXPECT_GT(icon->getContentSize().width, 0) << "b_shield.png";

        eng::Label* label = bonus->getLabel();
        EXPECT_EQ(label->getParent(), bonus.get());
        EXPECT_EQ(label->getString(), "");
        EXPECT_EQ(fileName(label->getFontPath()), "STENCIL.ttf");
        EXPECT_EQ(label->getFontSize(), 50);
        EXPECT_EQ(label->getDimensions(), eng::Size());
        EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::Center);
        EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::Top);
        EXPECT_EQ(label->getColor(), eng::Color3B(200, 150, 50));
        // The label hangs below the icon by 0.7 of the drawn height, so its place follows the
        // window's scale as well.
        EXPECT_FLOAT_EQ(label->getPositionY(), -icon->getBoundingBox().size.height * 0.7f);
        EXPECT_EQ(label->getPositionX(), 0);
        EXPECT_TRUE(bonus->isListening(EventBalloonDestroyed));
    }
}

TEST_F(Bonus, FliesToItsPlaceInAThirdOfASecondOfSceneTime) {
    // Moves the clock off zero, so a flight timed from the scene's start instead of from its own
    // would miss the expected points.
    frames(10);
    const eng::Vec2 from(100, 300), to(384, 972.8f);
    vlBonus* bonus = add(BonusLens, from, to);
    EXPECT_EQ(bonus->getStartTime(), scene->getGameTime());
    frame();  // admitted
    // The flight is a straight line over 0.3 s: at 0.15 s, t = 0.5 puts the icon at (242, 636.4).
    // The 25 frames run past the end of the flight, so the later ones check that it stays put.
    for (int i = 1; i <= 25; ++i) {
        frame();
        const float t = (scene->getGameTime() - bonus->getStartTime()) / 0.3f;
        const eng::Vec2 expected = t < 1 ? from * (1 - t) + to * t : to;
        EXPECT_NEAR(bonus->getPositionX(), expected.x, 1e-3f) << i;
        EXPECT_NEAR(bonus->getPositionY(), expected.y, 1e-3f) << i;
    }
    // Exact equality: the icon ends on the target itself, with no rounding left over from the
    // interpolation.
    EXPECT_EQ(bonus->getPosition(), to);
}

// The frame that admits the icon draws it before its first step: where the crate opened,
// not in the bottom-left corner.
TEST_F(Bonus, StandsWhereItsFlightStartsBeforeItsFirstStep) {
    frames(10);
    const eng::Vec2 from(500, 640);
    vlBonus* bonus = add(BonusTime, from);
    EXPECT_EQ(bonus->getPosition(), from);
    frame();  // admitted and drawn, not stepped yet
    EXPECT_EQ(bonus->getPosition(), from);
    // The position alone would not show where the picture was drawn, so the drawn origin is
    // compared too.
    EXPECT_EQ(bonus->getParent()->convertToWorldSpace(from), bonus->getWorldOrigin()) << "drawn there";
}

TEST_F(Bonus, CountsDownTwiceAsFastAndEndsOnceWhenItsTimeIsUp) {
    EventCounter ended(EventBonusEnded);
    vlBonus* bonus = add(BonusTime);  // 5 s
    // Keeps the icon readable after the scene has swept it.
    eng::RefPtr<vlBonus> keep(bonus);
    frame();  // admitted
    frame();
    EXPECT_EQ(bonus->getLabel()->getString(), "9") << "2 × (5 − one frame), truncated";
    // Stops just past 2 s because the number shown changes there: at exactly 2 s, 2 × 3 gives 6,
    // and a moment later 5.97 is cut to 5.
    const std::string shownJustPastTwo = [&] {
        while (scene->getGameTime() - bonus->getStartTime() <= 2.0f) frame();
        return bonus->getLabel()->getString();
    }();
    EXPECT_EQ(shownJustPastTwo, "5") << "2 × (5 − just over 2), truncated";
    // The 10 s bound ends the loop even if the icon never finishes; until it is destroyed, no end
    // may be reported.
    while (!bonus->isDestroyed() && scene->getGameTime() < 10) {
        EXPECT_EQ(ended.count, 0);
        frame();
    }
    EXPECT_TRUE(bonus->isDestroyed());
    EXPECT_GT(scene->getGameTime() - bonus->getStartTime(), 5.0f);
    // The end may come no later than two frames after the 5 s are up.
    EXPECT_LT(scene->getGameTime() - bonus->getStartTime(), 5.0f + 2 * kFrameDt);
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(bonus->getGameScene(), nullptr) << "swept in the same step";
    frames(5);
    EXPECT_EQ(ended.count, 1);
}

TEST_F(Bonus, ABurstBalloonEndsTheShieldAtTheNextStepAndNoOtherKind) {
    EventCounter ended(EventBonusEnded);
    vlBonus* shield = add(BonusShield);
    vlBonus* lens = add(BonusLens);
    eng::RefPtr<vlBonus> keepShield(shield), keepLens(lens);
    // Only a few frames of the shield's 60 s have gone by, so the end seen below cannot be its
    // time running out.
    frames(3);
    // The handler runs during the send: the shield's state has changed by the next line, while its
    // report and removal wait for the step.
    vlEventManager::instance()->sendEvent(EventBalloonDestroyed);
    EXPECT_EQ(shield->getEndState(), 0);
    EXPECT_EQ(shield->getStartTime(), 0);
    EXPECT_EQ(lens->getEndState(), -1);
    EXPECT_EQ(ended.count, 0) << "not before the step";
    frame();
    EXPECT_EQ(ended.count, 1);
    EXPECT_TRUE(shield->isDestroyed());
    EXPECT_FALSE(lens->isDestroyed());
}

}  // namespace
