// vlDesign.cpp — the design scale of the current window.
#include "services/vlDesign.h"

#include "eng/FrameDriver.h"

float designScale(float winWidth) { return winWidth / kDesignWidth; }

float designScale() { return designScale(eng::FrameDriver::instance().getWinSize().width); }
