// vlFocusRing.cpp — four bars round the focused button.
#include "ui/vlFocusRing.h"

#include "eng/Sprite.h"

namespace {
const eng::Color3B kRingColor(244, 220, 154);  // the dialogs' gold
constexpr float kThickness = 4;                // screen points, whatever the button's scale
constexpr float kOutside = 3;                  // screen points between the button and the ring
constexpr const char* kBar = "nullImg.png";    // a white square
}  // namespace

vlFocusRing* vlFocusRing::addTo(eng::Node* button) {
    if (!button) return nullptr;
    return eng::initAndAutorelease(new vlFocusRing(),
                                   [&](vlFocusRing* ring) { return ring->initRound(button); });
}

bool vlFocusRing::initRound(eng::Node* button) {
    if (!eng::Node::init()) return false;
    // The button's scale on screen, so the bars are as thick on a small button as on a big one.
    float sx = 1, sy = 1;
    for (const eng::Node* n = button; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    if (sx <= 0 || sy <= 0) return false;
    const eng::Size size = button->getContentSize();
    const float tx = kThickness / sx, ty = kThickness / sy, ox = kOutside / sx, oy = kOutside / sy;
    const float w = size.width + 2 * (ox + tx), h = size.height + 2 * (oy + ty);
    struct Bar {
        float x, y, width, height;  // centre and size in the button's coordinates
    };
    const Bar bars[] = {
        {size.width / 2, -oy - ty / 2, w, ty},
        {size.width / 2, size.height + oy + ty / 2, w, ty},
        {-ox - tx / 2, size.height / 2, tx, h},
        {size.width + ox + tx / 2, size.height / 2, tx, h},
    };
    for (const Bar& b : bars) {
        eng::Sprite* bar = eng::Sprite::create(kBar);
        if (!bar) return false;
        const eng::Size picture = bar->getContentSize();
        if (picture.width <= 0 || picture.height <= 0) return false;
        bar->setColor(kRingColor);
        bar->setScaleX(b.width / picture.width);
        bar->setScaleY(b.height / picture.height);
        bar->setPosition(eng::Vec2(b.x, b.y));
        addChild(bar);
    }
    setTag(kTag);
    button->addChild(this, 1000);
    return true;
}
