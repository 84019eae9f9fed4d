// vlButton.cpp — the push button.
#include "ui/vlButton.h"

#include "ui/vlWidgetSupport.h"

// Builds a push button from code or from a description; both routes end in the four-string init,
// which stores the image names and shows the first. Touches then swap images by those stored
// names, and the signal waits for the lift.
vlButton* vlButton::create(const std::string& normal, const std::string& selected,
                           const std::string& disabled, const std::string& signal) {
    return createInitialised<vlButton>(normal, selected, disabled, signal);
}

vlButton* vlButton::create(const std::string& normal, const std::string& signal) {
    return create(normal, std::string(), std::string(), signal);
}

// With three strings the last is the signal, not the disabled image.
vlButton* vlButton::create(const std::string& normal, const std::string& selected,
                           const std::string& signal) {
    return create(normal, selected, std::string(), signal);
}

bool vlButton::init(const eng::ValueDict& dict) {
    vlButtonInterface::init(dict);
    readClickSound(dict);
    init(dict.stringFor("normalSprite"), dict.stringFor("selectedSprite"), dict.stringFor("disabledSprite"),
         dict.stringFor("signal"));
    setPositionFromDescription(*this, dict);
    return true;
}

bool vlButton::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                    const std::string& signal) {
    normalSprite = normal;
    selectedSprite = selected;
    disabledSprite = disabled;
    showFirstImage(normal);
    // The parameter hides the member of the same name, hence this->.
    this->signal = signal;
    return true;
}

void vlButton::touchDown(int id) {
    touchId = id;
    showImage(*this, selectedSprite);
    click();
}

// Sliding back on makes no click, and touchId is left to the view, which records it.
void vlButton::selected(int) { showImage(*this, selectedSprite); }

void vlButton::lost(int) { showImage(*this, normalSprite); }

void vlButton::pressed(int) {
    showImage(*this, normalSprite);
    fire(signal);  // last: the bound method may take the button away
}
