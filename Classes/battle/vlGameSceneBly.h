// vlGameSceneBly.h — the battle: the one game scene that lives for the whole run.
//
// It is made once at launch and stays at the bottom of the view stack; while no battle runs
// it plays a demonstration under the main menu. It builds the night (sky, ground, lit town
// and clouds), the searchlight station with its beam, projector and circle, the six guns and
// the three houses; start() begins a battle (HUD, spawn schedule), reset() ends one (points
// saved, what flies made harmless, houses rebuilt) and lose() ends it with the result. The
// player aims the searchlight by touch. Each frame the circle burns what it covers, and
// aircraft and crates arrive on their timers; a crate shot open brings a bonus, whose
// effects vlBonusEffects applies. The screens it pushes and the analytics it reports to come
// through vlBattleScreens. Objects of the battle read it as their vlBattleState.
// Depends on framework (game scene, bus, backdrops, shaders), vlBattleState, vlBonus,
// vlBonusEffects, vlAirplaneTimeApear, vlBattleScreens, services/vlSaves.h.
#pragma once

#include <limits>
#include <vector>

#include "battle/FlyingType.h"
#include "battle/vlAirplaneTimeApear.h"
#include "battle/vlBattleState.h"
#include "battle/vlBonusType.h"
#include "eng/Types.h"
#include "framework/vlGameScene.h"

namespace eng {
class Sprite;
}
class vlBonus;
class vlFlying;
class vlGameObject;
class vlGun;
class vlHouseBlock;
class vlLightingBack;
class vlView;

/// The battle scene.
class vlGameSceneBly : public vlGameScene, public vlBattleState {
public:
    /// Drawing order of what the battle puts on screen, back to front.
    enum ZOrder : int {
        kZSky = 0,
        kZTown = 1,
        kZCloud01 = 1,
        kZCloud02 = 2,
        kZTracers = 2,
        kZCloud03 = 3,
        kZCrate = 9,
        kZBottom = 10,
        kZPileBack = 30,  ///< debris piles: 30 to 39, lower on the ground in front
        kZPileFront = 39,
        kZHouses = 40,
        kZStation = 50,
        kZSearchlight = 60,  ///< ray, projector, circle, in that order
        kZHouseSmoke = 80,
        kZHouseDebris = 81,
        kZGuns = 90,
        kZFlakSmoke = 90,
        kZAircraft = 100,
        kZFlakFlash = 110,
        kZBalloon = 110,
        kZBonus = 150,
    };
    /// Inside the houses layer: the middle house in front of the side ones.
    static constexpr int kZSideHouse = 0;
    static constexpr int kZMiddleHouse = 10;

    /// The searchlight circle's damage power (hit points per second at its centre).
    static constexpr float kRayPower = 150;
    /// The scene's speed while the slow-motion bonus is in effect.
    static constexpr float kSlowMotionSpeed = 0.4f;
    /// Shortest and longest beam, × H.
    static constexpr float kShortestBeam = 0.2f;
    static constexpr float kLongestBeam = 0.89f;
    /// The drawn beam picture is this share of the beam's length.
    static constexpr float kBeamPictureShare = 0.7f;
    /// The beam's length changes by this many times the finger's vertical movement.
    static constexpr float kDragGain = 2;
    /// The circle's size factor while the lens bonus is in effect.
    static constexpr float kLensScale = 1.3f;
    /// Shortest interval of each kind (seconds), by FlyingType 0 to 4.
    static constexpr float kIntervalBounds[] = {2.6f, 2.0f, 1.5f, 0.7f, 15.2f};
    /// Interval of any other kind.
    static constexpr float kOtherInterval = 5;

    /// The battle scene, set up, autoreleased.
    static vlGameSceneBly* create();
    ~vlGameSceneBly() override;

    using vlGameScene::init;
    /// Builds the whole scene for the window's size (always true).
    bool init() override;

    // --- life cycle ----------------------------------------------------------------
    /// Rebuilds the three houses for the saved house level; floorsLeft counts their floors.
    void prepareToGame();
    /// Begins a battle: score 0, spawn schedule, the HUD pushed.
    void start();
    /// Pushes the tutorial overlay for a player who has played at most 9 battles.
    void showTutorial();
    /// Ends the battle without a result screen: what flies is made harmless, the points are
    /// saved (once per battle), the HUD, the tutorial and the bonus go, the houses are
    /// rebuilt. The score keeps its value until the next start.
    void reset();
    /// Ends a running battle with its result: reset(), the main menu with the score pushed,
    /// analytics told. Outside a battle it does nothing.
    void lose();
    /// The game is closing: a running battle ends as reset() ends it, its points saved once
    /// (logged). Outside a battle it does nothing.
    void endForQuit();

    /// Credits `points` to the battle's score and shows it on the HUD (the frame step does
    /// this for each kill while a battle runs).
    void creditPoints(int points);

