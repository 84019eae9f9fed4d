// vlBattleScreens.cpp — the defaults: no screens, analytics through the bridge.
#include "battle/vlBattleScreens.h"

#include "bridge/vlMarcketing.h"

vlBattleHud* vlBattleScreens::createHud(vlGameSceneBly*) { return nullptr; }

vlView* vlBattleScreens::createTutorial() { return nullptr; }

vlView* vlBattleScreens::createResultMenu(int) { return nullptr; }

// Unlike the three defaults above, this one does real work; an override replaces it and must
// forward to the bridge itself to keep that.
void vlBattleScreens::logEvent(const std::string& category, const std::string& action,
                               const std::string& label, int value) {
    vlMarcketing::instance()->logEvent(category, action, label, value);
}

// Hands out the slot itself, so install() can assign through the reference; it starts null.
vlBattleScreens*& vlBattleScreens::installed() {
    static vlBattleScreens* screens = nullptr;
    return screens;
}

void vlBattleScreens::install(vlBattleScreens* screens) { installed() = screens; }

vlBattleScreens& vlBattleScreens::current() {
    static vlBattleScreens defaults;
    // Checked on every call, so installing null brings the defaults back.
    return installed() ? *installed() : defaults;
}
