// vlBonusSlot.cpp — taking and ending the bonus in effect.
#include "battle/vlBonusSlot.h"

#include "battle/vlBonus.h"
#include "battle/vlBonusEffects.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlScreenScale.h"

namespace {
constexpr float kBonusPlaceY = 0.95f;  // × H, at the top centre
}  // namespace

bool vlBonusSlot::isActive(vlBonusType kind) const {
    return activeBonus && activeBonus->getBonusType() == kind;
}

vlBonus* vlBonusSlot::add(vlBonusType kind, eng::Vec2 from) {
    vlBonus* bonus = vlBonus::create(kind);
    if (!bonus) return nullptr;
    battle.addGameObject(bonus, vlGameSceneBly::kZBonus);
    const eng::Size win = battleWinSize();
    bonus->moveFromTo(from, eng::Vec2(win.width / 2, win.height * kBonusPlaceY));  // once in the scene
    activeBonus = bonus;
    return bonus;
}

void vlBonusSlot::take(vlBonusType kind, eng::Vec2 from) {
    // A crate shot open just before a reset opens after it: no bonus outside a battle.
    if (!battle.isRunning()) return;
    // A crate already falling when a bonus began can bring another: one at a time.
    end(true);
    add(kind, from);
    vlBonusEffects::apply(battle, kind);
}

void vlBonusSlot::end(bool removeIcon) {
    if (!activeBonus) return;
    vlBonusEffects::withdraw(battle, activeBonus->getBonusType());
    if (removeIcon) activeBonus->destroy();
    activeBonus = nullptr;
}
