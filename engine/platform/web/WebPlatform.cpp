// WebPlatform.cpp — the web backend: canvas, WebGL 1 context, input, life cycle, clock.
//
// The browser calls back between frames, so every touch, click, key, focus change and
// visibility change is queued in order and handed to the engine by pollEvents(), inside the
// frame, as the other backends do. Sizes are checked at every poll: the canvas's backing
// store follows its CSS size × the device pixel ratio, and the points follow the pixels.
// A lost WebGL context puts the application in the background until it is given back, so
// the game rebuilds its own shader programs on the way back as it does on a phone. The
// page's layout gives the canvas its first size; the game lays its screens out for that
// shape once, so from then on a resize or a rotation fits the same shape into the canvas's
// parent (the page centres it between black bars) and the game keeps its points.
// A buzz is the browser's vibration, and a screen kept on its wake lock, where it has them.
// Touch handlers prevent the browser's own gestures (scrolling, zooming, the mouse events it
// would make from touches); mouse moves and releases are heard on the whole document, so a
// drag that leaves the canvas still ends. Gamepads are sampled once a frame (WebGamepads).
// The GL renderer is the desktop's, on WebGL 1.
// Depends on: emscripten's html5 API and WebGL, GlRenderer, WebAudioDevice, WebGamepads,
// TextureCache / ProgramCache (rebuilt after a lost context), TouchIdMap.
#include "eng/WebPlatform.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>  // max
#include <climits>    // LLONG_MIN
#include <cmath>      // lround
#include <cstring>    // strcmp
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "eng/EngineConfig.h"
#include "eng/FrameDriver.h"
#include "eng/InputEvent.h"
#include "eng/Keys.h"
#include "eng/Log.h"
#include "eng/Renderer.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"
#include "eng/Touch.h"
#include "gl/GlRenderer.h"
#include "web/WebAudioDevice.h"
#include "web/WebGamepads.h"

