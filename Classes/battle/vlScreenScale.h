// vlScreenScale.h — how the battle's pictures follow the window.
//
// The pictures are drawn for a screen 1536 wide and shown at k = W / 1536. The 640-point-wide
// phone window shows some of them 1.2 times larger on top of that.
// Depends on eng/FrameDriver.h (the window size).
#pragma once

#include "eng/Types.h"  // Size

namespace eng {
class Node;
}

/// The window size W × H in points.
eng::Size battleWinSize();
/// k = W / 1536.
float designScale();
/// On a window exactly 640 wide, multiplies both scales of `node` by 1.2; else nothing.
void enlargeForSmallScreen(eng::Node* node);
