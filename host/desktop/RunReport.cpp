// RunReport.cpp — battles followed through the bus and the battle's state, written as JSON.
#include "RunReport.h"

#include <cstdio>  // the report written
#include <limits>  // the earliest priority on the bus
#include <vector>

#include "Digest.h"
#include "GameLookup.h"
#include "SavedSettings.h"
#include "SceneState.h"
#include "battle/FlyingType.h"
#include "battle/vlAircraftKind.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBonusType.h"
#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "eng/FrameDriver.h"
#include "eng/KeyValueStore.h"
#include "eng/Node.h"
#include "eng/Random.h"
#include "eng/RegularFile.h"
#include "framework/vlEvent.h"
#include "screens/vlPrices.h"
#include "services/vlKnownCast.h"
#include "services/vlSaves.h"

namespace host {

namespace {

// Heard before the game's own receivers, and never taken.
constexpr int kFirst = std::numeric_limits<int>::min();
// The constructor registers for each of these and handleEvent() has a case for each, so a new one
// needs both. Events count floors and crates and close a battle; afterFrame() opens battles and
// finds kills, time and score by looking at the running scene.
constexpr vlEventType kHeard[] = {EventFloorLost, EventBonusDropped, EventBattleReset};

// Reads the saves as they are at the call, so a battle's own totals must be copied when it ends.
std::map<std::string, int> savedTotals() {
    return {{"Scores", vlSaves::getScores()},
            {"Record", vlSaves::getRecord()},
            {"HouseLevel", vlSaves::getHouseLevel()},
            {"GunLevel", vlSaves::getGunLevel()},
            {"SupportLevel", vlSaves::getSupportLevel()},
            {"CountSession", vlSaves::getCountSession()}};
}

// What the next level of each upgrade costs at the saved levels; a kind at its top is left out.
std::map<std::string, int> nextPrices() {
    // The cost is asked for the level after the saved one: at level n the price is that of n + 1.
    // The test against the top keeps a level beyond it from being asked for.
    std::map<std::string, int> prices;
    if (vlSaves::getHouseLevel() < kMaxHouseLevel)
        prices["house"] = getHouseCost(vlSaves::getHouseLevel() + 1);
    if (vlSaves::getGunLevel() < kMaxGunLevel) prices["gun"] = getGunCost(vlSaves::getGunLevel() + 1);
    if (vlSaves::getSupportLevel() < kMaxSupportLevel)
        prices["support"] = getSupportCost(vlSaves::getSupportLevel() + 1);
    return prices;
}

// JSON of a map of names to counts, names in order.
std::string counts(const std::map<std::string, int>& m) {
    // A length above 1 means a pair is already there and a comma is due. Names go in unescaped, so
    // they must hold no quotes or backslashes.
    std::string out = "{";
    for (const auto& [name, n] : m)
        out += (out.size() > 1 ? ", \"" : "\"") + name + "\": " + std::to_string(n);
    return out + "}";
}

// Rounded to milliseconds: 1.23456 gives "1.235".
std::string seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", s);
    return buffer;
}

}  // namespace

RunReport::RunReport() {
    for (vlEventType type : kHeard) listenEventType(type, kFirst);
}

RunReport::~RunReport() = default;

std::string RunReport::kindName(int flyingType) {
    if (const vlAircraftKind* aircraft = vlAircraftKind::find(static_cast<FlyingType>(flyingType)))
        return aircraft->name;
    switch (flyingType) {
        case FlyingBonusParachute:
            return "crate";
        case FlyingBullet:
            return "bomb";
        case FlyingAerostat:
            return "balloon";
        default:
            return "kind" + std::to_string(flyingType);
    }
}

std::string RunReport::bonusName(int bonusType) {
    static const char* const names[] = {"lens",   "time",   "fighter", "target",
                                        "shield", "cannon", "bomb",    "pluse"};
    // The table is indexed by the bonus number, so its order matters. Numbers outside 0 to 7 are
    // spelled out, as in "bonus8".
    if (bonusType >= 0 && bonusType < int(std::size(names))) return names[bonusType];
    return "bonus" + std::to_string(bonusType);
}

bool RunReport::handleEvent(vlEvent* event) {
    if (!event || !open_) return false;
    BattleReport& battle = battles_.back();
    switch (static_cast<int32_t>(event->type)) {  // the battle's kinds are values, not enumerators
        case EventFloorLost:
            ++battle.floorsLost;
            break;
        case EventBonusDropped:
            ++battle.cratesOpened;
            if (auto* drop = dynamic_cast<vlEventBonusDropped*>(event))
                ++battle.bonuses[bonusName(drop->bonus)];
            break;
        case EventBattleReset:
            // Sent by the reset before the points are saved: the score is the battle's own.
            if (vlGameSceneBly* scene = findBattle()) battle.score = scene->getScore();
            battle.ended = true;
            open_ = false;
            closedNow_ = true;
            alive_.clear();
            break;
        default:
            break;
    }
    return false;
}

void RunReport::runEnded() {
    if (!closedNow_) return;
    battles_.back().savedAfter = savedTotals();
    closedNow_ = false;
}

