// vlScreenScale.cpp — the window size and the small-screen enlargement.
#include "battle/vlScreenScale.h"

#include "eng/FrameDriver.h"
#include "eng/Node.h"

namespace {
// Reads the window size from the frame driver at each call and scales nodes for the small window.
// The factor multiplies the node's present scale, so a second call on one node gives 1.44.
constexpr float kSmallScreenWidth = 640.0f;
constexpr float kSmallScreenEnlargement = 1.2f;
}  // namespace

eng::Size battleWinSize() { return eng::FrameDriver::instance().getWinSize(); }

void enlargeForSmallScreen(eng::Node* node) {
    if (!node || battleWinSize().width != kSmallScreenWidth) return;
    node->setScaleX(node->getScaleX() * kSmallScreenEnlargement);
    node->setScaleY(node->getScaleY() * kSmallScreenEnlargement);
}
