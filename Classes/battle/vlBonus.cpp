// vlBonus.cpp — the bonus table, the icon's flight and the countdown.
#include "battle/vlBonus.h"

#include "battle/vlBattleEvent.h"
#include "battle/vlScreenScale.h"
#include "eng/Label.h"
#include "eng/Log.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "framework/vlEventManager.h"
#include "framework/vlGameScene.h"
#include "services/vlUtils.h"

namespace {
struct BonusKind {
    const char* icon;
    float duration;  // scene seconds
};
// By kind, 0 to 7.
constexpr BonusKind kKinds[] = {
    {"b_lens.png", 20},   {"b_time.png", 5},    {"b_fighter.png", 6}, {"b_target.png", 20},
    {"b_shield.png", 60}, {"b_cannon.png", 10}, {"b_bomb.png", 1},    {"b_pluse.png", 1},
};
// Taken from the table, so isKnown() follows when a row is added. Rows must stay in the order of
// the enum's values, because the kind itself is the index.
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);
const char* const kUnknownIcon = "b_bomb.png";
constexpr float kUnknownDuration = 10;

constexpr float kLabelFontSize = 50;
const eng::Color3B kLabelColor(200, 150, 50);
constexpr float kLabelBelowIcon = 0.7f;  // × the icon's height

// Guards both table lookups: 0 to 7 pass, while 8 or a negative value takes the fallback icon and
// duration.
bool isKnown(vlBonusType type) { return type >= 0 && type < kKindCount; }
}  // namespace

vlBonus* vlBonus::create(vlBonusType type) {
    return eng::initAndAutorelease(new vlBonus(), [type](vlBonus* bonus) { return bonus->init(type); });
}

std::string vlBonus::getBonusTextureName(vlBonusType type) {
    if (isKnown(type)) return kKinds[type].icon;
    eng::log("unused bonus index");
    return kUnknownIcon;
}

float vlBonus::getBonusDuration(vlBonusType type) {
    return isKnown(type) ? kKinds[type].duration : kUnknownDuration;
}

bool vlBonus::init(vlBonusType type) {
    if (!vlGameObject::init(nullptr)) return false;
    bonusType = type;
    endState = -1;
    duration = getBonusDuration(type);

    icon = eng::Sprite::create(getBonusTextureName(type));
    icon->setScale(designScale());
    enlargeForSmallScreen(icon);
    addChild(icon);

    label = eng::Label::create("", "STENCIL.ttf", kLabelFontSize, eng::Size(), eng::TextHAlignment::Center,
                               eng::TextVAlignment::Top);
    label->setColor(kLabelColor);
    // Needs the icon at its final scale, so this comes after enlargeForSmallScreen(). An icon 100
    // high puts the label at y = −70.
    label->setPosition(eng::Vec2(0, -icon->getBoundingBox().size.height * kLabelBelowIcon));
    addChild(label);

    listenEventType(EventBalloonDestroyed);
    return true;
}

void vlBonus::moveFromTo(eng::Vec2 start, eng::Vec2 end) {
    from = start;
    to = end;
    // Drawn before its first step (the frame that admits it): there already, not at (0, 0).
    setPosition(start);
    startTime = scene ? scene->getGameTime() : 0.0;
    // The countdown shows its full count from the start (a 20-second bonus starts at 40);
    // the first step already takes a frame off it.
    label->setString(toString(static_cast<int>(2 * duration)));
}

void vlBonus::update(float dt) {
    vlGameObject::update(dt);
    const float elapsed = sceneSecondsBetween(startTime, scene ? scene->getGameTime() : 0.0);
    if (elapsed < kFlightTime) {
        const float t = elapsed / kFlightTime;
        setPosition(from * (1 - t) + to * t);
    } else if (getPosition() != to) {
        setPosition(to);
    }

    bool ended;
    if (endState > -1) {
        ended = endState == 0;
    } else {
        label->setString(toString(static_cast<int>(2 * (duration - elapsed))));
        ended = elapsed > duration;
    }
    if (!ended) return;
    // Told once: a destroyed object is not stepped again.
    vlEventManager::instance()->sendEvent(EventBonusEnded);
    destroy();
}

bool vlBonus::handleEvent(vlEvent* event) {
    // Other kinds ignore the burst. For the shield only the state is set here; update() sends
    // EventBonusEnded and destroys the icon.
    if (event && event->type == EventBalloonDestroyed && bonusType == BonusShield) {
        startTime = 0;
        endState = 0;
    }
    return false;
}
