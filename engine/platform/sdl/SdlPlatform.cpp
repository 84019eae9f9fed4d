// SdlPlatform.cpp — the windowed backend: SDL2 window, OpenGL ES 2.0 context, input, sound.
//
// Sizes: the window is W × H pixels (by default the largest window of the engine
// configuration's default points' aspect inside 90 % of the display's usable area); the game
// sees points, fixed when the window opens (eng/FrameFit.h: as wide as the default points
// unless set, the height following the window's aspect then, never wider in shape than the
// default points). Whatever the window's shape then or later (full screen, a resize), the
// points are drawn scaled to fit and centred, with a black backdrop around them. Input goes
// through the same fit: a press on the backdrop is no touch, and a finger that slides onto
// it stays at the rectangle's edge. Mouse and
// touch-screen fingers share one map of small ids, so a lone mouse is always finger 0, a
// first finger is 0 too, and a finger that lands while the mouse button is down gets the
// next free id (they never collide). SDL's mouse events synthesised from touches are
// ignored: the finger events already carry them. Presses of the keys the engine names go to
// the KeyDispatch once per press (a phone's back key is Escape; the aim keys repeat while
// held), and so does the window gaining or losing the keyboard focus; gamepads arrive as the
// keys they stand for (SdlGamepads). Minimise/restore and the mobile
// background/foreground events become EnterBackground/EnterForeground; closing (or Ctrl+Q)
// is Quit.
// Frames are drawn straight into the window's back buffer and swapped; the offscreen video
// driver's surface keeps the size the window was made with, so once such a window has
// another size its frames go through a colour target of the renderer.
// Depends on: SDL2, GLES 2.0, GlRenderer, SdlAudioDevice, SdlGamepads, stb_image_write,
// TextureCache/ProgramCache.
#include "eng/SdlPlatform.h"

#include <SDL.h>

#include <GLES2/gl2.h>

#include <algorithm>  // min
#include <climits>    // LLONG_MIN
#include <cmath>      // floor
#include <memory>
#include <string>
#include <vector>

#include "eng/EngineConfig.h"
#include "eng/FrameDriver.h"
#include "eng/FrameFit.h"
#include "eng/Log.h"
#include "eng/Renderer.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"
#include "eng/Touch.h"
#include "gl/GlRenderer.h"
#include "sdl/SdlAudioDevice.h"
#include "sdl/SdlGamepads.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// Assumed when SDL cannot tell the display's size.
constexpr SDL_Rect kAssumedDisplay{0, 0, 1024, 768};

constexpr long long kMouseFinger = LLONG_MIN;  // the mouse's key in the finger map

// The largest window of aspect w:h inside 90 % of `area`.
void fitWindow(const SDL_Rect& area, double aspectW, double aspectH, int& width, int& height) {
    const double maxW = area.w * 0.9, maxH = area.h * 0.9;
    double h = maxH, w = h * aspectW / aspectH;
    if (w > maxW) {
        w = maxW;
        h = w * aspectH / aspectW;
    }
    width = std::max(1, int(std::floor(w)));
    height = std::max(1, int(std::floor(h)));
}

class SdlPlatform : public Platform {
public:
    SdlPlatform() = default;
    ~SdlPlatform() override;

    const char* name() const override { return "sdl"; }
    bool createWindow(const WindowConfig& config) override;
    std::string windowFailure() const override { return failure_; }
    bool hasWindow() const override { return window_ != nullptr; }
    Size windowPoints() const override { return fit_.points; }
    float pixelsPerPoint() const override { return fit_.pixelsPerPoint(); }
    Rect framePixels() const override { return fit_.rect(); }
    PlatformEvent pollEvents(FrameDriver& driver) override;
    void present() override;
    double now() const override;
    void sleep(double seconds) override;
    Renderer* renderer() override { return gl_.get(); }
    AudioDevice& audioDevice() override { return audio_; }
    bool screenshot(const std::string& path) override;
    bool setFullscreen(bool on) override;
    bool isFullscreen() const override {
        return window_ &&
               (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

private:
    void updateSizes();
    /// Window coordinates (top-left origin) to fractions of the window.
    Vec2 windowToFraction(float x, float y) const;
    /// Delivers one phase of finger `id` at a position in fractions of the window (top-left
    /// origin), as the point under it (the nearest one of the rectangle's edge).
    void dispatch(FrameDriver& driver, TouchPhase phase, int id, const Vec2& fraction);

    /// Records and logs why the window could not be made; returns false.
    bool fail(const std::string& why);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string failure_;
    std::unique_ptr<GlRenderer> gl_;
    SdlAudioDevice audio_;
    SdlGamepads pads_;
    TouchIdMap fingers_;
    bool mouseDown_ = false;
    bool background_ = false;
    int pixelW_ = 0, pixelH_ = 0;
    // The points (fixed when the window opens) and where they go in the drawable.
    FrameFit fit_ = FrameFit::of(1, 1, engineConfig().defaultPoints);
    // The offscreen driver's surface has the window's first size for good.
    bool fixedSurface_ = false;
    long long framesShown_ = 0;
    int surfaceW_ = 0, surfaceH_ = 0;
};

SdlPlatform::~SdlPlatform() {
    gl_.reset();  // its GL objects go while the context is still current
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlPlatform::createWindow(const WindowConfig& config) {
    if (window_) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    const int pointW = config.pointWidth, pointH = config.pointHeight;
    int width = config.pixelWidth, height = config.pixelHeight;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) width = mode.w, height = mode.h;
    } else if (width <= 0 || height <= 0) {
        SDL_Rect area = kAssumedDisplay;
        if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0)
            SDL_GetDisplayBounds(0, &area);
        // With both point sizes given the window takes their aspect, so nothing is stretched.
        const bool pointsGiven = pointW > 0 && pointH > 0;
        const Size aspect = pointsGiven ? Size(float(pointW), float(pointH)) : engineConfig().defaultPoints;
        fitWindow(area, aspect.width, aspect.height, width, height);
    }
    if (width <= 0 || height <= 0) {
        width = int(engineConfig().defaultPoints.width);
        height = int(engineConfig().defaultPoints.height);
    }
    const std::string title = config.title.empty() ? engineConfig().windowTitle : config.title;

