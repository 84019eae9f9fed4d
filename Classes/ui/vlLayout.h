// vlLayout.h — one layout rule of a UI node: anchor, position and scale against the screen
// or the parent's content size.
//
// Descriptions are written once for every screen size; a rule says "centre me", "be 10 % of
// the screen's height" or "be 300 points wide whatever my parents' scale". Rules are applied
// once after a view is built (vlUINode::useLayouts). All arithmetic is single precision.
// Depends on eng/Node.h, eng/Value.h; eng/FrameDriver.h (window size) and ui/vlUINodeViewHolder.h
// (box) in the .cpp.
#pragma once

#include "eng/Node.h"
#include "eng/Value.h"

/// A layout rule read from one entry of a node's "layouts" array.
class vlLayout {
public:
    vlLayout() = default;
    /// Reads the rule's keys; an absent key gives false or 0.
    explicit vlLayout(const eng::ValueDict& dict);

    /// Applies the rule to `node`; `parent` is its parent, or null to measure against the screen.
    /// A scale that would divide by zero (a node without content, an ancestor scaled 0) or
    /// come out infinite is left as the node has it.
    void use(eng::Node* node, eng::Node* parent) const;

    bool relativToScreen = false;
    bool absPos = false;
    bool percentPos = false;
    float posX = 0;
    float posY = 0;
    bool ancher = false;
    float AnchX = 0;
    float AnchY = 0;
    bool absHeightScale = false;
    bool percentHeightScale = false;
    bool absWidthScale = false;
    bool percentWidthScale = false;
    float height = 0;
    float width = 0;
    bool dontUseTopScale = false;
};
