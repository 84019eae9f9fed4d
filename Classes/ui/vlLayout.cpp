// vlLayout.cpp — reading a layout rule and applying it.
#include "ui/vlLayout.h"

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
        node->setScaleX(((rw * width) / 100.0f) / content.width);
        node->setScaleY(((rh * height) / 100.0f) / content.height);
    } else if (percentHeightScale) {
        node->setScale(((rh * height) / 100.0f) / content.height);
    } else if (percentWidthScale) {
        node->setScale(((rw * width) / 100.0f) / content.width);
    }

    // The world box includes the node's own scale: these give the target size for a node
    // whose own scale is still 1, which is how a freshly built description arrives here.
    if (absHeightScale && absWidthScale) {
        node->setScaleY(height / vlUINodeViewHolder::worldBoundingBox(node).size.height);
        node->setScaleX(width / vlUINodeViewHolder::worldBoundingBox(node).size.width);
    } else if (absHeightScale) {
        node->setScale(height / vlUINodeViewHolder::worldBoundingBox(node).size.height);
    } else if (absWidthScale) {
        node->setScale(width / vlUINodeViewHolder::worldBoundingBox(node).size.width);
    }

    if (dontUseTopScale) {
        float px = 1, py = 1;
        for (const eng::Node* n = node->getParent(); n; n = n->getParent()) {
            px *= n->getScaleX();
            py *= n->getScaleY();
        }
        node->setScaleX(node->getScaleX() / px);
        node->setScaleY(node->getScaleY() / py);
    }
}
