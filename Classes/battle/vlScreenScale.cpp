// vlScreenScale.cpp — the design scale and the small-screen enlargement.
#include "battle/vlScreenScale.h"

#include "eng/FrameDriver.h"
#include "eng/Node.h"

namespace {
constexpr float kDesignWidth = 1536.0f;
constexpr float kSmallScreenWidth = 640.0f;
constexpr float kSmallScreenEnlargement = 1.2f;
}  // namespace

eng::Size battleWinSize() { return eng::FrameDriver::instance().getWinSize(); }

float designScale() { return battleWinSize().width / kDesignWidth; }

void enlargeForSmallScreen(eng::Node* node) {
    if (!node || battleWinSize().width != kSmallScreenWidth) return;
    node->setScaleX(node->getScaleX() * kSmallScreenEnlargement);
    node->setScaleY(node->getScaleY() * kSmallScreenEnlargement);
}
