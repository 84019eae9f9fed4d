// vlGameSceneBly.h — the battle: the one game scene that lives for the whole run.
//
// It is made once at launch and stays at the bottom of the view stack; while no battle runs
// it plays a demonstration under the main menu. Its methods are the battle's face to the rest
// of the game; each part of it lives in a class of its own, reached by name:
//   ground()         sky, ground, town, clouds, station, the three houses, the ground's shake
//   searchlight()    projector, beam and circle the player aims, and the six guns
//   spawnSchedule()  when aircraft and crates come
//   bonusSlot()      the one bonus in effect
//   flow()           start, tutorial, reset and loss, with the score
//   demonstration()  the light following a fighter under the main menu
// The scene itself builds them in order, hears the battle's events and runs the frame step:
// the circle burns what it covers, flak shows, tracers rise. Bonus effects are vlBonusEffects';
// the screens it pushes and the analytics it reports to come through vlBattleScreens. Objects
// of the battle read it as their vlBattleState.
// Depends on framework (game scene, bus, backdrops, shaders), the parts above, vlBattleState,
// vlBonus, vlBonusEffects, vlBattleScreens, services/vlSaves.h.
#pragma once

#include "battle/FlyingType.h"
#include "battle/vlBattleDemonstration.h"
#include "battle/vlBattleFlow.h"
#include "battle/vlBattleGround.h"
#include "battle/vlBattleHud.h"  // the HUD handed out by getGameView
#include "battle/vlBattleSearchlight.h"
#include "battle/vlBattleState.h"
#include "battle/vlBonusSlot.h"
#include "battle/vlBonusType.h"
#include "battle/vlSpawnSchedule.h"
#include "eng/Types.h"
#include "framework/vlGameScene.h"

namespace eng {
class Sprite;
}
class vlBonus;
class vlFlying;
class vlGameObject;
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
    int getGunLevel() const override { return searchlight_.getGunLevel(); }
    bool isBonusActive(vlBonusType kind) const override { return bonusSlot_.isActive(kind); }
    bool isRunning() const override { return flow_.isRunning(); }
    bool isTutorialShown() const override { return flow_.getTutorial() != nullptr; }

    // --- the parts, read-only (Classes/README.md) -------------------------------------
    /// Sky, ground, town, clouds, station and houses, and the ground's shake.
    const vlBattleGround& ground() const { return ground_; }
    /// Projector, beam and circle, and the guns.
    const vlBattleSearchlight& searchlight() const { return searchlight_; }
    /// When aircraft and crates come.
    const vlSpawnSchedule& spawnSchedule() const { return spawnSchedule_; }
    /// The bonus in effect.
    const vlBonusSlot& bonusSlot() const { return bonusSlot_; }
    /// Start, tutorial, reset and loss, with the score, the HUD and the tutorial overlay.
    const vlBattleFlow& flow() const { return flow_; }
    /// The demonstration under the main menu.
    const vlBattleDemonstration& demonstration() const { return demonstration_; }

    /// The battle's points so far (kept after a reset until the next start).
    int getScore() const { return flow_.getScore(); }
    /// The HUD of the battle in progress, or null.
    vlBattleHud* getGameView() const { return flow_.getGameView(); }

    /// A picture of `fileName` with `anchor` at `at`, scaled by `scale`, added at `z`.
    eng::Sprite* addPicture(const char* fileName, eng::Vec2 anchor, eng::Vec2 at, float scale, int z);
    /// `light` as bright as the player's flash setting allows.
    static eng::Color4F softened(eng::Color4F light);

protected:
    vlGameSceneBly() = default;

private:
    /// The "colorTone" program of the cache built again in place, or made and cached when
    /// the cache has none.
    void reloadColorTone();

    // The frame step after the scene's own, in its order.
    /// Burns every flying object under the circle (and, with the fighter bonus, everywhere);
    /// each hit shows flak, fires the guns and credits a kill.
    void fire(float dt);
    /// A flash and a smoke puff at `target`, each on its own timer shared by every object.
    void showFlak(vlFlying* target);
    /// Now and then a burst of tracers from the ground.
    void showTracers();

    vlBattleGround ground_{*this};
    vlBattleSearchlight searchlight_{*this};
    vlSpawnSchedule spawnSchedule_{*this};
    vlBonusSlot bonusSlot_{*this};
    vlBattleDemonstration demonstration_{*this};
    vlBattleFlow flow_{*this, ground_, searchlight_, spawnSchedule_, bonusSlot_, demonstration_};
    // The timers of flak, smoke and tracers.
    vlSceneTime lastFlashTime = 0;
    float flashInterval = 0;
    vlSceneTime lastSmokeTime = 0;
    float smokeInterval = 0;
    vlSceneTime lastTracerTime = 0;
    float tracerInterval = 0;
};
