// vlSavedLevels.h — the upgrade levels the battle plays with, read from the saved settings
// within the range the battle's tables cover.
//
// The houses are built for house levels 0 to 6, the guns installed for gun levels 0 to 4 and
// the crates filled for support levels 0 to 8; a saved level outside that (an edited or
// damaged store) would build a house of no floors, or strengthen the fire without end. Every
// place that reads a saved level for the battle reads it through here.
// Depends on services/vlSaves.h in the .cpp.
#pragma once

/// Saved upgrade levels, clamped.
class vlSavedLevels {
public:
    /// The highest level of each upgrade.
    static constexpr int kMaxHouseLevel = 6;
    static constexpr int kMaxGunLevel = 4;
    static constexpr int kMaxSupportLevel = 8;

    /// `level` brought into 0..`maxLevel`.
    static int clampLevel(int level, int maxLevel);
    /// The saved house level, 0 to 6.
    static int getHouseLevel();
    /// The saved gun level, 0 to 4.
    static int getGunLevel();
    /// The saved support level, 0 to 8.
    static int getSupportLevel();
};
