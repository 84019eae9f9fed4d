// vlBattleDemonstration.h — what the battle plays under the main menu while no battle runs.
//
// One fighter at a time crosses the sky and the searchlight eases after it; between fighters
// (or once the one followed is shot down) the light wanders on a slow figure. A battle that
// starts forgets the fighter: one still in the air is fought like any other.
// Depends on vlFlying, vlBattleSearchlight.
#pragma once

class vlGameObject;
class vlGameSceneBly;

/// The demonstration under the main menu.
class vlBattleDemonstration {
public:
    explicit vlBattleDemonstration(vlGameSceneBly& battle) : battle(battle) {}

    /// One frame of it: a fighter when none flies, else the light a tenth nearer its target.
    void play();
    /// The fighter is no longer followed (a battle starts).
    void forget() { fighter = nullptr; }

    /// The fighter the light follows, or null.
    vlGameObject* getFighter() const { return fighter; }

private:
    vlGameSceneBly& battle;
    vlGameObject* fighter = nullptr;
};
