// vlScaleButton.cpp — the push button that scales while pressed.
#include "ui/vlScaleButton.h"

#include "services/vlUtils.h"
#include "ui/vlWidgetSupport.h"

namespace {
// Shrink to 90 % while pressed unless the description says otherwise.
constexpr float kDefaultActiveScale = -0.1f;
}  // namespace

vlScaleButton* vlScaleButton::create(const std::string& normal, const std::string& disabled,
                                     const std::string& signal) {
    // Creation in code runs the string initialisation only, so kDefaultActiveScale is not applied
    // and the press factor stays 0 + 1 = 1 until activeScale is set.
    return createInitialised<vlScaleButton>(normal, disabled, signal);
}

vlScaleButton* vlScaleButton::create(const std::string& normal, const std::string& signal) {
    return create(normal, std::string(), signal);
}

bool vlScaleButton::init(const eng::ValueDict& dict) {
    savedScaleX = 1;
    savedScaleY = 1;
    activeScale = kDefaultActiveScale;
    // Must come before the string initialisation below: it reads notTextureFiltering, which
    // showFirstImage checks when it sets up the image.
    vlButtonInterface::init(dict);
    readClickSound(dict);
    init(dict.stringFor("normalSprite"), dict.stringFor("disabledSprite"), dict.stringFor("signal"));
    // Strictly decimal, like the colours: "nan" or "inf" here would make the press scale
    // undefined.
    const std::string scaleText = dict.stringFor("activeScale");
    // Overrides the default set above; for example "0.2" makes the press grow the button to 120 %.
    if (!scaleText.empty()) activeScale = decimalFromString(scaleText);
    setPositionFromDescription(*this, dict);
    return true;
}

bool vlScaleButton::init(const std::string& normal, const std::string&, const std::string& signal) {
    showFirstImage(normal);
    this->signal = signal;
    return true;
}

// With scale 2 and activeScale -0.1 this saves 2 and sets 1.8. Each press needs a restScale()
// before the next one: a second call in a row would save 1.8 as the resting scale and shrink to
// 1.62.
void vlScaleButton::pressLook() {
    savedScaleX = getScaleX();
    savedScaleY = getScaleY();
    setScaleX((activeScale + 1) * savedScaleX);
    setScaleY((activeScale + 1) * savedScaleY);
}

// Assigns the saved values instead of dividing by the press factor, so it works even when that
// factor is 0. A scale set during the press is overwritten.
void vlScaleButton::restScale() {
    setScaleX(savedScaleX);
    setScaleY(savedScaleY);
}

void vlScaleButton::touchDown(int id) {
    touchId = id;
    pressLook();
    click();
}

// The id is unused because the view records the finger when it slides on.
void vlScaleButton::selected(int) { pressLook(); }

void vlScaleButton::lost(int) { restScale(); }

void vlScaleButton::pressed(int) {
    restScale();
    fire(signal);  // last: the bound method may take the button away
}

void vlScaleButton::setNormalSprite(const std::string& name) {
    normalSprite = name;
    // While the button is disabled only the name is stored and the picture on screen stays.
    if (enabled) showImage(*this, normalSprite);
}

void vlScaleButton::setDisabledSprite(const std::string& name) {
    disabledSprite = name;
    if (!enabled) showImage(*this, disabledSprite);
}
