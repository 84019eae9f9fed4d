// Device.h — what the game asks of the device it runs on beyond the window: a short buzz,
// and the screen kept on. Both go to the frame driver's platform backend; a backend that has
// no such thing (the desktop, headless) ignores them, and so does a call before there is one.
#pragma once

namespace eng {

/// Buzzes the device for about `milliseconds`.
void vibrate(int milliseconds);
/// Whether the device can buzz at all (a setting for it is worth showing).
bool canVibrate();
/// Keeps the screen from dimming and locking while `on`.
void keepScreenOn(bool on);

}  // namespace eng