void RunReport::afterFrame() {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    ++frames_;
    // If the driver's frame count has not moved since the last call, the scene did not advance,
    // and the frame adds no time to the scene or the battle.
    const bool animated = driver.getTotalFrames() != animated_;
    animated_ = driver.getTotalFrames();
    const double dt = animated ? driver.getDeltaTime() : 0;
    sceneSeconds_ += dt;

    // Must come before a new battle is opened below, while back() is still the battle that just
    // closed.
    if (closedNow_) {
        battles_.back().savedAfter = savedTotals();
        closedNow_ = false;
    }
    vlGameSceneBly* battle = findBattle();
    if (!battle) return;
    // A battle's entry begins on the first frame that finds its scene running with no entry open.
    if (!open_ && battle->isRunning()) {
        battles_.emplace_back();
        open_ = true;
        alive_.clear();
    }
    if (!open_) return;
    BattleReport& current = battles_.back();
    current.seconds += dt;
    // Refreshed every frame, so a battle still open when the report is written has its latest
    // score.
    current.score = battle->getScore();
    watchKills(*battle);
}

void RunReport::watchKills(vlGameSceneBly& battle) {
    // A kill is a flying thing that lived after the last frame and does not now. The battle
    // credits no kill while its tutorial is up, and neither does the report.
    BattleReport& current = battles_.back();
    now_.clear();
    size_t next = 0;  // where the look-up in the last frame's list goes on
    for (const std::vector<vlGameObject*>* list : {&battle.getObjects(), &battle.getPendingObjects()}) {
        for (vlGameObject* object : *list) {
            const auto* flying = vlKnownCast<const vlFlying>::from(object);
            // Enemies and their bombs; crates are counted as opened, the rest is not fought.
            const FlyingType kind = flying ? flying->getFlyingType() : FlyingBangCloud;
            if (kind != FlyingBullet && !vlAircraftKind::find(kind)) continue;
            const bool lives = flying->getHealth() > 0;
            now_.emplace_back(flying, lives);
            if (!lives && livedAfterLastFrame(flying, next) && !battle.isTutorialShown())
                ++current.kills[kindName(kind)];
        }
    }
    alive_.swap(now_);
}

bool RunReport::livedAfterLastFrame(const vlFlying* flying, size_t& next) const {
    // The scene's lists keep their order from frame to frame (newcomers go after the rest),
    // so the search goes on from the last one found: one pass for the whole frame.
    for (size_t k = next; k < alive_.size(); ++k) {
        if (alive_[k].first == flying) {
            next = k + 1;
            return alive_[k].second;
        }
    }
    // Not further on: new since then, or listed elsewhere (the whole list, as by address).
    for (size_t k = 0; k < next && k < alive_.size(); ++k)
        if (alive_[k].first == flying) return alive_[k].second;
    return false;
}

std::string RunReport::stateDigest() {
    Digest digest;
    if (eng::Scene* scene = eng::FrameDriver::instance().getRunningScene())
        addSceneNodes(*scene, digest, DigestedNumbers::Text);
    for (const auto& [key, value] : readSavedSettings(eng::KeyValueStore::getSaveDirectory())) {
        digest.add(key);
        digest.add("=", 1);
        digest.add(value);
        digest.add("\n", 1);
    }
    const eng::Random::State random = eng::Random::state();
    digest.add(random.v, sizeof random.v);
    return digest.hex();
}

std::string RunReport::json() const {
    std::string out = "{\n";
    out += "  \"frames\": " + std::to_string(frames_) + ",\n";
    out += "  \"sceneSeconds\": " + seconds(sceneSeconds_) + ",\n";
    out += "  \"battles\": [";
    for (size_t i = 0; i < battles_.size(); ++i) {
        const BattleReport& b = battles_[i];
        out += i ? ",\n" : "\n";
        out += "    {\"score\": " + std::to_string(b.score) + ", \"seconds\": " + seconds(b.seconds) +
               ", \"ended\": " + (b.ended ? "true" : "false") +
               ", \"floorsLost\": " + std::to_string(b.floorsLost) + ",\n     \"kills\": " + counts(b.kills) +
               ",\n     \"cratesOpened\": " + std::to_string(b.cratesOpened) +
               ", \"bonuses\": " + counts(b.bonuses) +
               ",\n     \"savedAfter\": " + counts(b.ended ? b.savedAfter : savedTotals()) + "}";
    }
    out += battles_.empty() ? "],\n" : "\n  ],\n";
    out += "  \"savedAtEnd\": " + counts(savedTotals()) + ",\n";
    out += "  \"nextPrices\": " + counts(nextPrices()) + ",\n";
    out += "  \"finalState\": \"" + stateDigest() + "\",\n";
    out += "  \"sceneState\": \"" + sceneStateDigest() + "\"\n}\n";
    return out;
}

bool RunReport::write(const std::string& path) const {
    std::FILE* file = eng::openRegularFile(path, eng::FileUse::Replace);
    if (!file) return false;
    const std::string text = json();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace host
