// Device.cpp — the device's buzz and screen, through the frame driver's platform.
#include "eng/Device.h"

#include "eng/FrameDriver.h"
#include "eng/Platform.h"

namespace eng {

void vibrate(int milliseconds) {
    if (Platform* platform = FrameDriver::instance().getPlatform()) platform->vibrate(milliseconds);
}

bool canVibrate() {
    Platform* platform = FrameDriver::instance().getPlatform();
    return platform && platform->canVibrate();
}

void keepScreenOn(bool on) {
    if (Platform* platform = FrameDriver::instance().getPlatform()) platform->keepScreenOn(on);
}

}  // namespace eng
