// vlButtonActivation.cpp — the one-shot switch.
#include "ui/vlButtonActivation.h"

#include "ui/vlWidgetSupport.h"

vlButtonActivation* vlButtonActivation::create(const std::string& normal, const std::string& active,
                                               const std::string& signal) {
    return createInitialised<vlButtonActivation>(normal, active, signal);
}

bool vlButtonActivation::init(const eng::ValueDict& dict) {
    vlButtonInterface::init(dict);
    readClickSound(dict);
    init(dict.stringFor("normalSprite"), dict.stringFor("activeSprite"), dict.stringFor("signal"));
    setPositionFromDescription(*this, dict);
    return true;
}

bool vlButtonActivation::init(const std::string& normal, const std::string& active,
                              const std::string& signal) {
    normalSprite = normal;
    activeSprite = active;
    showFirstImage(normal);
    this->signal = signal;
    return true;
}

void vlButtonActivation::touchDown(int id) {
    // Recorded even while active: the view keeps the switch captured until the finger with
    // this id lifts, and a stale id would keep it captured for good, deaf to every finger.
    touchId = id;
    if (active) return;
    setActive(true);
    // The bound method runs before the click; keep the switch alive through it in case the
    // method takes it out of the tree.
    eng::RefPtr<vlButtonActivation> keep(this);
    fire(signal);
    click();
}

void vlButtonActivation::selected(int) {}

void vlButtonActivation::lost(int) {}

void vlButtonActivation::pressed(int) {}

void vlButtonActivation::setActive(bool flag) {
    active = flag;
    showImage(*this, activeSprite);
}