namespace eng {

namespace {

constexpr long long kMouseFinger = LLONG_MIN;  // the mouse's key in the finger map

// The whole page goes full screen, so its own layout (the letterbox) still applies.
// clang-format off
EM_JS(int, sl_web_set_fullscreen, (int on), {
    var d = document;
    var element = d.documentElement;
    var request = element.requestFullscreen || element.webkitRequestFullscreen;
    var exit = d.exitFullscreen || d.webkitExitFullscreen;
    if (!request || !exit) return 0;
    var busy = d.fullscreenElement || d.webkitFullscreenElement;
    try {
        var done = on ? (busy ? null : request.call(element)) : (busy ? exit.call(d) : null);
        if (done && done.catch) done.catch(function(e) { console.log("full screen refused: " + e); });
    } catch (e) {
        return 0;
    }
    return 1;
});
// clang-format on

// The largest box of the game's shape inside the canvas's parent (within its padding: the
// page keeps the screen's safe area clear that way), centred by the page.
// clang-format off
EM_JS(void, sl_web_fit_canvas, (const char* selector, double aspect), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var stage = canvas && canvas.parentElement;
    if (!stage) return;
    var style = getComputedStyle(stage);
    var w = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var h = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    if (w <= 0 || h <= 0) return;
    if (w > h * aspect)
        w = h * aspect;
    else
        h = w / aspect;
    var width = w + "px", height = h + "px";
    if (canvas.style.width !== width) canvas.style.width = width;
    if (canvas.style.height !== height) canvas.style.height = height;
});
// clang-format on

// clang-format off
EM_JS(int, sl_web_is_fullscreen, (), {
    return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0;
});
// clang-format on

// The page hears of the first frame drawn (its loading screen goes; a benchmark times it).
// clang-format off
EM_JS(void, sl_web_first_frame, (), {
    if (typeof performance !== "undefined" && performance.mark) performance.mark("searchlight-first-frame");
    if (Module.searchlight && Module.searchlight.firstFrame) Module.searchlight.firstFrame();
});
// clang-format on

// A buzz where the browser has one (phones; none on a desktop or in Safari).
// clang-format off
EM_JS(void, sl_web_vibrate, (int milliseconds), {
    if (typeof navigator.vibrate !== "function") return;
    try {
        navigator.vibrate(milliseconds);
    } catch (e) {
    }
});
// clang-format on

// Whether the browser buzzes: it has the call, on a device with a touch screen (desktop
// browsers have the call too, but nothing to buzz).
// clang-format off
EM_JS(int, sl_web_can_vibrate, (), {
    return typeof navigator.vibrate === "function" && (navigator.maxTouchPoints || 0) > 0 ? 1 : 0;
});
// clang-format on

// The screen kept on with a wake lock while it is wanted. The browser lets it go whenever
// the page is hidden; it is asked for again when the page shows while still wanted.
// clang-format off
EM_JS(void, sl_web_keep_screen_on, (int on), {
    var screen = Module.slScreen;
    if (!screen) {
        screen = Module.slScreen = {wanted: false, lock: null, asking: false};
        screen.drop = function() {
            var lock = screen.lock;
            screen.lock = null;
            if (lock) lock.release().catch(function() {});
        };
        screen.ask = function() {
            if (!screen.wanted || screen.lock || screen.asking || document.hidden) return;
            if (!navigator.wakeLock || !navigator.wakeLock.request) return;
            screen.asking = true;
            navigator.wakeLock.request("screen").then(function(lock) {
                screen.asking = false;
                screen.lock = lock;
                lock.addEventListener("release", function() {
                    if (screen.lock === lock) screen.lock = null;
                });
                if (!screen.wanted || document.hidden) screen.drop();  // changed meanwhile
            }, function(e) {
                screen.asking = false;
                console.log("web: the screen may dim (" + e.name + ")");
            });
        };
        document.addEventListener("visibilitychange", function() {
            if (document.hidden)
                screen.drop();
            else
                screen.ask();
        });
    }
    screen.wanted = on !== 0;
    if (screen.wanted)
        screen.ask();
    else
        screen.drop();
});
// clang-format on

// The keys the engine names, by the browser's key value.
Key keyFor(const char* key) {
    if (!std::strcmp(key, "Escape") || !std::strcmp(key, "Esc")) return Key::Escape;
    if (!std::strcmp(key, "Enter")) return Key::Enter;
    if (!std::strcmp(key, " ") || !std::strcmp(key, "Spacebar")) return Key::Space;
    if (!std::strcmp(key, "m") || !std::strcmp(key, "M")) return Key::M;
    if (!std::strcmp(key, "F11")) return Key::F11;
    if (!std::strcmp(key, "Tab")) return Key::Tab;
    if (!std::strcmp(key, "ArrowLeft") || !std::strcmp(key, "a") || !std::strcmp(key, "A")) return Key::Left;
    if (!std::strcmp(key, "ArrowRight") || !std::strcmp(key, "d") || !std::strcmp(key, "D")) return Key::Right;
    if (!std::strcmp(key, "ArrowUp") || !std::strcmp(key, "w") || !std::strcmp(key, "W")) return Key::Up;
    if (!std::strcmp(key, "ArrowDown") || !std::strcmp(key, "s") || !std::strcmp(key, "S")) return Key::Down;
    return Key::Other;
}

class WebPlatform : public Platform {
public:
    explicit WebPlatform(std::string canvas) : canvas_(std::move(canvas)) {}
    ~WebPlatform() override;

    const char* name() const override { return "web"; }
    bool createWindow(const WindowConfig& config) override;
    std::string windowFailure() const override { return failure_; }
    bool hasWindow() const override { return context_ > 0; }
    Size windowPoints() const override { return points_; }
    float pixelsPerPoint() const override {
        return points_.width > 0 ? float(pixelW_) / points_.width : 1.0f;
    }
    bool setFullscreen(bool on) override { return sl_web_set_fullscreen(on ? 1 : 0) != 0; }
    bool isFullscreen() const override { return sl_web_is_fullscreen() != 0; }
    PlatformEvent pollEvents(FrameDriver& driver) override;
    void present() override;
    double now() const override { return emscripten_get_now() / 1000.0; }
    // The browser paces the frames (its frame callback); the page must never block.
    void sleep(double) override {}
    /// Null until the context exists, and while it is lost.
    Renderer* renderer() override { return gl_.get(); }
    AudioDevice& audioDevice() override { return audio_; }
    bool screenshot(const std::string& path) override;
    void vibrate(int milliseconds) override { sl_web_vibrate(milliseconds); }
    bool canVibrate() const override { return sl_web_can_vibrate() != 0; }
    void keepScreenOn(bool on) override { sl_web_keep_screen_on(on ? 1 : 0); }

private:
    /// One input or life-cycle event, as the browser gave it.
    /// One input, or a life-cycle event (then `event` is not None), as the browser gave it;
    /// touch locations are in CSS pixels from the canvas's top-left corner until delivered.
    struct Queued {
        InputEvent input;
        PlatformEvent event = PlatformEvent::None;
    };

