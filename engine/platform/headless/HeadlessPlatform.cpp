// HeadlessPlatform.cpp — the backend with no window, no GL and no sound device.
//
// The "window" is only a size in points; the clock moves only when the frame driver paces
// a frame (sleep), so a run is the same on any machine; input comes from a queue that tests
// fill, delivered in order by pollEvents(). Sizes not given come from the
// engine configuration's default points. Depends on: eng/HeadlessPlatform.h,
// eng/FrameDriver.h (touch and key dispatch), eng/EngineConfig.h, eng/Log.h.
#include "eng/HeadlessPlatform.h"

#include <cmath>  // lround

#include "eng/EngineConfig.h"  // the default size
#include "eng/FrameDriver.h"   // where queued touches and keys are delivered
#include "eng/Log.h"           // refused screenshots

namespace eng {

HeadlessPlatform::HeadlessPlatform(Size points)
    : points_(points.width > 0 && points.height > 0 ? points : engineConfig().defaultPoints) {}

HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::createWindow(const WindowConfig& config) {
    if (config.pointWidth > 0 && config.pointHeight > 0) {
        points_ = Size(float(config.pointWidth), float(config.pointHeight));
    } else if (config.pointWidth > 0 || (config.pixelWidth > 0 && config.pixelHeight > 0)) {
        // Only part of the size is given: the width in points (the default unless set) and the
        // height from the pixel aspect, or from the current aspect when no pixels are given.
        const int width = config.pointWidth > 0 ? config.pointWidth : int(engineConfig().defaultPoints.width);
        const double aspect = (config.pixelWidth > 0 && config.pixelHeight > 0)
                                  ? double(config.pixelHeight) / config.pixelWidth
                                  : double(points_.height) / points_.width;
        points_ = Size(float(width), float(std::lround(width * aspect)));
    }
    fullscreen_ = config.fullscreen;
    window_ = true;
    return true;
}

PlatformEvent HeadlessPlatform::pollEvents(FrameDriver& driver) {
    while (!queue_.empty()) {
        Queued item = std::move(queue_.front());
        queue_.pop_front();
        switch (item.kind) {
            case Queued::Kind::Event:
                return item.event;
            case Queued::Kind::Key:
                driver.deliver(InputEvent::press(item.key));
                break;
            case Queued::Kind::Focus:
                driver.deliver(InputEvent::focus(item.focused));
                break;
            case Queued::Kind::Touch:
                driver.deliver(InputEvent::touch(item.phase, std::move(item.touches)));
                break;
        }
    }
    return PlatformEvent::None;
}

Renderer* HeadlessPlatform::renderer() { return &renderer_; }

bool HeadlessPlatform::screenshot(const std::string& path) {
    log("headless: no pixels to write a screenshot to %s", path.c_str());
    return false;
}

void HeadlessPlatform::queueTouches(TouchPhase phase, std::vector<Touch> touches) {
    queue_.push_back(
        Queued{Queued::Kind::Touch, phase, std::move(touches), PlatformEvent::None, Key::Other, false});
}

void HeadlessPlatform::queueEvent(PlatformEvent event) {
    if (event == PlatformEvent::None) return;
    queue_.push_back(Queued{Queued::Kind::Event, TouchPhase::Began, {}, event, Key::Other, false});
}

void HeadlessPlatform::queueFocus(bool focused) {
    queue_.push_back(
        Queued{Queued::Kind::Focus, TouchPhase::Began, {}, PlatformEvent::None, Key::Other, focused});
}

void HeadlessPlatform::queueKey(Key key) {
    queue_.push_back(Queued{Queued::Kind::Key, TouchPhase::Began, {}, PlatformEvent::None, key, false});
}

}  // namespace eng
