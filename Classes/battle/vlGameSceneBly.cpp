// vlGameSceneBly.cpp — the battle's set-up, its event reactions and frame step, and the
// façade's delegation to its parts.
#include "battle/vlGameSceneBly.h"

#include <string>

#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBonusEffects.h"
#include "battle/vlFlying.h"
#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"
#include "framework/vlShaderHelpers.h"
#include "services/vlKnownCast.h"
#include "services/vlSaves.h"
#include "services/vlUtils.h"

namespace {
const char* const kColorTone = "colorTone";

// Loaded once at set-up, in this order, so the battle's first frames load nothing.
const char* const kSounds[] = {"air_boom_01.mp3",
                               "air_boom_02.mp3",
                               "air_boom_03.mp3",
                               "bigbomber_flight.mp3",
                               "bomb_flight_01.mp3",
                               "bomb_flight_02.mp3",
                               "bomber_crash.mp3",
                               "bomber_flight.mp3",
                               "bomber_whipped.mp3",
                               "diving_bomber_flight_01.mp3",
                               "diving_bomber_flight_02.mp3",
                               "fighter_crash.mp3",
                               "fighter_flight_01.mp3",
                               "fighter_flight_02.mp3",
                               "gun_shoot_01.mp3",
                               "gun_shoot_02.mp3",
                               "house_explosion_01.mp3",
                               "house_explosion_02.mp3",
                               "machine_gun_01.mp3",
                               "machine_gun_02.mp3"};
const char* const kTextures[] = {"big_bomber.png",
                                 "bomber.png",
                                 "diving_bomber01.png",
                                 "diving_bomber02.png",
                                 "fighter01.png",
                                 "fighter02.png",
                                 "bomb.png",
                                 "box.png",
                                 "b_bomb.png",
                                 "b_cannon.png",
                                 "b_fighter.png",
                                 "b_lens.png",
                                 "b_pluse.png",
                                 "b_shield.png",
                                 "b_target.png",
                                 "b_time.png",
                                 "pile01.png",
                                 "pile02.png",
                                 "pile03.png",
                                 "pile04.png",
                                 "pile05.png"};

// The battle's subscriptions, all at priority 0, in this order.
constexpr vlEventType kEvents[] = {EventFloorLost,     EventBonusDropped, EventBonusEnded,
                                   EventEnemyDown,     EventGunUpgraded,  EventSupportUpgraded,
                                   EventHouseUpgraded, EventAppActive,    EventTutorialClosed};

// The "colorTone" program of the cache (aircraft, bombs and crates take it from there),
// compiled when the first of them is made rather than with the battle.
void cacheColorTone() {
    eng::ProgramCache::instance().addProgramLoader(
        kColorTone, [](eng::ShaderProgram* tone) { return loadColorShader(tone, kColorTone); });
}

// Flak: a flash every 0.25 to 0.5 s and a smoke puff every 0.45 to 0.9 s at most.
constexpr float kFlashEvery = 0.25f, kFlashSpread = 0.25f;
constexpr float kSmokeEvery = 0.45f, kSmokeSpread = 0.45f;
const eng::Color4F kFlakLight(220 / 255.0f, 155 / 255.0f, 113 / 255.0f, 1);
// With fewer flashes asked for, the flak's flash and light and a crash's glow are this much
// of their full strength.
constexpr float kSoftFlash = 0.3f;
// Tracers every 0.8 to 1.1 s.
constexpr float kTracersEvery = 0.8f, kTracersSpread = 0.3f;
}  // namespace

vlGameSceneBly* vlGameSceneBly::create() { return eng::initAndAutorelease(new vlGameSceneBly()); }

vlGameSceneBly::~vlGameSceneBly() = default;

bool vlGameSceneBly::init() {
    if (!vlGameScene::init()) return false;

    cacheColorTone();

    eng::Audio& audio = eng::Audio::instance();
    audio.setEffectsVolume(vlSaves::effectsVolume());
    for (const char* sound : kSounds) audio.preloadEffect(sound);
    for (const char* texture : kTextures) eng::TextureCache::instance().addImage(texture);

    ground_.buildBackdrop();
    searchlight_.build(ground_.buildStation());
    for (vlEventType type : kEvents) listenEventType(type, 0);
    ground_.buildHousesLayer();
    ground_.prepareToGame();
    searchlight_.buildGuns(ground_.getStation());
    return true;
}

eng::Sprite* vlGameSceneBly::addPicture(const char* fileName, eng::Vec2 anchor, eng::Vec2 at, float scale,
                                        int z) {
    eng::Sprite* picture = eng::Sprite::create(fileName);
    picture->setAnchorPoint(anchor);
    picture->setPosition(at);
    picture->setScale(scale);
    addChild(picture, z);
    return picture;
}

