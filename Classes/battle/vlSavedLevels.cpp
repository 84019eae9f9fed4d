// vlSavedLevels.cpp — the saved levels, clamped.
#include "battle/vlSavedLevels.h"

#include <algorithm>  // clamp

#include "services/vlSaves.h"

// With a maximum of 5, -2 gives 0 and 9 gives 5. The inner max keeps the upper bound from falling
// below 0, which std::clamp requires.
int vlSavedLevels::clampLevel(int level, int maxLevel) { return std::clamp(level, 0, std::max(0, maxLevel)); }

int vlSavedLevels::getHouseLevel() { return clampLevel(vlSaves::getHouseLevel(), kMaxHouseLevel); }

int vlSavedLevels::getGunLevel() { return clampLevel(vlSaves::getGunLevel(), kMaxGunLevel); }

int vlSavedLevels::getSupportLevel() { return clampLevel(vlSaves::getSupportLevel(), kMaxSupportLevel); }
