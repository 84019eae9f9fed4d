// vlSoundSwitch.cpp — flipping the saved sound switch and showing it.
#include "screens/vlSoundSwitch.h"

#include "eng/Audio.h"
#include "services/vlSaves.h"
#include "ui/vlScaleButton.h"

// Keeps the button's picture and the effects volume in step with the saved switch; show() reads
// the save again, so flip() must write it first.
const char* vlSoundSwitch::picture() { return vlSaves::getSoundOn() ? "sound_on.png" : "sound_off.png"; }

void vlSoundSwitch::show(vlScaleButton* button) {
    if (button) button->setNormalSprite(picture());
}

void vlSoundSwitch::flip(vlScaleButton* button) {
    const bool on = !vlSaves::getSoundOn();
    vlSaves::setSoundOn(on);
    show(button);
    eng::Audio::instance().setEffectsVolume(on ? 1.0f : 0.0f);
}
