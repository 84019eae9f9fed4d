// vlButtonInterface.cpp — visibility, clean-up, click and firing shared by every button.
#include "ui/vlButtonInterface.h"

#include "eng/Audio.h"
#include "ui/vlView.h"
#include "ui/vlWidgetSupport.h"

vlButtonInterface::~vlButtonInterface() {
    // A view being destroyed unlinks its buttons first, so `view` is null then.
    if (view) view->removeButton(this);
}

void vlButtonInterface::hide() {
    vlUINode<eng::Sprite>::hide();
    enabled = false;
}

void vlButtonInterface::show() {
    vlUINode<eng::Sprite>::show();
    enabled = true;
}

void vlButtonInterface::click() {
    if (!clickSound.empty()) eng::Audio::instance().playEffect(clickSound, false, 1.0f, 0.0f, 1.0f);
}

void vlButtonInterface::fire(const std::string& signal) {
    if (view) view->callButtonFunc(this, signal);
}

void vlButtonInterface::readClickSound(const eng::ValueDict& dict) {
    clickSound = dict.stringFor("clickSound");
    if (!clickSound.empty()) eng::Audio::instance().preloadEffect(clickSound);
}

void vlButtonInterface::showFirstImage(const std::string& normal) {
    initWithFile(normal);  // a missing image is logged; the button stays, empty
    if (notTextureFiltering) useNearestFiltering(*this);
}