eng::Color4F vlGameSceneBly::softened(eng::Color4F light) {
    if (!vlSaves::getFewerFlashes()) return light;
    return eng::Color4F(light.r * kSoftFlash, light.g * kSoftFlash, light.b * kSoftFlash, light.a);
}

// --- the façade ---------------------------------------------------------------------------

void vlGameSceneBly::prepareToGame() { ground_.prepareToGame(); }
void vlGameSceneBly::start() { flow_.start(); }
void vlGameSceneBly::showTutorial() { flow_.showTutorial(); }
void vlGameSceneBly::reset() { flow_.reset(); }
void vlGameSceneBly::lose() { flow_.lose(); }
void vlGameSceneBly::endForQuit() { flow_.endForQuit(); }
void vlGameSceneBly::creditPoints(int points) { flow_.creditPoints(points); }
void vlGameSceneBly::addStageToSmollHouse() { ground_.addStageToSmollHouse(); }
float vlGameSceneBly::getMaxHelthHouse() { return ground_.getMaxHelthHouse(); }
eng::Vec2 vlGameSceneBly::getLiveHouseTopPos() { return ground_.getLiveHouseTopPos(); }
float vlGameSceneBly::getTimeCoef() const { return flow_.getTimeCoef(); }
float vlGameSceneBly::getRndTimeForType(FlyingType type) const {
    return spawnSchedule_.getRndTimeForType(type);
}
vlBonus* vlGameSceneBly::addBonus(vlBonusType kind, eng::Vec2 from) { return bonusSlot_.add(kind, from); }
void vlGameSceneBly::setCircleScale(float scale) { searchlight_.setCircleScale(scale); }
void vlGameSceneBly::updateRay(eng::Vec2 p) { searchlight_.updateRay(p); }
void vlGameSceneBly::updateRay() { searchlight_.updateRay(searchlight_.getAimPoint()); }
void vlGameSceneBly::rayLookTo(eng::Vec2 p) { searchlight_.rayLookTo(p); }
void vlGameSceneBly::aimDirectly(eng::Vec2 p) { searchlight_.aimDirectly(p); }

float vlGameSceneBly::getGameSpeed() const {
    // In floating point: the speed grows with every point, not once per thousand.
    float v = 1 + static_cast<float>(flow_.pace()) / 1000;
    if (isBonusActive(BonusTime)) v = kSlowMotionSpeed;
    return v * getTimeCoef();
}

vlGameObject* vlGameSceneBly::addAirplane(FlyingType type) {
    vlAirplane* plane = vlAirplane::create(type);
    if (!plane) return nullptr;
    addGameObject(plane, kZAircraft);
    if (type == FlyingDivingBomber) plane->setPosition(eng::Vec2(getMaxHelthHouse(), plane->getPositionY()));
    return plane;
}

bool vlGameSceneBly::touchBegan(const eng::Vec2& point, int) {
    searchlight_.aimAt(point, true);
    return true;
}

void vlGameSceneBly::touchMoved(const eng::Vec2& point, int) { searchlight_.aimAt(point, false); }

void vlGameSceneBly::touchEnded(const eng::Vec2&, int) {}

void vlGameSceneBly::touchCancelled(const eng::Vec2&, int) {}

// --- frame and events -------------------------------------------------------------------

void vlGameSceneBly::update(float dt) {
    // The battle's clock runs at the game's speed (the score's pace, slow motion): it steps the
    // objects and times every timer. The light burns on the frame's own time with the clock's
    // coefficient only (fire), so slow motion does not weaken it. Particles and fades are the
    // engine's and keep real time, in slow motion as while the battle is paused.
    vlGameScene::update(dt * getGameSpeed());
    fire(dt);
    ground_.shakeGround();
    showTracers();
    if (isRunning() && !isTutorialShown()) {
        spawnSchedule_.spawnAircraft();
        spawnSchedule_.releaseCrate();
    } else {
        demonstration_.play();
    }
}

void vlGameSceneBly::reloadColorTone() {
    eng::ProgramCache& cache = eng::ProgramCache::instance();
    if (eng::ShaderProgram* tone = cache.findProgram(kColorTone)) {
        tone->reset();
        loadColorShader(tone, kColorTone);
        return;
    }
    // Nothing to rebuild (not made yet, or dropped): the objects made from now on still find it.
    cacheColorTone();
}

