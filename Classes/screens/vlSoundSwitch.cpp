// vlSoundSwitch.cpp — flipping the saved sound switch and showing it.
#include "screens/vlSoundSwitch.h"

#include "eng/Audio.h"
#include "services/vlSaves.h"
#include "ui/vlScaleButton.h"

const char* vlSoundSwitch::picture() { return vlSaves::getSoundOn() ? "sound_on.png" : "sound_off.png"; }

void vlSoundSwitch::show(vlScaleButton* button) {
    if (button) button->setNormalSprite(picture());
}

void vlSoundSwitch::flip(vlScaleButton* button) {
    // The switch is written before effectsVolume() is read, so the volume follows the new state;
    // read first, it would give the volume of the state just left.
    vlSaves::setSoundOn(!vlSaves::getSoundOn());
    show(button);
    eng::Audio::instance().setEffectsVolume(vlSaves::effectsVolume());
}
