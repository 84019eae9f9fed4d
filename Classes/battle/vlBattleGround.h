// vlBattleGround.h — the night the battle is fought in: sky, ground, lit town, clouds, the
// searchlight station, the three houses, and the shake of all that stands on the ground.
//
// Built once with the battle. The houses are rebuilt for the saved house level before every
// battle (prepareToGame); floorsLeft counts the floors standing, so the battle knows when the
// last one falls. A crash shakes the ground, town, houses and station for two seconds and
// lights the ground under it. The houses hang on a layer of their own, so they shake together.
// Depends on vlHouseBlock, vlSavedLevels, services/vlSaves.h, framework (backdrops, bus).
#pragma once

#include <vector>

#include "eng/Types.h"
#include "framework/vlSceneTime.h"

namespace eng {
class Sprite;
}
class vlGameObject;
class vlGameSceneBly;
class vlHouseBlock;
class vlLightingBack;

/// Backdrop, station and houses of the battle, and the ground's shake.
class vlBattleGround {
public:
    /// The last crash, long before any battle began.
    static constexpr float kShakeNever = -15;

    explicit vlBattleGround(vlGameSceneBly& battle) : battle(battle) {}

    /// Sky, ground strip, town and the three clouds, added to the battle.
    void buildBackdrop();
    /// The station on the ground; the point its searchlight's head stands on.
    eng::Vec2 buildStation();
    /// The (empty) layer the houses hang on.
    void buildHousesLayer();

    /// Rebuilds the three houses for the saved house level; floorsLeft counts their floors.
    void prepareToGame();
    /// The houses take the sizes of the saved house level (a house bought during a battle);
    /// floorsLeft counts what stands then.
    void changeHeights();
    /// One floor fewer; true when it was the last one.
    bool loseFloor();
    /// Gives one floor back to the house with the smallest share of its floors standing.
    void addStageToSmollHouse();
    /// An x to attack: usually the house with most floors, else a random standing house,
    /// else a random x between 0.1 W and 0.892 W.
    float getMaxHelthHouse();
    /// The top of a random standing house, or (0, 0) when none stands.
    eng::Vec2 getLiveHouseTopPos();

    /// The shake and the glow on the ground when an aircraft has crashed at `at`.
    void showCrash(eng::Vec2 at);
    /// Moves ground, town, houses and station for two seconds after a crash.
    void shakeGround();

    eng::Sprite* getSky() const { return sky; }
    eng::Sprite* getBottom() const { return bottom; }
    vlLightingBack* getTown() const { return town; }
    /// The three clouds, back (cloud03) to front (cloud01).
    const std::vector<vlLightingBack*>& getClouds() const { return clouds; }
    eng::Sprite* getStation() const { return station; }
    vlGameObject* getHousesLayer() const { return housesLayer; }
    /// Left to right.
    const std::vector<vlHouseBlock*>& getHouses() const { return houses; }
    int getFloorsLeft() const { return floorsLeft; }
    vlSceneTime getShakeStartTime() const { return shakeStartTime; }
    eng::Vec2 getBottomBase() const { return bottomBase; }
    eng::Vec2 getTownBase() const { return townBase; }
    eng::Vec2 getStationBase() const { return stationBase; }

private:
    /// The houses that still have a floor, in order.
    std::vector<vlHouseBlock*> standingHouses() const;
    /// Floors standing over all three houses.
    int countStandingFloors() const;

    vlGameSceneBly& battle;
    eng::Sprite* sky = nullptr;  // child nodes of the battle, all of them
    eng::Sprite* bottom = nullptr;
    vlLightingBack* town = nullptr;
    std::vector<vlLightingBack*> clouds;
    eng::Sprite* station = nullptr;
    vlGameObject* housesLayer = nullptr;
    std::vector<vlHouseBlock*> houses;  // children of housesLayer
    int floorsLeft = 0;
    vlSceneTime shakeStartTime = kShakeNever;
    float bottomShakePhase = 0, townShakePhase = 0, stationShakePhase = 0, housesShakePhase = 0;
    eng::Vec2 bottomBase, townBase, stationBase;
};
