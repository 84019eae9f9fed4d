// vlGameSceneBly.cpp — the battle's set-up, life cycle, timing, event reactions, the
// searchlight and the frame step.
#include "battle/vlGameSceneBly.h"

#include <algorithm>  // clamp, max, min
#include <cmath>      // acos, cos, fmod, log, sin
#include <cstdlib>    // lrand48

#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBattleMath.h"
#include "battle/vlBattleScreens.h"
#include "battle/vlBonus.h"
#include "battle/vlBonusEffects.h"
#include "battle/vlBonusParachute.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "battle/vlGun.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlSavedLevels.h"
#include "battle/vlScreenScale.h"
#include "eng/Audio.h"
#include "eng/ParticleSystem.h"
#include "eng/Ref.h"
#include "eng/Log.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"
#include "framework/vlLightingBack.h"
#include "framework/vlShaderHelpers.h"
#include "services/vlKnownCast.h"
#include "services/vlSaves.h"
#include "services/vlUtils.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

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

constexpr float kGroundScale = 1.05f;   // × k: ground strip and station
constexpr float kTownScale = 2.05f;     // not × k: the picture itself is at k already
constexpr float kTownOnGround = 0.9f;   // × the ground strip's height
constexpr float kCloudScale = 2.0f;     // not × k either
constexpr float kCloudOverlap = 0.55f;  // × the height of the cloud behind
constexpr float kHeadOnStation = 0.6f;  // × the station's height
const eng::Vec2 kOnGround(0.5f, 0);     // standing on the bottom edge
const eng::Vec2 kRayAnchor(0.5f, -0.3f);
const eng::Vec2 kProjectorAnchor(0.5f, 0.01f);
constexpr float kBonusPlaceY = 0.95f;  // × H, at the top centre
constexpr float kShakeNever = -15;     // the last crash, long before the battle began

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
// With fewer flashes asked for, the flak's flash and light and a crash's glow and shake are
// this much of their full strength.
constexpr float kSoftFlash = 0.3f;
constexpr float kSoftShake = 0.25f;
eng::Color4F softened(eng::Color4F light) {
    if (!vlSaves::getFewerFlashes()) return light;
    return eng::Color4F(light.r * kSoftFlash, light.g * kSoftFlash, light.b * kSoftFlash, light.a);
}
// A crash lights the ground under it.
const eng::Color4F kCrashLight(200 / 255.0f, 165 / 255.0f, 123 / 255.0f, 1);
constexpr float kCrashGlowOnGround = 0.8f;  // × the ground strip's height
// The ground moves for two seconds after a crash, at these rates (radians per second).
constexpr float kShakeWindow = 2;
constexpr float kShakeRateX = 25.25f, kShakeRateY = 36.45f;
// Tracers every 0.8 to 1.1 s.
constexpr float kTracersEvery = 0.8f, kTracersSpread = 0.3f;
// Bombers below this many in the sky come when due; otherwise once, this much later.
constexpr int kBomberCap = 2;
constexpr float kSpawnDeferral = 2;
constexpr float kDemoEasing = 0.1f;
// 2^14 turns: past the clock's float grid, so the phase is the clock itself wherever it is a float.
constexpr double kDemoPhaseWrap = 2 * 3.141592653589793 * 16384;

// A plain game object to hang the houses on, so they can be shaken together.
class HousesLayer : public vlGameObject {
public:
    static HousesLayer* create() {
        return eng::initAndAutorelease(new HousesLayer(),
                                       [](HousesLayer* layer) { return layer->init(nullptr); });
    }
    // The houses in it meet the bombs; the layer itself meets nothing.
    bool reactsToContactWith(vlGameObject*) const override { return false; }
};

// Each house's size for house level `level` (as vlHouseBlock::create takes it): every third
// level adds one to all three, the levels between add one to the middle, then the left too.
int houseSize(int level, int index) {
    const int base = level / 3 + 3;
    const int r = level % 3;
    const bool extra = (r == 1 && index == 1) || (r == 2 && index <= 1);
    return base + (extra ? 1 : 0);
}
constexpr float kHouseStep = 0.29f;     // × W between the houses
constexpr float kFirstHouse = 0.21f;    // × W
constexpr float kHouseGround = 0.625f;  // × the ground strip's height

