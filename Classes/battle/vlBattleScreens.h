// vlBattleScreens.h — the screens and the analytics the battle reaches without knowing them.
//
// The battle pushes the HUD when a battle starts, the tutorial overlay for a new player and
// the main menu with the result when a battle is lost, and reports the end to analytics. The
// screens live in a folder above the battle, so the battle asks through this interface and
// the application installs the real screens at start-up. The battle itself pushes and pulls
// what it is given on its own view controller. With nothing installed no screen is made (the
// battle then runs without HUD, tutorial or menu) and analytics go to the bridge.
// Depends on nothing of the game (bridge/vlMarcketing.h in the .cpp).
#pragma once

#include <string>

class vlBattleHud;
class vlGameSceneBly;
class vlView;

/// What the battle needs from the screens above it.
class vlBattleScreens {
public:
    virtual ~vlBattleScreens() = default;

    /// The HUD of a battle that starts, showing `battle`; the battle pushes it, shows its
    /// points on it and pulls it at the reset. Null: the battle runs without one.
    virtual vlBattleHud* createHud(vlGameSceneBly* battle);
    /// The tutorial overlay for a new player; it sends EventTutorialClosed when dismissed.
    /// Null: no tutorial, the battle spawns at once.
    virtual vlView* createTutorial();
    /// The main menu showing `score` as the result of the battle just lost. Null: none.
    virtual vlView* createResultMenu(int score);
    /// An analytics event with a label and a value (here: the bridge's analytics connector).
    virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value);

    /// Installs the screens the battle uses (not owned; null: the do-nothing defaults above).
    static void install(vlBattleScreens* screens);
    /// The screens installed, or the defaults.
    static vlBattleScreens& current();

private:
    static vlBattleScreens*& installed();
};
