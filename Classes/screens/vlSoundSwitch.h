// vlSoundSwitch.h — the sound switch that the pause dialog and the main menu both offer.
//
// The saved switch is the one truth: flipping it writes it through, sets the effects volume
// at once (the saved volume on, 0 off) and shows the new state on the screen's button. Depends on
// services/vlSaves.h, ui/vlScaleButton.h and the engine's Audio (in the .cpp).
#pragma once

class vlScaleButton;

/// The sound effects switch.
class vlSoundSwitch {
public:
    /// The button picture of the saved state: "sound_on.png" or "sound_off.png".
    static const char* picture();
    /// Shows the saved state on `button` (nothing when it is null).
    static void show(vlScaleButton* button);
    /// Flips the saved switch, applies it to the effects volume and shows it on `button`.
    static void flip(vlScaleButton* button);
};
