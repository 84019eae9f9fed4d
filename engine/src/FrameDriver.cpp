// FrameDriver.cpp — the frame loop around the one running scene, and the update Scheduler.
//
// A frame is: input (platform events into the TouchDispatch, life-cycle events to the
// Application, all through deliver(); then an input source's), scheduled updates,
// actions, draw and present, then the AutoreleasePool is drained and the frame is paced to
// the animation interval with the platform's sleep. While stopped, a frame only polls input
// and drains the pool. The driver never makes a backend: the host installs one, and until
// then frames run without input or drawing.
// Depends on: eng/FrameDriver.h, eng/Platform.h, eng/Renderer.h, eng/Node.h,
// eng/Application.h, eng/EngineConfig.h, eng/Log.h.
#include "eng/FrameDriver.h"

#include <algorithm>  // find, remove

#include "eng/Application.h"   // background / foreground hooks
#include "eng/EngineConfig.h"  // the window size without a platform
#include "eng/Log.h"           // statistics and refused arguments
#include "eng/Node.h"          // Scene, Node::update
#include "eng/Platform.h"      // events, clock, renderer
#include "eng/Renderer.h"      // beginFrame / endFrame, draw-call counts

namespace eng {

namespace {

// The first dt after the clock was reset. Not 0, so that game code dividing by dt stays
// finite; small enough that nothing visibly moves.
constexpr float kRestartDelta = 1.0f / 1000.0f;

}  // namespace

// --- Scheduler --------------------------------------------------------------------

void Scheduler::scheduleUpdate(Node* node) {
    if (!node) {
        log("Scheduler::scheduleUpdate: null node ignored");
        return;
    }
    if (isScheduled(node)) return;
    nodes_.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it == nodes_.end() || !node) return;
    if (updating_) {
        *it = nullptr;  // update() is walking the list by index; compacted when it ends
    } else {
        nodes_.erase(it);
    }
}

bool Scheduler::isScheduled(const Node* node) const {
    return node && std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end();
}

void Scheduler::update(float dt) {
    if (updating_) {
        log("Scheduler::update: called from inside an update; ignored");
        return;
    }
    updating_ = true;
    // Nodes scheduled during this pass are appended past `count` and start next frame.
    const size_t count = nodes_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = nodes_[i];
        if (!node || !node->isRunning()) continue;
        RefPtr<Node> keep(node);  // the node may remove itself from the tree in its update
        node->update(dt);
    }
    updating_ = false;
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
}

void Scheduler::clear() {
    if (updating_) {
        std::fill(nodes_.begin(), nodes_.end(), nullptr);
    } else {
        nodes_.clear();
    }
}

// --- FrameDriver ------------------------------------------------------------------

FrameDriver& FrameDriver::instance() {
    // Never destroyed on purpose: node destructors call back into the driver, and nodes
    // may still be released by other singletons while the process exits.
    static FrameDriver* driver = new FrameDriver();
    return *driver;
}

FrameDriver::FrameDriver() = default;

FrameDriver::~FrameDriver() { reset(); }

void FrameDriver::setPlatform(std::unique_ptr<Platform> platform) {
    platform_ = std::move(platform);
    // Textures and programs made from now on go to the new backend's renderer (one whose
    // window is not open yet makes its renderer current itself once it is).
    if (platform_) {
        if (Renderer* renderer = platform_->renderer()) renderer->makeCurrent();
    }
    clockReset_ = true;  // a new backend has a new clock
}

bool FrameDriver::hasView() const { return platform_ && platform_->hasWindow(); }

bool FrameDriver::createView(const char* title) {
    if (hasView()) return true;
    if (!platform_) {
        log("FrameDriver::createView: no platform is installed");
        return false;
    }
    WindowConfig config;
    if (title) config.title = title;
    return platform_->createWindow(config);
}

void FrameDriver::runWithScene(Scene* scene) {
    if (!scene) {
        log("FrameDriver::runWithScene: null scene ignored");
        return;
    }
    if (scene_.get() == scene) return;
    RefPtr<Scene> previous = scene_;  // kept alive until its exit has run
    scene_ = scene;
    if (previous && previous->isRunning()) previous->onExit();
    if (!scene->isRunning()) scene->onEnter();
}

void FrameDriver::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("FrameDriver::setAnimationInterval: %g is not a positive interval; kept %g", seconds, interval_);
        return;
    }
    interval_ = seconds;
}

void FrameDriver::stopAnimation() { animating_ = false; }

void FrameDriver::startAnimation() {
    animating_ = true;
    clockReset_ = true;
}

Size FrameDriver::getWinSize() const {
    return platform_ ? platform_->windowPoints() : engineConfig().defaultPoints;
}

float FrameDriver::getContentScale() const { return platform_ ? platform_->pixelsPerPoint() : 1.0f; }

float FrameDriver::nextDelta() {
    // Without a platform there is no clock: frames advance by the interval.
    const double now = platform_ ? platform_->now() : (lastTime_ < 0 ? 0 : lastTime_ + interval_);
    const double last = lastTime_;
    const bool restarted = clockReset_ || last < 0;
    lastTime_ = now;
    clockReset_ = false;
    // Fixed-step mode ignores the clock altogether: every frame is the same, so a headless
    // run is reproducible even across a stop and restart.
    if (fixedDt_ > 0) return fixedDt_;
    if (restarted) return kRestartDelta;
    const double dt = now - last;
    return dt > 0 ? static_cast<float>(dt) : 0.0f;
}

