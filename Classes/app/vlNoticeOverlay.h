// vlNoticeOverlay.h — one notice on screen: a short text on a dark band that fades in, stays a
// few seconds and fades out, then takes itself away.
//
// It lives in the window's scene above every controller, takes no touches (it registers no
// listener, so the fingers go to the screens under it as before) and runs on its own frame
// step, so a paused battle, whose actions stand still, does not freeze it. Its times are in
// frame seconds: with a fixed frame time it lasts the same number of frames on every run.
// Depends on eng/Node.h, eng/Label.h, eng/Sprite.h.
#pragma once

#include <string>

#include "eng/Label.h"
#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"

/// A notice being shown.
class vlNoticeOverlay : public eng::Node {
public:
    /// Seconds of fading in, of full view and of fading out.
    static constexpr float kFadeInTime = 0.25f;
    static constexpr float kShowTime = 3.0f;
    static constexpr float kFadeOutTime = 0.75f;
    /// The darkest the band behind the text gets (0..255).
    static constexpr int kBandOpacity = 225;

    /// A notice of `text` ("\n" breaks lines) for the current window, not yet shown.
    static vlNoticeOverlay* create(const std::string& text);

    bool init() override;
    /// Fades; once its time is over it removes itself from its parent.
    void update(float dt) override;

    /// The text shown.
    const std::string& getText() const;
    /// Seconds since it was made.
    float getAge() const { return age_; }
    /// True once its whole time has passed (it is then off the screen).
    bool isOver() const { return age_ >= kFadeInTime + kShowTime + kFadeOutTime; }
    /// The text's own node (tests read where it is and how opaque).
    eng::Label* getLabel() const { return label_.get(); }

private:
    vlNoticeOverlay() = default;
    /// Opacity of the whole notice at `age`, 0..1.
    static float visibility(float age);
    void applyOpacity();

    std::string text_;
    eng::RefPtr<eng::Sprite> band_;
    eng::RefPtr<eng::Label> label_;
    float age_ = 0;
};