    // --- houses --------------------------------------------------------------------
    /// Gives one floor back to the house with the smallest share of its floors standing.
    void addStageToSmollHouse();
    /// An x to attack: usually the house with most floors, else a random standing house,
    /// else a random x between 0.1 W and 0.892 W.
    float getMaxHelthHouse();
    /// The top of a random standing house, or (0, 0) when none stands.
    eng::Vec2 getLiveHouseTopPos();

    // --- timing and spawning -------------------------------------------------------
    /// 1 + min(0.6 ln(1 + score / 100), 1): 1 at score 0, 2 from about 430 on; 1 while no
    /// battle runs (the demonstration).
    float getTimeCoef() const;
    /// The speed of the scene's clock: (1 + score / 1000) × getTimeCoef(), or
    /// 0.4 × getTimeCoef() while the slow-motion bonus is in effect; 1 while no battle runs.
    float getGameSpeed() const;
    /// Seconds until the next object of `type` is due, drawn afresh (at least the kind's bound).
    float getRndTimeForType(FlyingType type) const;
    /// Makes an aircraft of `type` (0 to 3) and adds it; a dive bomber starts above the
    /// house it attacks. The aircraft, or null when none could be made.
    vlGameObject* addAirplane(FlyingType type);

    // --- the bonus in effect -------------------------------------------------------
    /// Makes the icon of a released bonus, flying from `from` to the top centre, and keeps
    /// it as the bonus in effect (its effect is the caller's).
    vlBonus* addBonus(vlBonusType kind, eng::Vec2 from);
    /// Sets the size factor of circle and beam (1.0, or kLensScale) and re-aims in place.
    void setCircleScale(float scale);

    // --- the searchlight -----------------------------------------------------------
    /// Aims after a finger event at `p` (the previous aim point still in aimPoint): the beam
    /// turns toward the previous point and grows by twice the vertical movement.
    void updateRay(eng::Vec2 p);
    /// Re-applies direction and sizes without moving.
    void updateRay();
    /// Puts the circle on `p` and lays the beam toward it.
    void rayLookTo(eng::Vec2 p);

    /// Puts the circle where `p` is as far as the beam reaches: toward it, at its distance
    /// held within the beam's lengths, always above the head (the direct aim).
    void aimDirectly(eng::Vec2 p);

    /// Every finger aims: the beam turns toward it (the direct aim: the circle goes to it).
    /// Always taken.
    bool touchBegan(const eng::Vec2& point, int id) override;
    /// Dragging turns and stretches the beam (the direct aim: the circle follows the finger).
    void touchMoved(const eng::Vec2& point, int id) override;
    void touchEnded(const eng::Vec2& point, int id) override;
    void touchCancelled(const eng::Vec2& point, int id) override;

    // --- frame and events ----------------------------------------------------------
    /// The frame step: the scene's clock and objects advance at getGameSpeed(); then the
    /// circle burns what it covers (at the clock's coefficient, without the score's speed-up),
    /// flak shows and points are credited, the ground shakes after a crash, tracers rise, and
    /// either aircraft and crates arrive on their timers (a battle runs) or the demonstration
    /// plays.
    void update(float dt) override;
    /// Floors lost, bonus dropped and ended, aircraft down, upgrades bought, back in the
    /// foreground, tutorial closed. Never takes an event.
    bool handleEvent(vlEvent* event) override;

    // --- the battle as its objects see it ------------------------------------------
    int getGunLevel() const override { return gunLevel; }
    bool isBonusActive(vlBonusType kind) const override;
    bool isRunning() const override { return running; }
    bool isTutorialShown() const override { return tutorial != nullptr; }

