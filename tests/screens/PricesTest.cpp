// Prices of every upgrade level, what lies outside the tables, and the short texts of prices
// and scores around their thresholds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"  // LogLines
#include "screens/vlPrices.h"

namespace {

// Ties a cost function and its top level to the prices expected of it; `table` only labels failure
// messages.
struct PriceRow {
    const char* table;
    int (*cost)(int);
    int maxLevel;
    std::vector<int> prices;  // levels 1 to maxLevel
};

const std::vector<PriceRow> kTables = {
    {"gun", getGunCost, kMaxGunLevel, {400, 1200, 5000, 20000}},
    {"house", getHouseCost, kMaxHouseLevel, {200, 500, 1300, 4000, 8000, 16000}},
    {"support", getSupportCost, kMaxSupportLevel, {100, 400, 800, 1500, 3000, 5000, 10000, 15000}},
};

TEST(Prices, EveryLevelOfEveryTableAndTheMaxima) {
    // The maxima are pinned as plain numbers, because the rows below take maxLevel from the same
    // constants and would follow a change.
    EXPECT_EQ(kMaxGunLevel, 4);
    EXPECT_EQ(kMaxHouseLevel, 6);
    EXPECT_EQ(kMaxSupportLevel, 8);
    for (const PriceRow& row : kTables) {
        // Fatal, because the loop reads prices[level - 1] up to maxLevel and would run past the
        // end of a shorter list.
        ASSERT_EQ(row.prices.size(), static_cast<size_t>(row.maxLevel)) << row.table;
        sltest::LogLines log;
        for (int level = 1; level <= row.maxLevel; ++level)
            EXPECT_EQ(row.cost(level), row.prices[level - 1]) << row.table << " level " << level;
        EXPECT_FALSE(log.contains("wrong gun lvl")) << row.table;
    }
}

TEST(Prices, ALevelOutsideATableCostsTenAndIsLoggedWithOneMessageForAll) {
    for (const PriceRow& row : kTables) {
        // Both sides of each table: zero, a negative, the first level past the top (5 for guns)
        // and one far beyond.
        for (int level : {0, -1, row.maxLevel + 1, 1000}) {
            // A fresh capture for each level, so that the count of one belongs to a single call.
            // The house and support tables log the same "gun" wording.
            sltest::LogLines log;
            EXPECT_EQ(row.cost(level), 10) << row.table << " level " << level;
            EXPECT_EQ(log.count("wrong gun lvl"), 1u) << row.table << " level " << level;
        }
    }
}

TEST(Prices, ShortTextsOfPricesAndScores) {
    struct Case {
        int value;
        const char* cost;
        const char* score;
    };
    // Prices shorten from 2000 and scores from 10000. Thousands are cut, not rounded: 2999 gives
    // "2k" and 9999 gives "9k" as a price but stays "9999" as a score. The largest int still fits,
    // and negatives stay as they are.
    const Case cases[] = {
        {0, "0", "0"},          {10, "10", "10"},      {1300, "1300", "1300"},
        {1999, "1999", "1999"}, {2000, "2k", "2000"},  {2999, "2k", "2999"},
        {5000, "5k", "5000"},   {9999, "9k", "9999"},  {10000, "10k", "10k"},
        {10999, "10k", "10k"},  {20000, "20k", "20k"}, {2147483647, "2147483k", "2147483k"},
        {-5, "-5", "-5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getStrCost(c.value), c.cost) << c.value;
        EXPECT_EQ(getStrScore(c.value), c.score) << c.value;
    }
}

}  // namespace
