// vlLayout.cpp — reading a layout rule and applying it.
#include "ui/vlLayout.h"

#include <cmath>
#include <optional>

#include "eng/FrameDriver.h"
#include "ui/vlUINodeViewHolder.h"

vlLayout::vlLayout(const eng::ValueDict& dict)
    : relativToScreen(dict.boolFor("relativToScreen")),
      absPos(dict.boolFor("absPos")),
      percentPos(dict.boolFor("percentPos")),
      posX(dict.floatFor("posX")),
      posY(dict.floatFor("posY")),
      ancher(dict.boolFor("ancher")),
      AnchX(dict.floatFor("AnchX")),
      AnchY(dict.floatFor("AnchY")),
      absHeightScale(dict.boolFor("absHeightScale")),
      percentHeightScale(dict.boolFor("percentHeightScale")),
      absWidthScale(dict.boolFor("absWidthScale")),
      percentWidthScale(dict.boolFor("percentWidthScale")),
      height(dict.floatFor("height")),
      width(dict.floatFor("width")),
      dontUseTopScale(dict.boolFor("dontUseTopScale")) {}

namespace {
// target / measure, or nothing when the measure is zero or the quotient is not a finite
// number: a node without content, or under an ancestor scaled 0, then keeps the scale it
// has instead of taking an infinite or undefined one.
std::optional<float> scaleFor(float target, float measure) {
    if (measure == 0) return std::nullopt;
    const float scale = target / measure;
    if (!std::isfinite(scale)) return std::nullopt;
    return scale;
}

// A rule that scales both axes alike.
void setUniformScale(eng::Node* node, float target, float measure) {
    if (const std::optional<float> scale = scaleFor(target, measure)) node->setScale(*scale);
}
}  // namespace

void vlLayout::use(eng::Node* node, eng::Node* parent) const {
    if (!node) return;
    eng::Size reference =
        (!parent || relativToScreen) ? eng::FrameDriver::instance().getWinSize() : parent->getContentSize();
    const float rw = reference.width, rh = reference.height;

    if (ancher) node->setAnchorPoint(eng::Vec2(AnchX, AnchY));
    if (absPos) node->setPosition(eng::Vec2(posX, posY));
    if (percentPos) node->setPosition(eng::Vec2((rw * posX) / 100.0f, (rh * posY) / 100.0f));

    const eng::Size content = node->getContentSize();
    if (percentHeightScale && percentWidthScale) {
        node->setScaleX(scaleFor((rw * width) / 100.0f, content.width).value_or(node->getScaleX()));
        node->setScaleY(scaleFor((rh * height) / 100.0f, content.height).value_or(node->getScaleY()));
    } else if (percentHeightScale) {
        setUniformScale(node, (rh * height) / 100.0f, content.height);
    } else if (percentWidthScale) {
        setUniformScale(node, (rw * width) / 100.0f, content.width);
    }

    // The world box includes the node's own scale: these give the target size for a node
    // whose own scale is still 1, which is how a freshly built description arrives here.
    auto box = [node] { return vlUINodeViewHolder::worldBoundingBox(node).size; };
    if (absHeightScale && absWidthScale) {
        node->setScaleY(scaleFor(height, box().height).value_or(node->getScaleY()));
        node->setScaleX(scaleFor(width, box().width).value_or(node->getScaleX()));
    } else if (absHeightScale) {
        setUniformScale(node, height, box().height);
    } else if (absWidthScale) {
        setUniformScale(node, width, box().width);
    }

    if (dontUseTopScale) {
        float px = 1, py = 1;
        for (const eng::Node* n = node->getParent(); n; n = n->getParent()) {
            px *= n->getScaleX();
            py *= n->getScaleY();
        }
        node->setScaleX(scaleFor(node->getScaleX(), px).value_or(node->getScaleX()));
        node->setScaleY(scaleFor(node->getScaleY(), py).value_or(node->getScaleY()));
    }
}