    /// Registers (or, off, removes) every callback of the page.
    void listen(bool on);
    void updateSizes();
    Vec2 toPoints(const Vec2& css) const;
    void queueTouches(TouchPhase phase, std::vector<Touch> touches);
    void onTouch(int type, const EmscriptenTouchEvent& e);
    bool onMouse(int type, const EmscriptenMouseEvent& e);
    void contextLost();
    void contextRestored();
    /// The application is in the background while the page is hidden or the context lost;
    /// queues EnterBackground / EnterForeground when that changes.
    void setBackground(bool hidden, bool contextLost);
    bool fail(const std::string& why);

    static EM_BOOL touchCallback(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL mouseCallback(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL keyCallback(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL focusCallback(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL visibilityCallback(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL contextCallback(int type, const void* reserved, void* self);

    std::string canvas_;
    std::string failure_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<GlRenderer> gl_;
    WebAudioDevice audio_;
    WebGamepads pads_;
    TouchIdMap fingers_;
    std::deque<Queued> queue_;
    bool mouseDown_ = false;
    bool hidden_ = false;       // the page is hidden
    bool contextLost_ = false;  // the WebGL context is gone for now
    bool presented_ = false;    // a frame has been shown
    Vec2 mouseOrigin_;          // the canvas's top-left corner in client pixels, taken at a press
    double cssW_ = 0, cssH_ = 0;
    double aspect_ = 0;  // width / height the game started with; kept from then on
    int fixedPointW_ = 0, fixedPointH_ = 0;
    int pixelW_ = 0, pixelH_ = 0;
    Size points_;
};

WebPlatform::~WebPlatform() {
    listen(false);
    gl_.reset();  // its GL objects go while the context is still there
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebPlatform::fail(const std::string& why) {
    failure_ = why;
    log("web: %s", why.c_str());
    return false;
}

bool WebPlatform::createWindow(const WindowConfig& config) {
    if (context_ > 0) return true;
    fixedPointW_ = config.pointWidth;
    fixedPointH_ = config.pointHeight;
    failure_.clear();
    if (emscripten_get_element_css_size(canvas_.c_str(), &cssW_, &cssH_) != EMSCRIPTEN_RESULT_SUCCESS)
        return fail("the page has no canvas " + canvas_);

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;  // the frame is opaque; the page shows nothing through it
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = false;  // the last frame is kept in the renderer's own target
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    context_ = emscripten_webgl_create_context(canvas_.c_str(), &attributes);
    if (context_ <= 0) {
        context_ = 0;
        return fail("the browser gives no WebGL context for " + canvas_);
    }
    emscripten_webgl_make_context_current(context_);
    log("web: %s, %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    gl_ = std::make_unique<GlRenderer>();
    const bool pointsGiven = fixedPointW_ > 0 && fixedPointH_ > 0;
    if (pointsGiven) aspect_ = double(fixedPointW_) / double(fixedPointH_);  // nothing stretched
    updateSizes();
    if (!pointsGiven) aspect_ = double(pixelW_) / double(pixelH_);
    // The points are the game's for good: its screens are laid out for them once.
    const int pointW = fixedPointW_ > 0 ? fixedPointW_ : int(engineConfig().defaultPoints.width);
    points_ = pointsGiven ? Size(float(fixedPointW_), float(fixedPointH_))
                          : Size(float(pointW), float(std::lround(pointW / aspect_)));
    log("web: the game sees %gx%g points", points_.width, points_.height);
    listen(true);
    // Whatever was made before this context (sizes only) gets real GL objects now.
    ProgramCache::instance().reloadDefaultPrograms();
    TextureCache::instance().reloadAllTextures();
    return true;
}

void WebPlatform::listen(bool on) {
    const char* c = canvas_.c_str();
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    void* self = on ? this : nullptr;  // off: every callback null
    emscripten_set_touchstart_callback(c, self, true, on ? touchCallback : nullptr);
    emscripten_set_touchmove_callback(c, self, true, on ? touchCallback : nullptr);
    emscripten_set_touchend_callback(c, self, true, on ? touchCallback : nullptr);
    emscripten_set_touchcancel_callback(c, self, true, on ? touchCallback : nullptr);
    emscripten_set_mousedown_callback(c, self, true, on ? mouseCallback : nullptr);
    emscripten_set_mousemove_callback(document, self, true, on ? mouseCallback : nullptr);
    emscripten_set_mouseup_callback(document, self, true, on ? mouseCallback : nullptr);
    emscripten_set_keydown_callback(window, self, true, on ? keyCallback : nullptr);
    emscripten_set_focus_callback(window, self, true, on ? focusCallback : nullptr);
    emscripten_set_blur_callback(window, self, true, on ? focusCallback : nullptr);
    emscripten_set_visibilitychange_callback(self, true, on ? visibilityCallback : nullptr);
    emscripten_set_webglcontextlost_callback(c, self, true, on ? contextCallback : nullptr);
    emscripten_set_webglcontextrestored_callback(c, self, true, on ? contextCallback : nullptr);
}

void WebPlatform::updateSizes() {
    // The game lays its screens out once, so later changes of the page keep its shape.
    if (aspect_ > 0) sl_web_fit_canvas(canvas_.c_str(), aspect_);
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
    const int pw = std::max(1, int(std::lround(w * ratio))), ph = std::max(1, int(std::lround(h * ratio)));
    cssW_ = std::max(1.0, w);
    cssH_ = std::max(1.0, h);
    if (pw == pixelW_ && ph == pixelH_) return;
    pixelW_ = pw;
    pixelH_ = ph;
    emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
    if (gl_) gl_->setFrame(pw, ph, 0, 0, pw, ph);
    log("web: canvas of %dx%d pixels (%gx%g CSS pixels at %g)", pw, ph, w, h, ratio);
}

Vec2 WebPlatform::toPoints(const Vec2& css) const {
    return Vec2(css.x * points_.width / float(cssW_), (float(cssH_) - css.y) * points_.height / float(cssH_));
}

void WebPlatform::queueTouches(TouchPhase phase, std::vector<Touch> touches) {
    if (touches.empty()) return;
    queue_.push_back(Queued{InputEvent::touch(phase, std::move(touches))});
}

void WebPlatform::onTouch(int type, const EmscriptenTouchEvent& e) {
    std::vector<Touch> changed;
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        if (!t.isChanged) continue;
        const Vec2 at(float(t.targetX), float(t.targetY));
        int id = -1;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            id = fingers_.acquire(t.identifier);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            id = fingers_.find(t.identifier);
        else
            id = fingers_.release(t.identifier);
        if (id >= 0) changed.emplace_back(id, at);
    }
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                  : TouchPhase::Cancelled;
    queueTouches(phase, std::move(changed));
}

bool WebPlatform::onMouse(int type, const EmscriptenMouseEvent& e) {
    if (e.button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (mouseDown_) return true;
        mouseDown_ = true;
        mouseOrigin_ = Vec2(float(e.clientX - e.targetX), float(e.clientY - e.targetY));
        queueTouches(TouchPhase::Began,
                     {Touch(fingers_.acquire(kMouseFinger), Vec2(float(e.targetX), float(e.targetY)))});
        return true;  // no text selection, no drag of the canvas
    }
    if (!mouseDown_) return false;  // hovering is no touch; the page keeps its events
    const Vec2 at(float(e.clientX) - mouseOrigin_.x, float(e.clientY) - mouseOrigin_.y);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        queueTouches(TouchPhase::Moved, {Touch(fingers_.find(kMouseFinger), at)});
    } else {
        mouseDown_ = false;
        queueTouches(TouchPhase::Ended, {Touch(fingers_.release(kMouseFinger), at)});
    }
    return false;
}

EM_BOOL WebPlatform::touchCallback(int type, const EmscriptenTouchEvent* e, void* self) {
    static_cast<WebPlatform*>(self)->onTouch(type, *e);
    return true;  // the browser neither scrolls, zooms nor makes mouse events of it
}

EM_BOOL WebPlatform::mouseCallback(int type, const EmscriptenMouseEvent* e, void* self) {
    return static_cast<WebPlatform*>(self)->onMouse(type, *e);
}

EM_BOOL WebPlatform::keyCallback(int, const EmscriptenKeyboardEvent* e, void* self) {
    const Key key = keyFor(e->key);
    if (key == Key::Other || e->ctrlKey || e->altKey || e->metaKey) return false;  // the browser's
    if (!e->repeat || isAimKey(key)) {  // a held aim key swings the light on
        static_cast<WebPlatform*>(self)->queue_.push_back(Queued{InputEvent::press(key)});
    }
    // Space would scroll, the arrows too, Tab would move the page's focus and F11 would make
    // the browser full screen its own way; Esc still leaves full screen, which the browser does
    // not let a page prevent.
    return true;
}

EM_BOOL WebPlatform::focusCallback(int type, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebPlatform*>(self)->queue_.push_back(
        Queued{InputEvent::focus(type == EMSCRIPTEN_EVENT_FOCUS)});
    return false;
}

EM_BOOL WebPlatform::visibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    platform->setBackground(e->hidden, platform->contextLost_);
    return false;
}

void WebPlatform::setBackground(bool hidden, bool contextLost) {
    const bool was = hidden_ || contextLost_;
    hidden_ = hidden;
    contextLost_ = contextLost;
    const bool now = hidden_ || contextLost_;
    if (now == was) return;
    Queued q;
    q.event = now ? PlatformEvent::EnterBackground : PlatformEvent::EnterForeground;
    queue_.push_back(std::move(q));
}

EM_BOOL WebPlatform::contextCallback(int type, const void*, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST)
        platform->contextLost();
    else
        platform->contextRestored();
    return true;  // a lost context may be given back
}

void WebPlatform::contextLost() {
    log("web: the WebGL context was lost; drawing waits for it to come back");
    gl_.reset();
    setBackground(hidden_, true);
}

void WebPlatform::contextRestored() {
    log("web: the WebGL context is back");
    emscripten_webgl_make_context_current(context_);
    gl_ = std::make_unique<GlRenderer>();
    gl_->setFrame(pixelW_, pixelH_, 0, 0, pixelW_, pixelH_);
    // Every handle died with the old context: programs and images are made again.
    ProgramCache::instance().reloadDefaultPrograms();
    TextureCache::instance().reloadAllTextures();
    // The game builds its own programs again when it comes back to the foreground, as after
    // a phone's trip to the background, which is where contexts are lost there.
    setBackground(hidden_, false);
}

PlatformEvent WebPlatform::pollEvents(FrameDriver& driver) {
    if (context_ > 0) updateSizes();
    while (!queue_.empty()) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        if (q.event != PlatformEvent::None) return q.event;
        for (Touch& t : q.input.touches) t.setLocation(toPoints(t.getLocation()));
        driver.deliver(q.input);
    }
    pads_.step(driver);
    return PlatformEvent::None;
}

void WebPlatform::present() {
    // The browser shows the canvas when the frame callback returns; there is nothing to swap.
    if (!gl_) return;
    gl_->presentFrame();
    if (!presented_) {
        presented_ = true;
        sl_web_first_frame();
    }
}

bool WebPlatform::screenshot(const std::string&) {
    log("Screenshot: not in the browser (its own tools take them)");
    return false;
}

}  // namespace

std::unique_ptr<Platform> createWebPlatform(const std::string& canvasSelector) {
    return std::make_unique<WebPlatform>(canvasSelector);
}

}  // namespace eng
