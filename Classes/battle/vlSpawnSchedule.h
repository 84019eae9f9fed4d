// vlSpawnSchedule.h — when the enemy aircraft and the bonus crates of a battle come.
//
// Spawning (re)starts when a battle starts or its tutorial closes: one timer per aircraft
// kind and the crate timer. Each interval is drawn afresh from the score (and, for crates,
// the support level), never shorter than the kind's bound. Due bombers wait once while two
// already fly; a crate waits while a bonus is in effect.
// Depends on FlyingType, vlAirplaneTimeApear, vlFlying, vlBonusParachute, vlSavedLevels.
#pragma once

#include <vector>

#include "battle/FlyingType.h"
#include "battle/vlAirplaneTimeApear.h"
#include "framework/vlSceneTime.h"

class vlGameSceneBly;

/// The spawn timers of a battle.
class vlSpawnSchedule {
public:
    explicit vlSpawnSchedule(vlGameSceneBly& battle) : battle(battle) {}

    /// Seconds until the next object of `type` is due at the battle's score, drawn afresh.
    float getRndTimeForType(FlyingType type) const;
    /// Spawning (re)starts now: crate timer and one timer per aircraft kind.
    void start();
    /// Aircraft that are due, the bombers held back while two of them fly.
    void spawnAircraft();
    /// A crate when its time has come and no bonus is in effect.
    void releaseCrate();

    const std::vector<vlAirplaneTimeApear>& getAirplaneTimes() const { return airplaneTimes; }
    vlSceneTime getBattleStartTime() const { return battleStartTime; }
    float getParachuteInterval() const { return parachuteInterval; }
    vlSceneTime getLastParachuteTime() const { return lastParachuteTime; }

private:
    vlGameSceneBly& battle;
    std::vector<vlAirplaneTimeApear> airplaneTimes;
    vlSceneTime battleStartTime = 0;
    float parachuteInterval = 0;
    vlSceneTime lastParachuteTime = 0;
};
