// Autopilot.h — a player made of code, for the balance simulator, soaks and golden replays.
//
// It plays only through the inputs a player has, delivered as the frame driver's input
// source (so a recording of it replays without it): it reads what the game shows — the
// screen on top, the buttons by their tags, the battle's public state — and answers with
// touches. On the menus it presses Play, closes dialogs and the tutorial, resumes a paused
// battle, and with upgrades on spends the points between battles on the cheapest next
// level it can pay. In a battle it keeps a finger on the sky and drags the searchlight's
// circle onto the most dangerous target: a bomb that would reach a house and can still be
// burnt in time, then a dive bomber, the bombers, a crate, a fighter; it stays on its target
// unless another is clearly worse, and aims where the target will be. The beam turns toward
// where the finger was and stretches by twice its vertical movement, so each move is
// planned a frame ahead; when the plan would take the finger off the screen or onto the
// pause button it lifts the finger and puts it down again.
// Depends on the game's battle, screens, ui and services headers, GameLookup.h, eng/InputEvent.h.
#pragma once

#include <string>
#include <vector>

#include "eng/InputEvent.h"
#include "eng/Types.h"

class vlFlying;
class vlGameSceneBly;
class vlView;

namespace host {

/// The autopilot.
class Autopilot : public eng::InputSource {
public:
    /// Frames it leaves a screen alone after a tap, so the screen's change comes first.
    static constexpr int kSettleFrames = 12;
    /// The finger it uses.
    static constexpr int kFinger = 0;

    /// An autopilot that buys upgrades between battles when `upgrades` is set.
    explicit Autopilot(bool upgrades);

    void inputsFor(unsigned long long frame, std::vector<eng::InputEvent>& out) override;

    /// Battles it pressed Play for.
    int battlesStarted() const { return battlesStarted_; }

private:
    /// The target worth the light most now, or null.
    const vlFlying* chooseTarget(const vlGameSceneBly& battle) const;
    /// How much `flying` is worth the light now (0: not at all).
    float priority(const vlGameSceneBly& battle, const vlFlying& flying) const;
    /// Moves the finger so the circle lies on the target this frame and turns toward it next.
    void aim(vlGameSceneBly& battle, const vlFlying& target, std::vector<eng::InputEvent>& out);
    /// A menu screen on top: what to press on it (false: nothing to do there).
    bool handleScreen(vlView& top, std::vector<eng::InputEvent>& out);
    /// Starts a tap on the node tagged `tag`; false when there is none.
    bool tapTag(const std::string& tag, std::vector<eng::InputEvent>& out);
    void tapAt(eng::Vec2 point, std::vector<eng::InputEvent>& out);
    /// Lifts the finger if it is down.
    void lift(std::vector<eng::InputEvent>& out);
    /// Whether a finger at `p` is on the screen and clear of the buttons over the battle.
    bool touchable(eng::Vec2 p) const;
    /// The kind to buy next on the upgrade dialog ("house", "gun", "support"), or empty.
    static std::string nextPurchase();

    bool upgrades_;
    int wait_ = 0;          // frames before the next screen action
    bool tapping_ = false;  // a tap's finger is down; it lifts next frame
    eng::Vec2 tapPoint_;
    bool aiming_ = false;               // the finger is down on the sky
    const vlFlying* target_ = nullptr;  // compared only, never followed once gone
    eng::Vec2 targetLast_;              // where the target was last frame
    bool targetSeen_ = false;
    eng::Rect avoid_;  // the pause button, with a margin
    eng::Size screen_;
    int battlesStarted_ = 0;
};

}  // namespace host
