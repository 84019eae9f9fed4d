// vlPrices.h — what each upgrade level costs, and the short texts of prices and scores.
//
// The three price tables take the level to be bought (the current level + 1); a level
// outside a table is logged ("wrong gun lvl", whichever table it is) and costs 10. Prices
// and scores shown on the screens are cut to whole thousands ("20k") once they get long.
// The upgrade dialog and the main menu share these. The highest levels are the battle's:
// a price table has one row for each level the battle can build.
#pragma once

#include "battle/vlSavedLevels.h"

#include <string>

/// The highest level of each kind of upgrade: the last row of its price table.
inline constexpr int kMaxGunLevel = vlSavedLevels::kMaxGunLevel;
inline constexpr int kMaxHouseLevel = vlSavedLevels::kMaxHouseLevel;
inline constexpr int kMaxSupportLevel = vlSavedLevels::kMaxSupportLevel;

/// Price of gun level `level` (1 to 4).
int getGunCost(int level);
/// Price of house level `level` (1 to 6).
int getHouseCost(int level);
/// Price of support level `level` (1 to 8).
int getSupportCost(int level);

/// A price as shown: decimal up to 1999, whole thousands and "k" above (5000 → "5k").
std::string getStrCost(int price);
/// Scores as shown: decimal up to 9999, whole thousands and "k" above (20000 → "20k").
std::string getStrScore(int scores);
