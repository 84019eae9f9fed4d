// vlFocusRing.h — the frame drawn round the button the keys (Tab, a gamepad's d-pad) have
// moved to, so a player without a pointer sees what Enter will press.
//
// A node added to the button itself: four thin bars along the button's own box, a little
// outside it, drawn over the button and pressed and scaled with it. Depends on eng/Node.h,
// eng/Sprite.h (in the .cpp).
#pragma once

#include "eng/Node.h"

/// A frame round its parent.
class vlFocusRing : public eng::Node {
public:
    /// A ring round `button` (a child of it, autoreleased), or null.
    static vlFocusRing* addTo(eng::Node* button);
    /// The ring's tag among its button's children.
    static constexpr int kTag = 0x46524e47;

protected:
    vlFocusRing() = default;
    bool initRound(eng::Node* button);
};