bool vlGameSceneBly::handleEvent(vlEvent* event) {
    if (!event) return false;
    switch (static_cast<int32_t>(event->type)) {  // the battle's kinds are values, not enumerators
        case EventFloorLost:
            // Floors count only while a battle runs; the last one loses it, once.
            if (isRunning() && ground_.loseFloor()) lose();
            break;
        case EventBonusDropped:
            if (auto* drop = dynamic_cast<vlEventBonusDropped*>(event))
                bonusSlot_.take(drop->bonus, eng::Vec2(drop->x, drop->y));
            break;
        case EventBonusEnded:
            bonusSlot_.end(false);  // the icon removes itself
            break;
        case EventEnemyDown:
            if (auto* crash = dynamic_cast<vlEventEnemyDown*>(event))
                ground_.showCrash(eng::Vec2(crash->x, crash->y));
            break;
        case EventGunUpgraded:
            searchlight_.upgradeGuns();
            break;
        case EventHouseUpgraded:
            ground_.changeHeights();
            break;
        case EventAppActive:
            reloadColorTone();
            break;
        case EventTutorialClosed:
            flow_.closeTutorial();
            break;
        default:
            break;
    }
    return false;
}

// --- the frame step -----------------------------------------------------------------------

void vlGameSceneBly::fire(float dt) {
    const vlCircle light = searchlight_.light();
    // Nothing here removes objects, but a handler of the events sent may delete one: walk
    // by index and skip the holes. Clouds made here wait in pendingObjects.
    ++walking;
    for (size_t i = 0; i < objects.size(); ++i) {
        vlGameObject* object = objects[i];
        if (!object || object->getTypeId() != vlFlying::typeId()) continue;
        auto* flying = vlKnownCast<vlFlying>::from(object);
        if (!flying) continue;
        eng::RefPtr<vlFlying> keep(flying);
        // The clock's coefficient, but not the score's speed-up nor slow motion.
        const float burn = dt * getTimeCoef();
        bool hit = flying->damage(light, kRayPower, burn);
        // The friendly fighters' fire adds to the light's: a kill by the light still counts.
        if (isBonusActive(BonusFighter))
            hit = flying->damage(vlBonusEffects::wholeSky(), vlBonusEffects::fighterPower(), burn) || hit;
        if (!hit) continue;
        showFlak(flying);
        vlEventManager::instance()->sendEvent(EventGunFired);
        searchlight_.pointGunsAtLight();
        // The killing hit is the last that returns true, so each kill is credited once.
        if (flying->getHealth() <= 0 && isRunning() && !isTutorialShown()) creditPoints(flying->getScore());
    }
    endWalk();
}

void vlGameSceneBly::showFlak(vlFlying* target) {
    const eng::Vec2 at = target->getPosition();
    const eng::Size area = target->getBoundingBox().size;
    if (secondsSince(lastFlashTime) > flashInterval) {
        lastFlashTime = gameTime;
        flashInterval = kFlashEvery + static_cast<float>(eng::Random::next() % 100) * kFlashSpread / 100;
        vlBangCloud* flash = vlBangCloud::create(at, area, false);
        target->randPosUnderAttack();
        addGameObject(flash, kZFlakFlash);
        if (vlSaves::getFewerFlashes() && flash->getSprite())
            flash->getSprite()->setOpacity(static_cast<uint8_t>(255 * kSoftFlash));
        vlEventManager::instance()->sendEvent(
            new vlEventLightFlash(flash->getPosition(), softened(kFlakLight), eng::Vec2(0.0002f, 0.8f)));
        const std::string boom =
            "air_boom_0" + toString(static_cast<int>(1 + eng::Random::next() % 3)) + ".mp3";
        eng::Audio::instance().playEffect(boom, false, 1, 0, 1);
    }
    if (secondsSince(lastSmokeTime) > smokeInterval) {
        lastSmokeTime = gameTime;
        smokeInterval = kSmokeEvery + static_cast<float>(eng::Random::next() % 100) * kSmokeSpread / 100;
        addGameObject(vlBangCloud::create(at, area, true), kZFlakSmoke);
    }
}

void vlGameSceneBly::showTracers() {
    if (secondsSince(lastTracerTime) <= tracerInterval) return;
    lastTracerTime = gameTime;
    tracerInterval = kTracersEvery + static_cast<float>(eng::Random::next() % 100) * kTracersSpread / 100;
    eng::ParticleSystem* tracers = eng::ParticleSystem::create("tracers.plist");
    if (!tracers) return;
    const eng::Size win = battleWinSize();
    const float x = win.width * (0.1f + static_cast<float>(eng::Random::next() % 100) * 0.8f / 100);
    tracers->setPosition(eng::Vec2(x, 0));
    tracers->setRotation(static_cast<float>(eng::Random::next() % 40) - 20);
    tracers->setAutoRemoveOnFinish(true);
    tracers->setScale(2 * designScale());
    tracers->setScaleY(1.5f * tracers->getScaleY());  // taller than wide
    addChild(tracers, kZTracers);
}
