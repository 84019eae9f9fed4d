// vlBattleFlow.h — a battle's life cycle: start, tutorial, reset and loss, with its score.
//
// start() begins a battle (score 0, spawning, the HUD pushed); a new player first sees the
// tutorial, which holds spawning back until it closes. reset() ends a battle without a result
// (what flies made harmless, the points saved once, HUD, tutorial and bonus gone, houses
// rebuilt) and lose() ends a running one with the result screen. The clock's speed follows
// the score only while a battle runs; its coefficient is cached, as every flying object asks
// for it every frame.
// Depends on vlBattleScreens, vlBullet, vlFlying, vlSavedLevels, services/vlSaves.h, ui.
#pragma once

#include <limits>

class vlBattleDemonstration;
class vlBattleGround;
class vlBattleSearchlight;
class vlBonusSlot;
class vlGameSceneBly;
class vlSpawnSchedule;
class vlBattleHud;
class vlView;

/// The life cycle and score of the battle.
class vlBattleFlow {
public:
    /// The flow of `battle`, which starts and ends the other parts.
    vlBattleFlow(vlGameSceneBly& battle, vlBattleGround& ground, vlBattleSearchlight& searchlight,
                 vlSpawnSchedule& schedule, vlBonusSlot& bonusSlot, vlBattleDemonstration& demonstration)
        : battle(battle),
          ground(ground),
          searchlight(searchlight),
          schedule(schedule),
          bonusSlot(bonusSlot),
          demonstration(demonstration) {}

    /// Begins a battle: score 0, spawn schedule, the HUD pushed.
    void start();
    /// Pushes the tutorial overlay for a player who has played at most 9 battles.
    void showTutorial();
    /// The tutorial was dismissed: spawning starts now.
    void closeTutorial();
    /// Ends the battle without a result screen.
    void reset();
    /// Ends a running battle with its result; outside a battle it does nothing.
    void lose();
    /// The game is closing: a running battle ends as reset() ends it, its points saved once
    /// (logged). Outside a battle it does nothing.
    void endForQuit();
    /// Credits `points` to the score and shows it on the HUD.
    void creditPoints(int points);
    /// The score the clock's speed follows: the battle's, or 0 while none runs.
    int pace() const;
    /// 1 + min(0.6 ln(1 + pace() / 100), 1).
    float getTimeCoef() const;
    /// Pushes `view` on the battle's controller; false (nothing pushed) when either is missing.
    bool pushOnController(vlView* view);

    bool isRunning() const { return running; }
    int getScore() const { return score; }
    /// The HUD, not owned: the controller's.
    vlBattleHud* getGameView() const { return gameView; }
    /// The tutorial overlay on screen, not owned: the controller's.
    vlView* getTutorial() const { return tutorial; }

private:
    /// Pulls the HUD, if one is up, and forgets it.
    void pullHud();

    vlGameSceneBly& battle;
    vlBattleGround& ground;
    vlBattleSearchlight& searchlight;
    vlSpawnSchedule& schedule;
    vlBonusSlot& bonusSlot;
    vlBattleDemonstration& demonstration;
    bool running = false;
    int score = 0;
    vlBattleHud* gameView = nullptr;
    vlView* tutorial = nullptr;
    // getTimeCoef's last answer and the score it was for (none yet).
    mutable float timeCoef = 1;
    mutable int timeCoefScore = std::numeric_limits<int>::min();
};
