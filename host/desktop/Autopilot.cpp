// Autopilot.cpp — the screens pressed by their tags, the target chosen, the drag planned.
#include "Autopilot.h"

#include <algorithm>  // clamp, max, min
#include <cmath>      // sqrt, fabs

#include "GameLookup.h"
#include "LeaderboardView.h"
#include "battle/FlyingType.h"
#include "battle/vlBonusType.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlHouseBlock.h"
#include "eng/FrameDriver.h"
#include "eng/Sprite.h"
#include "screens/vlGameView.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlPauseView.h"
#include "screens/vlPrices.h"
#include "screens/vlSettings.h"
#include "screens/vlTutorial.h"
#include "screens/vlUpgradeMenu.h"
#include "services/vlKnownCast.h"
#include "services/vlSaves.h"

namespace host {

namespace {

using eng::InputEvent;
using eng::Touch;
using eng::TouchPhase;
using eng::Vec2;

// How much each kind is worth the light, before urgency.
constexpr float kBombFirst = 1000;  // minus the frames it needs to land
constexpr float kDivingBomber = 600;
constexpr float kCrate = 450;
constexpr float kBomber = 400;
constexpr float kFighter = 200;
constexpr float kKeepTarget = 150;    // what a change of target must beat
constexpr float kHitShare = 0.8f;     // how near the centre the light stays on a target, on average
constexpr float kFramesToArrive = 6;  // frames the light needs to get onto a new target
constexpr float kEdgeMargin = 4;      // points a finger keeps from the screen's edges
constexpr float kButtonMargin = 24;   // points it keeps from the pause button

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Vec2 unit(Vec2 v) {
    const float l = v.length();
    return l > 0 ? Vec2(v.x / l, v.y / l) : Vec2(0, 1);
}

// The frames until a bomb at `p` falling at `v` (per scene second) reaches height `y`, at
// `sceneStep` scene seconds a frame; -1 when it never gets there.
float framesToFall(Vec2 p, Vec2 v, float y, float sceneStep) {
    const float g = vlBullet::kGravity;
    const float drop = p.y - y;
    if (drop < 0) return 0;
    const float t = (v.y + std::sqrt(v.y * v.y + 2 * g * drop)) / g;
    return sceneStep > 0 ? t / sceneStep : -1;
}

InputEvent one(TouchPhase phase, Vec2 at) {
    return InputEvent::touch(phase, {Touch(Autopilot::kFinger, at)});
}

}  // namespace

Autopilot::Autopilot(bool upgrades) : upgrades_(upgrades) {}

void Autopilot::inputsFor(unsigned long long, std::vector<InputEvent>& out) {
    screen_ = eng::FrameDriver::instance().getWinSize();
    if (tapping_) {  // a tap is a finger down for one frame
        out.push_back(one(TouchPhase::Ended, tapPoint_));
        tapping_ = false;
        wait_ = kSettleFrames;
        return;
    }
    vlView* top = topView();
    vlGameSceneBly* battle = findBattle();
    const bool fighting = battle && battle->isRunning() && !battle->isTutorialShown() &&
                          (dynamic_cast<vlGameView*>(top) || top == battle);
    if (!fighting) {
        lift(out);
        target_ = nullptr;
        if (wait_ > 0) {
            --wait_;
            return;
        }
        if (top) handleScreen(*top, out);
        return;
    }
    // The HUD's pause button is no place for a finger.
    avoid_ = eng::Rect();
    if (eng::Node* pause = findTagged("pauseBtn")) {
        const eng::Rect box = worldBox(*pause);
        avoid_ = eng::Rect(box.minX() - kButtonMargin, box.minY() - kButtonMargin,
                           box.size.width + 2 * kButtonMargin, box.size.height + 2 * kButtonMargin);
    }
    const vlFlying* target = chooseTarget(*battle);
    if (target != target_) targetSeen_ = false;
    target_ = target;
    if (!target) {
        lift(out);
        return;
    }
    aim(*battle, *target, out);
}

bool Autopilot::handleScreen(vlView& top, std::vector<InputEvent>& out) {
    if (dynamic_cast<vlTutorial*>(&top)) {
        tapAt(Vec2(screen_.width / 2, screen_.height / 2), out);
        return true;
    }
    if (dynamic_cast<vlMainMenuView*>(&top)) {
        if (upgrades_ && !nextPurchase().empty()) return tapTag("upgradesBtn", out);
        if (!tapTag("startBtn", out)) return false;
        ++battlesStarted_;
        return true;
    }
    if (dynamic_cast<vlUpgradeMenu*>(&top)) {
        const std::string kind = upgrades_ ? nextPurchase() : std::string();
        return tapTag(kind.empty() ? "closeBtn" : kind + "LavelBtn", out);
    }
    if (dynamic_cast<vlPauseView*>(&top) || dynamic_cast<vlSettings*>(&top)) return tapTag("closeBtn", out);
    if (dynamic_cast<LeaderboardView*>(&top)) return tapTag("boardClose", out);
    return false;
}

std::string Autopilot::nextPurchase() {
    struct Kind {
        const char* tag;
        int level, top;
        int (*price)(int);
    };
    const Kind kinds[] = {{"house", vlSaves::getHouseLevel(), kMaxHouseLevel, getHouseCost},
                          {"gun", vlSaves::getGunLevel(), kMaxGunLevel, getGunCost},
                          {"bonus", vlSaves::getSupportLevel(), kMaxSupportLevel, getSupportCost}};
    const int scores = vlSaves::getScores();
    std::string best;
    int cheapest = 0;
    for (const Kind& k : kinds) {
        if (k.level >= k.top) continue;
        const int price = k.price(k.level + 1);
        if (price <= scores && (best.empty() || price < cheapest)) {
            best = k.tag;
            cheapest = price;
        }
    }
    return best;
}

bool Autopilot::tapTag(const std::string& tag, std::vector<InputEvent>& out) {
    eng::Node* node = findTagged(tag);
    if (!node || !node->isVisible()) return false;
    tapAt(centreOf(*node), out);
    return true;
}

void Autopilot::tapAt(Vec2 point, std::vector<InputEvent>& out) {
    out.push_back(one(TouchPhase::Began, point));
    tapPoint_ = point;
    tapping_ = true;
}

void Autopilot::lift(std::vector<InputEvent>& out) {
    if (!aiming_) return;
    const vlGameSceneBly* battle = findBattle();
    out.push_back(one(TouchPhase::Ended, battle ? battle->searchlight().getAimPoint() : Vec2()));
    aiming_ = false;
}

bool Autopilot::touchable(Vec2 p) const {
    if (p.x < kEdgeMargin || p.y < kEdgeMargin || p.x > screen_.width - kEdgeMargin ||
        p.y > screen_.height - kEdgeMargin)
        return false;
    return !avoid_.containsPoint(p);
}

const vlFlying* Autopilot::chooseTarget(const vlGameSceneBly& battle) const {
    const vlFlying* best = nullptr;
    float bestValue = 0;
    for (vlGameObject* object : battle.getObjects()) {
        const auto* flying = vlKnownCast<const vlFlying>::from(object);
        if (!flying) continue;
        float value = priority(battle, *flying);
        if (value <= 0) continue;
        if (flying == target_) value += kKeepTarget;
        if (value > bestValue) {
            bestValue = value;
            best = flying;
        }
    }
    return best;
}

float Autopilot::priority(const vlGameSceneBly& battle, const vlFlying& f) const {
    if (f.getHealth() <= 0 || !f.isDamageable()) return 0;
    const Vec2 p = f.getPosition();
    // Only what the circle can reach: above the beam's head, within its shortest and longest.
    const Vec2 head = battle.searchlight().getProjector()->getPosition();
    const float reach = (p - head).length();
    const float h = screen_.height;
    if (p.y <= head.y || reach < vlGameSceneBly::kShortestBeam * h ||
        reach > vlGameSceneBly::kLongestBeam * h)
        return 0;
    if (p.x < 0 || p.x > screen_.width) return 0;

    const float frameTime = eng::FrameDriver::instance().getFixedDeltaTime() > 0
                                ? eng::FrameDriver::instance().getFixedDeltaTime()
                                : 1.0f / 60.0f;
    const float sceneStep = frameTime * battle.getGameSpeed();
    switch (f.getFlyingType()) {
        case FlyingBullet: {
            // A bomb counts when it would land on a standing house and can still be burnt.
            float soonest = -1;
            for (const vlHouseBlock* house : battle.ground().getHouses()) {
                if (house->getFloorsCount() == 0) continue;
                const eng::Rect box = worldBox(*house);
                const float frames = framesToFall(p, f.getVelocity(), box.maxY(), sceneStep);
                if (frames < 0) continue;
                const float x = p.x + f.getVelocity().x * frames * sceneStep;
                if (x < box.minX() || x > box.maxX()) continue;
                if (soonest < 0 || frames < soonest) soonest = frames;
            }
            if (soonest < 0) return 0;
            const float power = vlGameSceneBly::kRayPower * (battle.isBonusActive(BonusTarget) ? 2 : 1);
            const float framesToBurn = f.getHealth() / (power * kHitShare * frameTime * battle.getTimeCoef());
            const bool arriving = &f != target_;
            if (framesToBurn + (arriving ? kFramesToArrive : 0) > soonest) return 0;
            return kBombFirst - soonest;
        }
        case FlyingDivingBomber:
            return kDivingBomber + (h - p.y) / h * 100;  // the lower, the nearer its bomb
        case FlyingBigBomber:
        case FlyingBomber:
            return kBomber - f.getHealth() / 10;  // the nearest to falling first
        case FlyingBonusParachute:
            return kCrate;
        case FlyingFighter:
            return kFighter - f.getHealth() / 10;
        default:
            return 0;
    }
}

void Autopilot::aim(vlGameSceneBly& battle, const vlFlying& target, std::vector<InputEvent>& out) {
    // Where the target will be when the light burns in this frame and in the next: it moves
    // in the step before the burn. Its movement is read from its last two places (aircraft
    // weave and dive); a new target moves by its velocity.
    const float frameTime = eng::FrameDriver::instance().getFixedDeltaTime() > 0
                                ? eng::FrameDriver::instance().getFixedDeltaTime()
                                : 1.0f / 60.0f;
    const Vec2 now = target.getPosition();
    const Vec2 step =
        targetSeen_ ? now - targetLast_ : target.getVelocity() * (frameTime * battle.getGameSpeed());
    targetLast_ = now;
    targetSeen_ = true;
    const Vec2 soon = now + step, later = now + step * 2;

    const Vec2 head = battle.searchlight().getProjector()->getPosition();
    const float reach = (battle.searchlight().getCircle()->getPosition() - head).length();
    // The point `f` of the line from the head through `to` at height y.
    auto onLine = [&](Vec2 to, float y) {
        const float s = (y - head.y) / std::max(1e-3f, to.y - head.y);
        return head + (to - head) * s;
    };
    // The finger's next place: the beam keeps its direction toward the last place (`from`),
    // stretches to `soon` along it, and will turn toward the new place in the next frame.
    auto plan = [&](Vec2 from) {
        Vec2 d = unit(from - head);
        d.y = std::fabs(d.y);
        const float wanted = dot(soon - head, d);
        return onLine(later, from.y + (wanted - reach) / 2);
    };

    if (aiming_) {
        const Vec2 next = plan(battle.searchlight().getAimPoint());
        if (later.y > head.y && touchable(next)) {
            out.push_back(one(TouchPhase::Moved, next));
            return;
        }
        lift(out);  // down again in the next frame, somewhere with room
        return;
    }
    // A finger put down turns the beam toward it at once; its first move then sets the length.
    // Of the places on the line toward the target, the one leaving the most room above and
    // below is taken.
    const float lowest = head.y + 40, highest = screen_.height - kEdgeMargin;
    Vec2 chosen;
    bool found = false;
    float bestRoom = -1;
    for (int i = 0; i <= 16; ++i) {
        const Vec2 down = onLine(soon, lowest + (highest - lowest) * float(i) / 16);
        if (!touchable(down)) continue;
        const Vec2 next = plan(down);
        if (!touchable(next)) continue;
        const float room = std::min(next.y - lowest, highest - next.y);
        if (room > bestRoom) {
            bestRoom = room;
            chosen = down;
            found = true;
        }
    }
    if (!found) return;
    out.push_back(one(TouchPhase::Began, chosen));
    out.push_back(one(TouchPhase::Moved, plan(chosen)));
    aiming_ = true;
}

}  // namespace host