// The six guns around the station: offset by its width and height, scale, and the gun level
// from which each is installed.
struct GunPlace {
    float x, y;  // × the station's width and height
    float scale;
    int fromLevel;
};
constexpr GunPlace kGunPlaces[] = {
    {-0.44f, 0.35f, 1.0f, 0}, {-0.31f, 0.51f, 0.8f, 1}, {-0.20f, 0.60f, 0.6f, 3},
    {0.19f, 0.50f, 0.6f, 4},  {0.29f, 0.45f, 0.8f, 2},  {0.415f, 0.33f, 1.0f, 0},
};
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

    buildBackdrop();
    buildSearchlight();

    activeBonus = nullptr;
    for (vlEventType type : kEvents) listenEventType(type, 0);

    housesLayer = HousesLayer::create();
    addGameObject(housesLayer, kZHouses);

    const eng::Size win = battleWinSize();
    circleScale = 1;
    shakeStartTime = kShakeNever;
    aimPoint = eng::Vec2(win.width / 2, win.height / 2);
    updateRay(aimPoint);  // straight up

    prepareToGame();
    buildGuns();
    tutorial = nullptr;
    return true;
}

void vlGameSceneBly::buildBackdrop() {
    const eng::Size win = battleWinSize();
    const float k = designScale();
    const float midX = win.width / 2;

    sky = eng::Sprite::create("sky.png");
    sky->setPosition(eng::Vec2(midX, win.height / 2));
    const eng::Size skySize = sky->getContentSize();
    // Stretched to fill the window whatever its shape.
    if (skySize.width > 0 && skySize.height > 0)
        sky->setScale(win.width / skySize.width, win.height / skySize.height);
    addChild(sky, kZSky);

    bottom = addPicture("bottom.png", kOnGround, eng::Vec2(midX, 0), k * kGroundScale, kZBottom);
    bottomBase = bottom->getPosition();

    town = vlLightingBack::create("town.png");
    town->setAnchorPoint(eng::Vec2(0.5f, 0));
    town->setScale(kTownScale);
    town->setPosition(eng::Vec2(midX, kTownOnGround * bottom->getBoundingBox().size.height));
    addGameObject(town, kZTown);
    townBase = town->getPosition();

    // Hung from the top edge, each one overlapping the one behind it.
    struct Cloud {
        const char* file;
        int z;
    };
    const Cloud layers[] = {
        {"cloud03.png", kZCloud03}, {"cloud02.png", kZCloud02}, {"cloud01.png", kZCloud01}};
    float y = win.height;
    clouds.clear();
    for (const Cloud& layer : layers) {
        if (!clouds.empty()) y -= kCloudOverlap * clouds.back()->getBoundingBox().size.height;
        vlLightingBack* cloud = vlLightingBack::create(layer.file);
        cloud->setAnchorPoint(eng::Vec2(0.5f, 1));
        cloud->setScale(kCloudScale);
        cloud->setAutoLight();
        cloud->setPosition(eng::Vec2(midX, y));
        addGameObject(cloud, layer.z);
        clouds.push_back(cloud);
    }
}