    failure_.clear();
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_)
        return fail("cannot open a window of " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels: " + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = std::string("cannot create an OpenGL ES 2.0 context for a window of ") +
                                std::to_string(width) + "x" + std::to_string(height) +
                                " pixels: " + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return fail(why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
        log("SDL: vsync not available: %s", SDL_GetError());
    log("SDL: %s, %s (%s video)", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());

    gl_ = std::make_unique<GlRenderer>();
    fixedSurface_ = SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
    SDL_GL_GetDrawableSize(window_, &surfaceW_, &surfaceH_);
    if (surfaceW_ <= 0 || surfaceH_ <= 0) SDL_GetWindowSize(window_, &surfaceW_, &surfaceH_);
    // The game lays its screens out once, for these points; a later shape only rescales them.
    fit_ = FrameFit::of(
        surfaceW_, surfaceH_,
        FrameFit::startPoints(surfaceW_, surfaceH_, pointW, pointH, engineConfig().defaultPoints));
    updateSizes();
    // Whatever was made before this context (sizes only, or in a lost context) gets real
    // GL objects now.
    ProgramCache::instance().reloadDefaultPrograms();
    TextureCache::instance().reloadAllTextures();
    pads_.start();  // the pads plugged in already are reported as plugged in from now on
    return true;
}

bool SdlPlatform::fail(const std::string& why) {
    failure_ = why;
    log("SDL: %s", why.c_str());
    return false;
}

void SdlPlatform::updateSizes() {
    SDL_GL_GetDrawableSize(window_, &pixelW_, &pixelH_);
    if (pixelW_ <= 0 || pixelH_ <= 0) SDL_GetWindowSize(window_, &pixelW_, &pixelH_);
    fit_ = FrameFit::of(pixelW_, pixelH_, fit_.points);
    if (gl_) {
        gl_->setFrame(fit_.windowW, fit_.windowH, fit_.x, fit_.y, fit_.w, fit_.h);
        gl_->setDrawThroughTarget(fixedSurface_ && (pixelW_ != surfaceW_ || pixelH_ != surfaceH_));
    }
}

Vec2 SdlPlatform::windowToFraction(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return Vec2(x / float(std::max(1, w)), y / float(std::max(1, h)));
}

void SdlPlatform::dispatch(FrameDriver& driver, TouchPhase phase, int id, const Vec2& fraction) {
    if (id < 0) return;
    driver.deliver(InputEvent::touch(phase, {Touch(id, fit_.pointAt(fraction.x, fraction.y))}));
}

namespace {

// The keys the engine names; every other key is Key::Other.
Key keyFor(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_m:
            return Key::M;
        case SDLK_F11:
            return Key::F11;
        case SDLK_TAB:
            return (SDL_GetModState() & KMOD_SHIFT) ? Key::TabBack : Key::Tab;
        case SDLK_LEFT:
        case SDLK_a:
            return Key::Left;
        case SDLK_RIGHT:
        case SDLK_d:
            return Key::Right;
        case SDLK_UP:
        case SDLK_w:
            return Key::Up;
        case SDLK_DOWN:
        case SDLK_s:
            return Key::Down;
        default:
            return Key::Other;
    }
}

}  // namespace