void FrameDriver::drawScene() {
    // Nothing to draw into without a window (a renderer may need its context).
    if (!hasView()) return;
    Renderer* renderer = platform_->renderer();
    if (!renderer) return;
    const Size points = platform_->windowPoints();
    const float scale = platform_->pixelsPerPoint();
    renderer->beginFrame(points, Size(points.width * scale, points.height * scale), Color4F(0, 0, 0, 1));
    if (scene_) scene_->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
}

bool FrameDriver::runFrame() {
    if (!platform_ && !warnedNoPlatform_) {
        log("FrameDriver: no platform is installed; frames run without input, drawing or a clock");
        warnedNoPlatform_ = true;
    }
    Platform* platform = platform_.get();
    const double frameStart = platform ? platform->now() : 0;

    // 1. Input: touches and keys are delivered by the platform as they come; life-cycle
    // events come back one by one and are delivered the same way. A source's inputs follow.
    for (PlatformEvent event = platform ? platform->pollEvents(*this) : PlatformEvent::None;
         event != PlatformEvent::None; event = platform->pollEvents(*this)) {
        if (event == PlatformEvent::Quit)
            quit_ = true;  // even during a replay: the window was closed
        else
            deliver(InputEvent::lifeCycle(event == PlatformEvent::EnterBackground));
    }
    if (source_) {
        sourced_.clear();
        source_->inputsFor(frameIndex_, sourced_);
        for (const InputEvent& event : sourced_) dispatchInput(event);
    }

    if (animating_) {
        const float dt = nextDelta();
        lastDt_ = dt;
        // 2. Scheduled updates, 3. actions, 4. draw.
        scheduler_.update(dt);
        actions_.update(dt);
        if (drawing_) drawScene();
        if (platform) platform->present();
        ++frames_;
        if (stats_ && platform) countFrameForStats(*platform, frameStart);
    }

    // 5. Objects created this frame and kept by no one die now.
    AutoreleasePool::instance().drain();

    // Pacing: wait out the rest of the interval (the headless clock just advances).
    if (platform) {
        const double spent = platform->now() - frameStart;
        if (spent < interval_) platform->sleep(interval_ - spent);
    }
    ++frameIndex_;
    return !quit_;
}

void FrameDriver::deliver(const InputEvent& event) {
    if (source_ && source_->replacesPlatform()) return;
    dispatchInput(event);
}

void FrameDriver::dispatchInput(const InputEvent& event) {
    if (observer_) observer_->inputDelivered(frameIndex_, event);
    Application* app = Application::instance();
    switch (event.kind) {
        case InputEvent::Kind::Touches: {
            // Listeners get their own copies: one may move a touch, the event stays as it came.
            std::vector<Touch> copies = event.touches;
            std::vector<Touch*> touches;
            touches.reserve(copies.size());
            for (Touch& touch : copies) touches.push_back(&touch);
            touches_.dispatch(event.phase, touches);
            break;
        }
        case InputEvent::Kind::Key:
            keys_.dispatch(event.key);
            break;
        case InputEvent::Kind::Focus:
            keys_.dispatchFocus(event.focused);
            break;
        case InputEvent::Kind::Background:
            if (app) app->applicationDidEnterBackground();
            break;
        case InputEvent::Kind::Foreground:
            if (app) app->applicationWillEnterForeground();
            break;
    }
}

void FrameDriver::countFrameForStats(Platform& platform, double frameStart) {
    // Measured on the platform clock, not with dt: in fixed-step mode dt says nothing about
    // how fast frames really come. A window spans the frames that started within a second.
    if (statStart_ < 0) {
        statStart_ = frameStart;
        statFrames_ = 0;
        statDrawCalls_ = 0;
    }
    const double span = frameStart - statStart_;
    if (span >= 1.0) {
        log("stats: %.1f fps, %.1f draw calls per frame", statFrames_ / span,
            statFrames_ ? double(statDrawCalls_) / statFrames_ : 0.0);
        statStart_ = frameStart;
        statFrames_ = 0;
        statDrawCalls_ = 0;
    }
    ++statFrames_;
    if (const Renderer* renderer = platform.renderer()) statDrawCalls_ += renderer->drawCallsLastFrame();
}

void FrameDriver::reset() {
    actions_.removeAllActions();
    scheduler_.clear();
    touches_.removeAllListeners();
    keys_.removeAllListeners();
    RefPtr<Scene> previous;
    previous.swap(scene_);
    if (previous && previous->isRunning()) previous->onExit();
    previous.reset();
    interval_ = 1.0 / 60.0;
    lastTime_ = -1;
    animating_ = true;
    clockReset_ = true;
    stats_ = false;
    quit_ = false;
    fixedDt_ = 0;
    drawing_ = true;
    lastDt_ = 0;
    frames_ = 0;
    frameIndex_ = 0;
    observer_ = nullptr;
    source_ = nullptr;
    statFrames_ = 0;
    statStart_ = -1;
    statDrawCalls_ = 0;
}

void FrameDriver::shutDown() {
    reset();
    AutoreleasePool::instance().drain();
    setPlatform(nullptr);
}

}  // namespace eng
