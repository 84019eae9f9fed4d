// vlBattleGround.cpp — backdrop, station, houses and the ground's shake.
#include "battle/vlBattleGround.h"


#include "battle/vlGameSceneBly.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlSavedLevels.h"
#include "battle/vlScreenScale.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Trig.h"  // the same sine and cosine in every build
#include "framework/vlEventManager.h"
#include "framework/vlLightingBack.h"
#include "services/vlSaves.h"

namespace {
constexpr float kGroundScale = 1.05f;   // × k: ground strip and station
constexpr float kTownScale = 2.05f;     // not × k: the picture itself is at k already
constexpr float kTownOnGround = 0.9f;   // × the ground strip's height
constexpr float kCloudScale = 2.0f;     // not × k either
constexpr float kCloudOverlap = 0.55f;  // × the height of the cloud behind
constexpr float kHeadOnStation = 0.6f;  // × the station's height
const eng::Vec2 kOnGround(0.5f, 0);     // standing on the bottom edge

// A crash lights the ground under it.
const eng::Color4F kCrashLight(200 / 255.0f, 165 / 255.0f, 123 / 255.0f, 1);
constexpr float kCrashGlowOnGround = 0.8f;  // × the ground strip's height
// The ground moves for two seconds after a crash, at these rates (radians per second).
constexpr float kShakeWindow = 2;
constexpr float kShakeRateX = 25.25f, kShakeRateY = 36.45f;
// With fewer flashes asked for, the ground shakes this much of its full amount.
constexpr float kSoftShake = 0.25f;

// A plain game object to hang the houses on, so they can be shaken together.
class HousesLayer : public vlGameObject {
public:
    static HousesLayer* create() {
        return eng::initAndAutorelease(new HousesLayer(),
                                       [](HousesLayer* layer) { return layer->init(nullptr); });
    }
    // The houses in it meet the bombs; the layer itself meets nothing.
    ContactFilter contactFilter() const override { return kIgnoresContacts; }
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
}  // namespace

void vlBattleGround::buildBackdrop() {
    const eng::Size win = battleWinSize();
    const float k = designScale();
    const float midX = win.width / 2;

    sky = eng::Sprite::create("sky.png");
    sky->setPosition(eng::Vec2(midX, win.height / 2));
    const eng::Size skySize = sky->getContentSize();
    // Stretched to fill the window whatever its shape.
    if (skySize.width > 0 && skySize.height > 0)
        sky->setScale(win.width / skySize.width, win.height / skySize.height);
    battle.addChild(sky, vlGameSceneBly::kZSky);

    bottom = battle.addPicture("bottom.png", kOnGround, eng::Vec2(midX, 0), k * kGroundScale,
                               vlGameSceneBly::kZBottom);
    bottomBase = bottom->getPosition();

    town = vlLightingBack::create("town.png");
    town->setAnchorPoint(eng::Vec2(0.5f, 0));
    town->setScale(kTownScale);
    town->setPosition(eng::Vec2(midX, kTownOnGround * bottom->getBoundingBox().size.height));
    battle.addGameObject(town, vlGameSceneBly::kZTown);
    townBase = town->getPosition();

    // Hung from the top edge, each one overlapping the one behind it.
    struct Cloud {
        const char* file;
        int z;
    };
    const Cloud layers[] = {{"cloud03.png", vlGameSceneBly::kZCloud03},
                            {"cloud02.png", vlGameSceneBly::kZCloud02},
                            {"cloud01.png", vlGameSceneBly::kZCloud01}};
    float y = win.height;
    clouds.clear();
    for (const Cloud& layer : layers) {
        if (!clouds.empty()) y -= kCloudOverlap * clouds.back()->getBoundingBox().size.height;
        vlLightingBack* cloud = vlLightingBack::create(layer.file);
        cloud->setAnchorPoint(eng::Vec2(0.5f, 1));
        cloud->setScale(kCloudScale);
        cloud->setAutoLight();
        cloud->setPosition(eng::Vec2(midX, y));
        battle.addGameObject(cloud, layer.z);
        clouds.push_back(cloud);
    }
}

eng::Vec2 vlBattleGround::buildStation() {
    const float midX = battleWinSize().width / 2;
    station = battle.addPicture("station.png", kOnGround, eng::Vec2(midX, 0), designScale() * kGroundScale,
                                vlGameSceneBly::kZStation);
    stationBase = station->getPosition();
    return eng::Vec2(midX, kHeadOnStation * station->getBoundingBox().size.height);
}

void vlBattleGround::buildHousesLayer() {
    housesLayer = HousesLayer::create();
    battle.addGameObject(housesLayer, vlGameSceneBly::kZHouses);
}

void vlBattleGround::prepareToGame() {
    // The old houses leave at the end of the next step.
    for (vlHouseBlock* house : houses) house->destroy();
    houses.clear();
    const int level = vlSavedLevels::getHouseLevel();
    const eng::Size win = battleWinSize();
    const float y = kHouseGround * bottom->getBoundingBox().size.height;
    for (int i = 0; i < 3; ++i) {
        vlHouseBlock* house = vlHouseBlock::create(i, houseSize(level, i));
        battle.addGameObjectToObj(house, housesLayer,
                                  i == 1 ? vlGameSceneBly::kZMiddleHouse : vlGameSceneBly::kZSideHouse);
        houses.push_back(house);
        house->setPosition(eng::Vec2(win.width * (kFirstHouse + kHouseStep * static_cast<float>(i)), y));
    }
    // n floors in the middle and n - 1 at the sides: 2, 3, 2 at level 0 and one more per level.
    floorsLeft = level + 7;
}

void vlBattleGround::changeHeights() {
    const int level = vlSavedLevels::getHouseLevel();
    for (size_t i = 0; i < houses.size(); ++i) houses[i]->changeHeight(houseSize(level, static_cast<int>(i)));
    // What stands now: L + 7 for whole houses, and no more for houses that lost floors (they
    // only get taller), so the last floor still ends the battle.
    floorsLeft = countStandingFloors();
}

bool vlBattleGround::loseFloor() { return floorsLeft > 0 && --floorsLeft == 0; }

int vlBattleGround::countStandingFloors() const {
    int floors = 0;
    for (const vlHouseBlock* house : houses) floors += house->getFloorsCount();
    return floors;
}

void vlBattleGround::addStageToSmollHouse() {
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

float vlBattleGround::getMaxHelthHouse() {
    const long r = eng::Random::next() % 100;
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
        if (!standing.empty()) taken = standing[static_cast<size_t>(eng::Random::next()) % standing.size()];
    }
    if (taken) return taken->getPositionX();  // in the houses layer, at the origin unless shaking
    return battleWinSize().width * (0.1f + static_cast<float>(eng::Random::next() % 100) * 0.8f / 100);
}

eng::Vec2 vlBattleGround::getLiveHouseTopPos() {
    const std::vector<vlHouseBlock*> standing = standingHouses();
    if (standing.empty()) return eng::Vec2();
    return standing[static_cast<size_t>(eng::Random::next()) % standing.size()]->getTopPos();
}

std::vector<vlHouseBlock*> vlBattleGround::standingHouses() const {
    std::vector<vlHouseBlock*> standing;
    for (vlHouseBlock* house : houses) {
        if (house->getFloorsCount() > 0) standing.push_back(house);
    }
    return standing;
}

void vlBattleGround::showCrash(eng::Vec2 at) {
    shakeStartTime = battle.getGameTime();
    for (float* phase : {&bottomShakePhase, &housesShakePhase, &stationShakePhase, &townShakePhase})
        *phase = static_cast<float>(eng::Random::next() % 1000) / 100 - 5;
    const eng::Vec2 glow(at.x, at.y + kCrashGlowOnGround * bottom->getBoundingBox().size.height);
    vlEventManager::instance()->sendEvent(
        new vlEventLightFlash(glow, vlGameSceneBly::softened(kCrashLight), eng::Vec2(0.0002f, 2.6f)));
}

void vlBattleGround::shakeGround() {
    const float e = battle.secondsSince(shakeStartTime);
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
        s.node->setPosition(s.base + eng::Vec2(amplitude * eng::sine(e * (s.phase + kShakeRateX)),
                                               amplitude * eng::cosine(e * (s.phase + kShakeRateY))));
    }
}