PlatformEvent SdlPlatform::pollEvents(FrameDriver& driver) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return PlatformEvent::Quit;
            case SDL_APP_WILLENTERBACKGROUND:
                if (!background_) {
                    background_ = true;
                    return PlatformEvent::EnterBackground;
                }
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (background_) {
                    background_ = false;
                    return PlatformEvent::EnterForeground;
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background_) {
                    background_ = true;
                    return PlatformEvent::EnterBackground;
                }
                if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                    background_) {
                    background_ = false;
                    return PlatformEvent::EnterForeground;
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateSizes();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) driver.deliver(InputEvent::focus(true));
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) driver.deliver(InputEvent::focus(false));
                break;
            case SDL_KEYDOWN: {
                // Ctrl+Q quits from any screen, as the window's close button does.
                if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) return PlatformEvent::Quit;
                // A held key repeats; the game hears one press, but for the aim keys, which
                // swing the light on while they are held.
                const Key key = keyFor(e.key.keysym.sym);
                if (!e.key.repeat || isAimKey(key)) driver.deliver(InputEvent::press(key));
                break;
            }
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
                    break;
                const Vec2 at = windowToFraction(float(e.button.x), float(e.button.y));
                if (!fit_.covers(at.x, at.y)) break;  // the backdrop: the game is not there
                mouseDown_ = true;
                dispatch(driver, TouchPhase::Began, fingers_.acquire(kMouseFinger), at);
                break;
            }
            case SDL_MOUSEMOTION:
                // Only a pressed mouse is a finger; hovering is not a touch.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                dispatch(driver, TouchPhase::Moved, fingers_.find(kMouseFinger),
                         windowToFraction(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                    break;
                mouseDown_ = false;
                dispatch(driver, TouchPhase::Ended, fingers_.release(kMouseFinger),
                         windowToFraction(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window, top-left origin.
                const Vec2 at(e.tfinger.x, e.tfinger.y);
                // A finger id is unique within its touch device; fold the device in.
                const long long key = (static_cast<long long>(e.tfinger.touchId) << 20) ^ e.tfinger.fingerId;
                if (e.type == SDL_FINGERDOWN) {
                    // One landing on the backdrop is no touch, nor are its moves and lifting.
                    if (fit_.covers(at.x, at.y))
                        dispatch(driver, TouchPhase::Began, fingers_.acquire(key), at);
                } else if (e.type == SDL_FINGERMOTION) {
                    dispatch(driver, TouchPhase::Moved, fingers_.find(key), at);
                } else {
                    dispatch(driver, TouchPhase::Ended, fingers_.release(key), at);
                }
                break;
            }
            default:
                pads_.handle(e, driver);
                break;
        }
    }
    pads_.step(driver);
    return PlatformEvent::None;
}

void SdlPlatform::present() {
    if (!window_ || !gl_) return;
    gl_->presentFrame();
    SDL_GL_SwapWindow(window_);
    // Sounds preloaded for later are loaded once the first frame is on the screen.
    if (framesShown_++ > 0) audio_.loadPending();
}

bool SdlPlatform::setFullscreen(bool on) {
    if (!window_) return false;
    // The points stay; the frame keeps their shape on the new screen.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning("SDL: can't switch full screen %s: %s", on ? "on" : "off", SDL_GetError());
        return false;
    }
    updateSizes();  // the size event follows, but the next frame should not wait for it
    return true;
}

double SdlPlatform::now() const {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void SdlPlatform::sleep(double seconds) {
    if (seconds <= 0) return;
    const double until = now() + seconds;
    // SDL_Delay has millisecond steps; the rest is too short to matter for frame pacing.
    if (seconds >= 0.001) SDL_Delay(Uint32(seconds * 1000.0));
    while (now() < until && until - now() > 0.0005) SDL_Delay(0);
}

bool SdlPlatform::screenshot(const std::string& path) {
    if (!gl_) {
        logWarning("Screenshot: no window");
        return false;
    }
    // A frame that has been swapped is gone from the back buffer: the scene, unchanged since,
    // is drawn again and read before any swap.
    FrameDriver& driver = FrameDriver::instance();
    if (!gl_->canReadFrame() && gl_->drewFrame() && driver.getPlatform() == this) driver.drawScene();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!gl_->readPixels(rgba, w, h)) {
        logWarning("Screenshot: no frame has been drawn yet");
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        logError("Screenshot: can't write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Platform> createSdlPlatform() {
    // Touches arrive as finger events; mouse events made from them are ignored by the
    // platform, and no touch events are to be made from the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__linux__)
    // Without a display server to talk to, say so before SDL probes its drivers: the
    // display libraries print warnings of their own while they fail.
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((!requested || !*requested) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        log("SDL: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SDL: video is not available: %s", SDL_GetError());
        return nullptr;
    }
    // With no display SDL falls back to its window-less drivers by itself; a game nobody
    // sees is no use, so those count only when they were asked for (tests, screenshots).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool windowless = driver && (SDL_strcmp(driver, "offscreen") == 0 ||
                                       SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "evdev") == 0);
    if (windowless && !(asked && SDL_strcasestr(asked, driver))) {
        log("SDL: no display (only the %s video driver started; set SDL_VIDEODRIVER=%s to use it)", driver,
            driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        log("SDL: no display (%s video)", SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    return std::make_unique<SdlPlatform>();
}

}  // namespace eng
