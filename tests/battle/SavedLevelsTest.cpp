// Saved upgrade levels as the battle reads them: kept within the range its tables cover,
// whatever the store holds.
#include <gtest/gtest.h>

#include <climits>

#include "EngineTest.h"
#include "battle/vlSavedLevels.h"
#include "services/vlSaves.h"

namespace {

// Levels go in through the setters of vlSaves and come back through the getters of vlSavedLevels,
// while clampLevel is also called directly with limits of its own. The fresh-install test writes
// nothing first, so it needs a store in which no earlier test has left levels.
class SavedLevelsTest : public sltest::GameTest {};

TEST_F(SavedLevelsTest, FreshInstallReadsLevelZero) {
    EXPECT_EQ(vlSavedLevels::getHouseLevel(), 0);
    EXPECT_EQ(vlSavedLevels::getGunLevel(), 0);
    EXPECT_EQ(vlSavedLevels::getSupportLevel(), 0);
}

TEST_F(SavedLevelsTest, EverySavedLevelIsBroughtIntoItsRange) {
    struct Case {
        int saved;
        int house, gun, support;
    };
    // The rows step over each cap separately: 5 is past the gun's 4, 8 past the house's 6 and 9
    // past the support's 8, so a getter using another's cap fails.
    const Case cases[] = {
        {INT_MIN, 0, 0, 0}, {-7, 0, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 0}, {3, 3, 3, 3},       {4, 4, 4, 4},
        {5, 5, 4, 5},       {6, 6, 4, 6},  {8, 6, 4, 8},  {9, 6, 4, 8}, {INT_MAX, 6, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        vlSaves::setHouseLevel(c.saved);
        vlSaves::setGunLevel(c.saved);
        vlSaves::setSupportLevel(c.saved);
        EXPECT_EQ(vlSavedLevels::getHouseLevel(), c.house);
        EXPECT_EQ(vlSavedLevels::getGunLevel(), c.gun);
        EXPECT_EQ(vlSavedLevels::getSupportLevel(), c.support);
        EXPECT_EQ(vlSaves::getHouseLevel(), c.saved) << "the store itself is left as it is";
    }
}

TEST_F(SavedLevelsTest, ClampLevelKeepsARangeFromZero) {
    EXPECT_EQ(vlSavedLevels::clampLevel(-3, 6), 0);
    EXPECT_EQ(vlSavedLevels::clampLevel(2, 6), 2);
    EXPECT_EQ(vlSavedLevels::clampLevel(7, 6), 6);
    // With the upper limit below zero the two limits cross and the lower one must win: 5 gives 0,
    // not -1.
    EXPECT_EQ(vlSavedLevels::clampLevel(5, -1), 0) << "a range of nothing is level 0";
}

}  // namespace
