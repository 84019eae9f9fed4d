// vlScreenScale.h — how the battle's pictures follow the window.
//
// The pictures are drawn for a screen 1536 wide and shown at k = W / 1536. The 640-point-wide
// phone window shows some of them 1.2 times larger on top of that.
// Depends on services/vlDesign.h (k itself), eng/FrameDriver.h (the window size).
#pragma once

#include "eng/Types.h"          // Size
#include "services/vlDesign.h"  // designScale: k = W / 1536

namespace eng {
class Node;
}

/// The window size W × H in points.
eng::Size battleWinSize();
/// On a window exactly 640 wide, multiplies both scales of `node` by 1.2; else nothing.
void enlargeForSmallScreen(eng::Node* node);