    // --- read access ---------------------------------------------------------------
    eng::Sprite* getProjector() const { return projector; }
    eng::Sprite* getCircle() const { return circle; }
    eng::Sprite* getRay() const { return ray; }
    eng::Sprite* getBottom() const { return bottom; }
    eng::Sprite* getSky() const { return sky; }
    vlLightingBack* getTown() const { return town; }
    /// The three clouds, back (cloud03) to front (cloud01).
    const std::vector<vlLightingBack*>& getClouds() const { return clouds; }
    eng::Sprite* getStation() const { return station; }
    vlGameObject* getHousesLayer() const { return housesLayer; }
    vlBonus* getActiveBonus() const { return activeBonus; }
    vlView* getGameView() const { return gameView; }
    vlView* getTutorial() const { return tutorial; }
    int getScore() const { return score; }
    const std::vector<vlAirplaneTimeApear>& getAirplaneTimes() const { return airplaneTimes; }
    const std::vector<vlHouseBlock*>& getHouses() const { return houses; }
    const std::vector<vlGun*>& getGuns() const { return guns; }
    int getFloorsLeft() const { return floorsLeft; }
    vlSceneTime getBattleStartTime() const { return battleStartTime; }
    float getParachuteInterval() const { return parachuteInterval; }
    vlSceneTime getLastParachuteTime() const { return lastParachuteTime; }
    vlSceneTime getShakeStartTime() const { return shakeStartTime; }
    eng::Vec2 getAimPoint() const { return aimPoint; }
    eng::Vec2 getBottomBase() const { return bottomBase; }
    eng::Vec2 getTownBase() const { return townBase; }
    eng::Vec2 getStationBase() const { return stationBase; }
    vlGameObject* getDemoFighter() const { return demoFighter; }
    float getCircleScale() const { return circleScale; }

protected:
    vlGameSceneBly() = default;

private:
    /// The score the clock's speed follows: the battle's, or 0 while none runs.
    int pace() const;
    void buildBackdrop();
    /// A picture of `fileName` with `anchor` at `at`, scaled by `scale`, added at `z`.
    eng::Sprite* addPicture(const char* fileName, eng::Vec2 anchor, eng::Vec2 at, float scale, int z);
    void buildSearchlight();
    /// Makes, places and switches on the six guns.
    void buildGuns();
    /// Switches on the guns the gun level installs (installed ones stay).
    void activateGuns();
    /// Spawning (re)starts now: crate timer and one timer per aircraft kind.
    void scheduleSpawns();
    /// The "colorTone" program of the cache built again in place, or made and cached when
    /// the cache has none.
    void reloadColorTone();
    /// Turns projector and beam to `a` radians (0 to π) and sizes beam and circle for a beam
    /// `length` long (clamped); the clamped length.
    float layBeam(float a, float length);
    /// The houses that still have a floor, in order.
    std::vector<vlHouseBlock*> standingHouses() const;
    /// Floors standing over all three houses.
    int countStandingFloors() const;
    /// Pushes `view` on this scene's controller; false (nothing pushed) when either is missing.
    bool pushOnController(vlView* view);

    // The frame step after the scene's own, in its order.
    /// Burns every flying object under the circle (and, with the fighter bonus, everywhere);
    /// each hit shows flak, fires the guns and credits a kill.
    void fire(float dt);
    /// A flash and a smoke puff at `target`, each on its own timer shared by every object.
    void showFlak(vlFlying* target);
    /// Moves ground, town, houses and station for two seconds after a crash.
    void shakeGround();
    /// Now and then a burst of tracers from the ground.
    void showTracers();
    /// Aircraft that are due, the bombers held back while two of them fly.
    void spawnAircraft();
    /// A crate when its time has come and no bonus is in effect.
    void releaseCrate();
    /// The searchlight follows a fighter across the sky while no battle runs.
    void playDemonstration();
    /// The shake and the glow on the ground when an aircraft has crashed at `at`.
    void showCrash(eng::Vec2 at);
    /// A released bonus becomes the one in effect (ending the one before) and acts.
    void takeBonus(vlBonusType kind, eng::Vec2 from);
    /// Withdraws the effect of the bonus in effect and forgets it; `removeIcon` also takes its
    /// icon away (it is still counting down).
    void endBonus(bool removeIcon);

protected:
    // The battle's state, in the order it is described. The timers of flak, smoke and tracers
    // and the shake phases are the frame step's.
    eng::Sprite* projector = nullptr;  // child nodes, all of them
    eng::Sprite* circle = nullptr;
    eng::Sprite* ray = nullptr;
    eng::Sprite* bottom = nullptr;
    vlLightingBack* town = nullptr;
    eng::Sprite* station = nullptr;
    vlGameObject* housesLayer = nullptr;
    vlBonus* activeBonus = nullptr;  // a game object of this scene, or null
    vlView* gameView = nullptr;      // not owned: the controller's
    bool running = false;
    int score = 0;
    // getTimeCoef's last answer and the score it was for (none yet).
    mutable float timeCoef = 1;
    mutable int timeCoefScore = std::numeric_limits<int>::min();
    std::vector<vlAirplaneTimeApear> airplaneTimes;
    std::vector<vlHouseBlock*> houses;  // left to right; children of housesLayer
    std::vector<vlGun*> guns;           // in creation order
    int floorsLeft = 0;
    vlSceneTime battleStartTime = 0;
    eng::Vec2 aimPoint;
    vlSceneTime lastFlashTime = 0;
    float flashInterval = 0;
    vlSceneTime lastSmokeTime = 0;
    float smokeInterval = 0;
    vlSceneTime lastTracerTime = 0;
    float tracerInterval = 0;
    float parachuteInterval = 0;
    vlSceneTime lastParachuteTime = 0;
    vlSceneTime shakeStartTime = 0;
    float bottomShakePhase = 0, townShakePhase = 0, stationShakePhase = 0, housesShakePhase = 0;
    eng::Vec2 bottomBase, townBase, stationBase;
    vlGameObject* demoFighter = nullptr;
    float circleScale = 1;
    int gunLevel = 0;
    vlView* tutorial = nullptr;  // not owned: the controller's

    // Kept for tests and the frame step: the sky and the clouds (back to front) made here.
    eng::Sprite* sky = nullptr;
    std::vector<vlLightingBack*> clouds;
};