void vlGameSceneBly::buildSearchlight() {
    const eng::Size win = battleWinSize();
    const float k = designScale();
    const float midX = win.width / 2;

    station = addPicture("station.png", kOnGround, eng::Vec2(midX, 0), k * kGroundScale, kZStation);
    stationBase = station->getPosition();
    const eng::Vec2 head(midX, kHeadOnStation * station->getBoundingBox().size.height);

    ray = addPicture("ray.png", kRayAnchor, head, k, kZSearchlight);
    projector = addPicture("projector.png", kProjectorAnchor, head, k, kZSearchlight);
    circle =
        addPicture("circle.png", eng::Vec2(0.5f, 0.5f), eng::Vec2(midX, win.height / 2), k, kZSearchlight);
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

void vlGameSceneBly::buildGuns() {
    const eng::Vec2 at = station->getPosition();
    const eng::Size size = station->getBoundingBox().size;
    guns.clear();
    for (const GunPlace& place : kGunPlaces) {
        vlGun* gun = vlGun::create();
        addGameObject(gun, kZGuns);
        gunLevel = vlSavedLevels::getGunLevel();
        gun->setPosition(eng::Vec2(at.x + place.x * size.width, at.y + place.y * size.height));
        gun->setScale(place.scale);
        if (gunLevel >= place.fromLevel) gun->setActive();
        guns.push_back(gun);
    }
}

void vlGameSceneBly::activateGuns() {
    for (size_t i = 0; i < guns.size(); ++i) {
        if (gunLevel >= kGunPlaces[i].fromLevel) guns[i]->setActive();  // installed ones stay
    }
}

void vlGameSceneBly::prepareToGame() {
    // The old houses leave at the end of the next step.
    for (vlHouseBlock* house : houses) house->destroy();
    houses.clear();
    const int level = vlSavedLevels::getHouseLevel();
    const eng::Size win = battleWinSize();
    const float y = kHouseGround * bottom->getBoundingBox().size.height;
    for (int i = 0; i < 3; ++i) {
        vlHouseBlock* house = vlHouseBlock::create(i, houseSize(level, i));
        addGameObjectToObj(house, housesLayer, i == 1 ? kZMiddleHouse : kZSideHouse);
        houses.push_back(house);
        house->setPosition(eng::Vec2(win.width * (kFirstHouse + kHouseStep * static_cast<float>(i)), y));
    }
    // n floors in the middle and n - 1 at the sides: 2, 3, 2 at level 0 and one more per level.
    floorsLeft = level + 7;
}

int vlGameSceneBly::countStandingFloors() const {
    int floors = 0;
    for (const vlHouseBlock* house : houses) floors += house->getFloorsCount();
    return floors;
}

void vlGameSceneBly::addStageToSmollHouse() {
    vlHouseBlock* smallest = nullptr;
    float lowest = 10;
    for (vlHouseBlock* house : houses) {
        const float share = static_cast<float>(house->getFloorsCount()) / house->getMaxFloors();
        if (share < lowest) {
            lowest = share;
            smallest = house;
        }
    }
    if (smallest && smallest->addFlor()) ++floorsLeft;
}

float vlGameSceneBly::getMaxHelthHouse() {
    const long r = lrand48() % 100;
    vlHouseBlock* taken = nullptr;
    if (r > 40) {
        int most = 0;  // a house with no floor is never taken; ties keep the first
        for (vlHouseBlock* house : houses) {
            if (house->getFloorsCount() > most) {
                most = house->getFloorsCount();
                taken = house;
            }
        }
    } else {
        const std::vector<vlHouseBlock*> standing = standingHouses();
        if (!standing.empty()) taken = standing[static_cast<size_t>(lrand48()) % standing.size()];
    }
    if (taken) return taken->getPositionX();  // in the houses layer, at the origin unless shaking
    return battleWinSize().width * (0.1f + static_cast<float>(lrand48() % 100) * 0.8f / 100);
}

eng::Vec2 vlGameSceneBly::getLiveHouseTopPos() {
    const std::vector<vlHouseBlock*> standing = standingHouses();
    if (standing.empty()) return eng::Vec2();
    return standing[static_cast<size_t>(lrand48()) % standing.size()]->getTopPos();
}

std::vector<vlHouseBlock*> vlGameSceneBly::standingHouses() const {
    std::vector<vlHouseBlock*> standing;
    for (vlHouseBlock* house : houses) {
        if (house->getFloorsCount() > 0) standing.push_back(house);
    }
    return standing;
}

// --- life cycle -------------------------------------------------------------------------

void vlGameSceneBly::start() {
    demoFighter = nullptr;  // a fighter still in the air is fought like any other
    running = true;
    score = 0;
    scheduleSpawns();
    // A HUD still up (start without a reset) would otherwise stay on screen for good.
    if (gameView && viewController) viewController->pullView(gameView);
    gameView = nullptr;
    vlView* hud = vlBattleScreens::current().createHud(this);
    if (pushOnController(hud)) gameView = hud;
    gunLevel = vlSavedLevels::getGunLevel();
}

void vlGameSceneBly::showTutorial() {
    if (vlSaves::getCountSession() > 9) return;
    vlView* overlay = vlBattleScreens::current().createTutorial();
    // Only an overlay on screen can be dismissed: one that was not shown must not hold the
    // battle back from spawning.
    if (pushOnController(overlay)) tutorial = overlay;
}

void vlGameSceneBly::reset() {
    const bool wasRunning = running;
    running = false;
    vlEventManager::instance()->sendEvent(EventBattleReset);

    // The objects added this frame (a bomb just dropped) are as much in the battle as the
    // others. The reset may run inside the scene's step: skip the holes of deleted objects.
    std::vector<vlGameObject*> all = objects;
    all.insert(all.end(), pendingObjects.begin(), pendingObjects.end());
    for (vlGameObject* object : all) {
        if (!object || object->getType() != vlFlying::kTypeTag) continue;
        auto* flying = vlKnownCast<vlFlying>::from(object);
        if (!flying) continue;
        if (flying->getFlyingType() == FlyingBullet) {
            if (auto* bomb = dynamic_cast<vlBullet*>(flying)) bomb->destroyBullet();
        }
        flying->setDamageable(false);
    }

    // The points of a battle are saved once, by the reset that ends it.
    if (wasRunning) vlSaves::addScore(score);

    // Forgotten once pulled: the controller destroys the HUD, a later reset must not reach it.
    if (gameView && viewController) viewController->pullView(gameView);
    gameView = nullptr;
    // The tutorial belongs to the battle that showed it (a battle left from the pause dialog
    // before the overlay was touched): left up, it would hold the next battle back unseen.
    if (tutorial && viewController) {
        // Taken away under what comes next (the menu, a new HUD), which is not shown again for it.
        tutorial->dontShowBelowOnRemove = true;
        viewController->pullView(tutorial);
    }
    tutorial = nullptr;

    endBonus(true);
    prepareToGame();
}

void vlGameSceneBly::lose() {
    // Only a battle can be lost, and only once: the reset below ends it.
    if (!running) return;
    vlBattleScreens& screens = vlBattleScreens::current();
    // The points and the record the results screen saves are one transaction: killed in
    // between, the game must not keep the points and lose the record.
    vlSaves::saveTogether([&] {
        reset();
        pushOnController(screens.createResultMenu(score));
    });
    screens.logEvent("GamePlay", "GameEnd", "score" + toString(score), score);
}

void vlGameSceneBly::endForQuit() {
    if (!running) return;
    // The battle ends as the pause dialog's menu ends it: its points are saved, once.
    reset();
    eng::log("vlGameSceneBly: the game was closed during a battle; its score of %d was credited", score);
}

void vlGameSceneBly::creditPoints(int points) {
    score += points;
    if (gameView) vlBattleScreens::current().setHudScore(gameView, score);
}

bool vlGameSceneBly::pushOnController(vlView* view) {
    if (!view || !viewController) return false;
    viewController->pushView(view);
    return true;
}

// --- timing and spawning ------------------------------------------------------------------

int vlGameSceneBly::pace() const {
    // The score keeps its value after a battle for the result screen; the demonstration
    // under that screen runs at the speed of a battle that has scored nothing.
    return running ? score : 0;
}

float vlGameSceneBly::getTimeCoef() const {
    // Asked for every flying object in every frame: the logarithm only when the score moved.
    const int s = pace();
    if (s != timeCoefScore) {
        timeCoef = 1 + std::min(0.6f * std::log(1 + static_cast<float>(s) / 100), 1.0f);
        timeCoefScore = s;
    }
    return timeCoef;
}

float vlGameSceneBly::getGameSpeed() const {
    // In floating point: the speed grows with every point, not once per thousand.
    float v = 1 + static_cast<float>(pace()) / 1000;
    if (isBonusActive(BonusTime)) v = kSlowMotionSpeed;
    return v * getTimeCoef();
}

float vlGameSceneBly::getRndTimeForType(FlyingType type) const {
    const float c = static_cast<float>(lrand48() % 100) / 100;
    const float s = static_cast<float>(score);
    float t;
    switch (type) {
        case FlyingBigBomber:
            t = (6 + 4 * c) * (3 - std::log(1 + 0.01f * s) + 0.4f * std::sin(0.3f * s));
            break;
        case FlyingBomber:
            t = (4 + 2 * c) * (3 - std::log(1 + 0.006f * s) + 0.4f * std::sin(0.3f * s + 1.57f));
            break;
        case FlyingDivingBomber:
            t = (3 + 4 * c) * (3 - std::log(1 + 0.003f * s) + 0.3f * std::sin(0.35f * s));
            break;
        case FlyingFighter:
            t = (0.3f + 0.5f * c) * (3 - std::log(1 + 0.003f * s) + 0.6f * std::sin(0.4f * s));
            break;
        case FlyingBonusParachute:
            t = (35 - 4 * static_cast<float>(vlSavedLevels::getSupportLevel()) + 5 * c) *
                (1 - std::log(1 + 0.0004f * s));
            break;
        default:
            return kOtherInterval;
    }
    return std::max(t, kIntervalBounds[type]);
}

void vlGameSceneBly::scheduleSpawns() {
    battleStartTime = lastParachuteTime = gameTime;
    parachuteInterval = getRndTimeForType(FlyingBonusParachute);
    airplaneTimes.clear();
    for (FlyingType type : {FlyingBigBomber, FlyingBomber, FlyingDivingBomber, FlyingFighter}) {
        vlAirplaneTimeApear entry;
        entry.lastTime = sceneMomentAfter(gameTime, getRndTimeForType(type) / 3);
        entry.interval = getRndTimeForType(type);  // a draw of its own
        entry.type = type;
        entry.deferred = false;
        airplaneTimes.push_back(entry);
    }
}

vlGameObject* vlGameSceneBly::addAirplane(FlyingType type) {
    vlAirplane* plane = vlAirplane::create(type);
    if (!plane) return nullptr;
    addGameObject(plane, kZAircraft);
    if (type == FlyingDivingBomber) plane->setPosition(eng::Vec2(getMaxHelthHouse(), plane->getPositionY()));
    return plane;
}

// --- the bonus in effect ------------------------------------------------------------------

bool vlGameSceneBly::isBonusActive(vlBonusType kind) const {
    return activeBonus && activeBonus->getBonusType() == kind;
}

vlBonus* vlGameSceneBly::addBonus(vlBonusType kind, eng::Vec2 from) {
    vlBonus* bonus = vlBonus::create(kind);
    if (!bonus) return nullptr;
    addGameObject(bonus, kZBonus);
    const eng::Size win = battleWinSize();
    bonus->moveFromTo(from, eng::Vec2(win.width / 2, win.height * kBonusPlaceY));  // once in the scene
    activeBonus = bonus;
    return bonus;
}

void vlGameSceneBly::setCircleScale(float scale) {
    circleScale = scale;
    updateRay(aimPoint);
}

// --- the searchlight ----------------------------------------------------------------------

float vlGameSceneBly::layBeam(float a, float length) {
    const float h = battleWinSize().height;
    const float degrees = a * kDegreesPerRadian - 90;  // as aimDegrees() turns a picture
    projector->setRotation(degrees);
    ray->setRotation(degrees);
    const float shortest = kShortestBeam * h, longest = kLongestBeam * h;
    const float l = std::clamp(length, shortest, longest);
    const float pictureHeight = ray->getContentSize().height;
    if (pictureHeight > 0) ray->setScaleY(kBeamPictureShare * l / pictureHeight);
    // The circle and the beam's width grow by half from the shortest beam to the longest.
    const float f = designScale() * circleScale * (1 + 0.5f * (l - shortest) / (0.65f * h));
    circle->setScale(f);
    ray->setScaleX(f);
    return l;
}

void vlGameSceneBly::updateRay(eng::Vec2 p) {
    const eng::Vec2 head = projector->getPosition();
    const float a = aimRadians(head, aimPoint);
    const float reach = (circle->getPosition() - head).length() + kDragGain * (p.y - aimPoint.y);
    const float l = layBeam(a, reach);
    // Along the beam, always above the head.
    circle->setPosition(eng::Vec2(head.x - l * std::cos(a), head.y + l * std::sin(a)));
}

void vlGameSceneBly::updateRay() { updateRay(aimPoint); }

void vlGameSceneBly::rayLookTo(eng::Vec2 p) {
    circle->setPosition(p);
    const eng::Vec2 head = projector->getPosition();
    layBeam(aimRadians(head, p), (head - p).length());
}

void vlGameSceneBly::aimDirectly(eng::Vec2 p) {
    const eng::Vec2 head = projector->getPosition();
    const float a = aimRadians(head, p);
    const float l = layBeam(a, (head - p).length());
    // As a drag places it: along the beam, within its lengths, always above the head.
    circle->setPosition(eng::Vec2(head.x - l * std::cos(a), head.y + l * std::sin(a)));
}

bool vlGameSceneBly::touchBegan(const eng::Vec2& point, int) {
    aimPoint = point;
    if (vlSaves::getDirectAim())
        aimDirectly(point);
    else
        updateRay(point);
    return true;
}

void vlGameSceneBly::touchMoved(const eng::Vec2& point, int) {
    if (vlSaves::getDirectAim())
        aimDirectly(point);
    else
        updateRay(point);
    aimPoint = point;
}

void vlGameSceneBly::touchEnded(const eng::Vec2&, int) {}

void vlGameSceneBly::touchCancelled(const eng::Vec2&, int) {}

// --- frame and events -------------------------------------------------------------------

void vlGameSceneBly::update(float dt) {
    vlGameScene::update(dt * getGameSpeed());
    fire(dt);
    shakeGround();
    showTracers();
    if (running && !tutorial) {
        spawnAircraft();
        releaseCrate();
    } else {
        playDemonstration();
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
    switch (event->type) {
        case EventFloorLost:
            // Floors count only while a battle runs; the last one loses it, once.
            if (running && floorsLeft > 0 && --floorsLeft == 0) lose();
            break;
        case EventBonusDropped:
            if (auto* drop = dynamic_cast<vlEventBonusDropped*>(event))
                takeBonus(drop->bonus, eng::Vec2(drop->x, drop->y));
            break;
        case EventBonusEnded:
            endBonus(false);  // the icon removes itself
            break;
        case EventEnemyDown:
            if (auto* crash = dynamic_cast<vlEventEnemyDown*>(event))
                showCrash(eng::Vec2(crash->x, crash->y));
            break;
        case EventGunUpgraded:
            gunLevel = vlSavedLevels::getGunLevel();
            activateGuns();
            break;
        case EventHouseUpgraded: {
            const int level = vlSavedLevels::getHouseLevel();
            for (size_t i = 0; i < houses.size(); ++i)
                houses[i]->changeHeight(houseSize(level, static_cast<int>(i)));
            // What stands now: L + 7 for whole houses, and no more for houses that lost floors
            // (they only get taller), so the last floor still ends the battle.
            floorsLeft = countStandingFloors();
            break;
        }
        case EventAppActive:
            reloadColorTone();
            break;
        case EventTutorialClosed:
            tutorial = nullptr;
            demoFighter = nullptr;  // as at every battle start
            scheduleSpawns();
            break;
        default:
            break;
    }
    return false;
}

// --- the frame step -----------------------------------------------------------------------

void vlGameSceneBly::fire(float dt) {
    const vlCircle light{circle->getPosition(), circle->getBoundingBox().size.width / 2};
    // Nothing here removes objects, but a handler of the events sent may delete one: walk
    // by index and skip the holes. Clouds made here wait in pendingObjects.
    ++walking;
    for (size_t i = 0; i < objects.size(); ++i) {
        vlGameObject* object = objects[i];
        if (!object || object->getType() != vlFlying::kTypeTag) continue;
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
        for (vlGun* gun : guns) gun->setPointToView(circle->getPosition());
        // The killing hit is the last that returns true, so each kill is credited once.
        if (flying->getHealth() <= 0 && running && !tutorial) creditPoints(flying->getScore());
    }
    endWalk();
}

void vlGameSceneBly::showFlak(vlFlying* target) {
    const eng::Vec2 at = target->getPosition();
    const eng::Size area = target->getBoundingBox().size;
    if (secondsSince(lastFlashTime) > flashInterval) {
        lastFlashTime = gameTime;
        flashInterval = kFlashEvery + static_cast<float>(lrand48() % 100) * kFlashSpread / 100;
        vlBangCloud* flash = vlBangCloud::create(at, area, false);
        target->randPosUnderAttack();
        addGameObject(flash, kZFlakFlash);
        if (vlSaves::getFewerFlashes() && flash->getSprite())
            flash->getSprite()->setOpacity(static_cast<uint8_t>(255 * kSoftFlash));
        vlEventManager::instance()->sendEvent(
            new vlEventLightFlash(flash->getPosition(), softened(kFlakLight), eng::Vec2(0.0002f, 0.8f)));
        const std::string boom = "air_boom_0" + toString(static_cast<int>(1 + lrand48() % 3)) + ".mp3";
        eng::Audio::instance().playEffect(boom, false, 1, 0, 1);
    }
    if (secondsSince(lastSmokeTime) > smokeInterval) {
        lastSmokeTime = gameTime;
        smokeInterval = kSmokeEvery + static_cast<float>(lrand48() % 100) * kSmokeSpread / 100;
        addGameObject(vlBangCloud::create(at, area, true), kZFlakSmoke);
    }
}

void vlGameSceneBly::showCrash(eng::Vec2 at) {
    shakeStartTime = gameTime;
    for (float* phase : {&bottomShakePhase, &housesShakePhase, &stationShakePhase, &townShakePhase})
        *phase = static_cast<float>(lrand48() % 1000) / 100 - 5;
    const eng::Vec2 glow(at.x, at.y + kCrashGlowOnGround * bottom->getBoundingBox().size.height);
    vlEventManager::instance()->sendEvent(
        new vlEventLightFlash(glow, softened(kCrashLight), eng::Vec2(0.0002f, 2.6f)));
}

void vlGameSceneBly::shakeGround() {
    const float e = secondsSince(shakeStartTime);
    // After the window the nodes stay where the last shaking frame put them.
    if (e >= kShakeWindow) return;
    const float a = 1 - e;  // 1 down to −1 over the window
    const float unit = battleWinSize().height / 2048 * (vlSaves::getFewerFlashes() ? kSoftShake : 1.0f);
    struct Shaken {
        eng::Node* node;
        float factor;
        float phase;
        eng::Vec2 base;
    };
    const Shaken shaken[] = {
        {town, 3, townShakePhase, townBase},
        {bottom, 5, bottomShakePhase, bottomBase},
        {housesLayer, 7, housesShakePhase, eng::Vec2()},
        {station, 8, stationShakePhase, stationBase},
    };
    for (const Shaken& s : shaken) {
        const float amplitude = a * unit * s.factor;
        s.node->setPosition(s.base + eng::Vec2(amplitude * std::sin(e * (s.phase + kShakeRateX)),
                                               amplitude * std::cos(e * (s.phase + kShakeRateY))));
    }
}

void vlGameSceneBly::showTracers() {
    if (secondsSince(lastTracerTime) <= tracerInterval) return;
    lastTracerTime = gameTime;
    tracerInterval = kTracersEvery + static_cast<float>(lrand48() % 100) * kTracersSpread / 100;
    eng::ParticleSystem* tracers = eng::ParticleSystem::create("tracers.plist");
    if (!tracers) return;
    const eng::Size win = battleWinSize();
    const float x = win.width * (0.1f + static_cast<float>(lrand48() % 100) * 0.8f / 100);
    tracers->setPosition(eng::Vec2(x, 0));
    tracers->setRotation(static_cast<float>(lrand48() % 40) - 20);
    tracers->setAutoRemoveOnFinish(true);
    tracers->setScale(2 * designScale());
    tracers->setScaleY(1.5f * tracers->getScaleY());  // taller than wide
    addChild(tracers, kZTracers);
}

void vlGameSceneBly::spawnAircraft() {
    for (vlAirplaneTimeApear& entry : airplaneTimes) {
        if (secondsSince(entry.lastTime) <= entry.interval) continue;
        // Falling bombers and those added this frame count until they are gone.
        const int bombers = vlFlying::getCountObjByType(FlyingBigBomber) +
                            vlFlying::getCountObjByType(FlyingBomber) +
                            vlFlying::getCountObjByType(FlyingDivingBomber);
        if (entry.type == FlyingFighter || entry.deferred || bombers < kBomberCap) {
            addAirplane(entry.type);
            entry.lastTime = gameTime;
            entry.interval = getRndTimeForType(entry.type);
            entry.deferred = false;
        } else {
            // Put off once: it comes then whatever flies.
            entry.lastTime = sceneMomentAfter(entry.lastTime, kSpawnDeferral);
            entry.deferred = true;
        }
    }
}

void vlGameSceneBly::releaseCrate() {
    // The timer runs on during a bonus: an overdue crate comes the first frame after it.
    if (secondsSince(lastParachuteTime) <= parachuteInterval || activeBonus) return;
    addGameObject(vlBonusParachute::create(), kZCrate);
    lastParachuteTime = gameTime;
    parachuteInterval = getRndTimeForType(FlyingBonusParachute);
}

void vlGameSceneBly::playDemonstration() {
    // Only one fighter flies in the demonstration, so the one the light follows is alive
    // while any fighter is.
    if (vlFlying::getCountObjByType(FlyingFighter) == 0) {
        demoFighter = addAirplane(FlyingFighter);
        return;
    }
    const eng::Size win = battleWinSize();
    eng::Vec2 target(win.width / 2, win.height / 2);
    auto* fighter = vlKnownCast<vlFlying>::from(demoFighter);
    if (fighter && fighter->getHealth() > 0) {
        target = fighter->getPosition();
    } else {
        demoFighter = nullptr;
        // The phase wraps at a whole number of turns past the clock's float grid, so that it
        // stays a float with fine steps however long the session runs.
        const float phase = static_cast<float>(std::fmod(gameTime, kDemoPhaseWrap));
        target = eng::Vec2(win.width * (0.5f + 0.3f * std::sin(phase)),
                           win.height * (0.6f + 0.1f * std::sin(phase + 1.57f)));
    }
    // A tenth of the way each frame: the light eases after its target.
    rayLookTo(circle->getPosition() * (1 - kDemoEasing) + target * kDemoEasing);
}

void vlGameSceneBly::takeBonus(vlBonusType kind, eng::Vec2 from) {
    // A crate shot open just before a reset opens after it: no bonus outside a battle.
    if (!running) return;
    // A crate already falling when a bonus began can bring another: one at a time.
    endBonus(true);
    addBonus(kind, from);
    vlBonusEffects::apply(*this, kind);
}

void vlGameSceneBly::endBonus(bool removeIcon) {
    if (!activeBonus) return;
    vlBonusEffects::withdraw(*this, activeBonus->getBonusType());
    if (removeIcon) activeBonus->destroy();
    activeBonus = nullptr;
}
