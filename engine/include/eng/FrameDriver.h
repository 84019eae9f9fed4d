// FrameDriver.h — runs the one scene and the frame loop.
//
// Each frame, in this order: input (the platform's touches into the TouchDispatch, key
// presses into the KeyDispatch, life-cycle events to the Application), scheduled updates,
// actions, draw, drain the AutoreleasePool. Every input passes through deliver(), where an
// observer (a recorder) sees it and a source (a replay) can take the platform's place.
// The loop can be stopped (no updates, no actions, no draw; input still polled) and
// restarted; a restart resets the clock so the first dt after it is tiny (1 ms). In fixed-step
// mode every frame advances by the same dt, restarts included, which makes headless runs
// reproducible. Frames are paced to the interval with the platform's sleep (the headless
// clock only advances), so a headless run without a fixed step sees dt = interval.
#pragma once

#include <memory>
#include <vector>

#include "eng/ActionManager.h"
#include "eng/InputEvent.h"
#include "eng/Keys.h"
#include "eng/Ref.h"
#include "eng/Touch.h"
#include "eng/Types.h"

namespace eng {

class Node;
class Platform;
class Scene;

/// Calls update(dt) on scheduled nodes while they are running, in scheduling order.
class Scheduler {
public:
    /// Calls update(dt) on `node` every frame from the next one (once, however often asked).
    void scheduleUpdate(Node* node);
    /// Stops the calls to `node` (safe during an update pass).
    void unscheduleUpdate(Node* node);
    /// True when `node` is scheduled.
    bool isScheduled(const Node* node) const;
    /// Calls update(dt) on every scheduled running node; changes made meanwhile are safe.
    void update(float dt);
    /// Forgets every scheduled node (between tests).
    void clear();

private:
    std::vector<Node*> nodes_;  // not retained: a node unschedules itself when destroyed
    bool updating_ = false;     // while true, unscheduling leaves a null hole (no erase)
};

/// The process-wide frame driver.
class FrameDriver {
public:
    /// The process-wide driver.
    static FrameDriver& instance();

    /// Installs the platform backend (the host does this first); its renderer becomes the
    /// current one. The driver never makes a backend of its own.
    void setPlatform(std::unique_ptr<Platform> platform);
    /// The installed backend, or null.
    Platform* getPlatform() const { return platform_.get(); }

    /// True when the platform has a window (a view) to draw in.
    bool hasView() const;
    /// Opens the platform's window with a title, if it has none. Returns success (false,
    /// logged, without a platform).
    bool createView(const char* title);

    /// Makes `scene` the running scene (retained); the previous one stops running.
    void runWithScene(Scene* scene);
    /// The running scene, or null.
    Scene* getRunningScene() const { return scene_.get(); }

    /// Seconds between frames (default 1/60).
    void setAnimationInterval(double seconds);
    /// Seconds between frames.
    double getAnimationInterval() const { return interval_; }
    /// Stops the frame loop: frames only poll input until startAnimation().
    void stopAnimation();
    /// Restarts the loop; the clock is reset so the next dt is tiny.
    void startAnimation();
    /// False while the loop is stopped.
    bool isAnimating() const { return animating_; }
    /// Frame statistics switch: while on, one line with the frame rate and the draw calls
    /// per frame is logged every second.
    void setDisplayStats(bool on) {
        if (on != stats_) statStart_ = -1;
        stats_ = on;
    }
    /// True while the frame statistics are logged.
    bool isDisplayStats() const { return stats_; }
    /// Every frame advances by `dt` seconds (0 = real clock).
    void setFixedDeltaTime(float dt) { fixedDt_ = dt; }
    /// The fixed frame time (0 = real clock).
    float getFixedDeltaTime() const { return fixedDt_; }
    /// Whether frames draw the scene (default true). Off, a frame still polls, updates and
    /// runs actions: for runs nobody watches, where drawing costs most of the frame.
    void setDrawing(bool on) { drawing_ = on; }
    bool isDrawing() const { return drawing_; }

    /// Window size in points (the configuration's default points without a platform).
    Size getWinSize() const;
    /// Pixels per point of the window (1 without a platform).
    float getContentScale() const;

    /// Runs one frame. Returns false once a quit was requested.
    bool runFrame();
    /// Draws the running scene now (used by runFrame and by screenshot tools).
    void drawScene();
    /// Asks the loop to end after the current frame.
    void end() { quit_ = true; }
    /// True once a quit was asked for (end() or the window closed).
    bool isQuitRequested() const { return quit_; }
    /// The dt of the last frame that ran.
    float getDeltaTime() const { return lastDt_; }
    /// Frames run since start (frames while stopped do not count).
    unsigned long long getTotalFrames() const { return frames_; }
    /// Calls of runFrame() so far, stopped frames included: during a frame, its number
    /// (from 0), the clock of recorded inputs.
    unsigned long long getFrameIndex() const { return frameIndex_; }

    /// Where a backend hands over each input of the platform: dropped while a source
    /// replaces the platform, otherwise dispatched (after the observer saw it).
    void deliver(const InputEvent& event);
    /// Sees every input dispatched from now on (not owned; null = none).
    void setInputObserver(InputObserver* observer) { observer_ = observer; }
    /// Inputs delivered each frame after the platform's (not owned; null = none).
    void setInputSource(InputSource* source) { source_ = source; }

    /// The scheduler of every action.
    ActionManager& getActionManager() { return actions_; }
    /// Where the platform delivers touches.
    TouchDispatch& getTouchDispatch() { return touches_; }
    /// Where the platform delivers key presses.
    KeyDispatch& getKeyDispatch() { return keys_; }
    /// The per-node update scheduler.
    Scheduler& getScheduler() { return scheduler_; }

    /// Forgets the scene, listeners, actions and clock (between tests).
    void reset();
    /// Ends a run in order: releases the scene and everything pending release, then the
    /// platform, while the engine is still whole (a host calls it before leaving main).
    void shutDown();

private:
    FrameDriver();
    ~FrameDriver();
    float nextDelta();
    /// Tells the observer and dispatches `event` (touches, keys, focus, application hooks).
    void dispatchInput(const InputEvent& event);
    void countFrameForStats(Platform& platform, double frameStart);

    std::unique_ptr<Platform> platform_;
    RefPtr<Scene> scene_;
    ActionManager actions_;
    TouchDispatch touches_;
    KeyDispatch keys_;
    Scheduler scheduler_;
    double interval_ = 1.0 / 60.0;
    double lastTime_ = -1;
    bool animating_ = true;
    bool clockReset_ = true;
    bool stats_ = false;
    bool quit_ = false;
    bool warnedNoPlatform_ = false;
    float fixedDt_ = 0;
    bool drawing_ = true;
    float lastDt_ = 0;
    unsigned long long frames_ = 0;
    unsigned long long frameIndex_ = 0;
    InputObserver* observer_ = nullptr;
    InputSource* source_ = nullptr;
    std::vector<InputEvent> sourced_;  // the source's inputs of the frame running
    // Statistics of the current one-second window (logged when it is full).
    unsigned statFrames_ = 0;
    double statStart_ = -1;  // platform time the window began; -1 = not yet
    long long statDrawCalls_ = 0;
};

}  // namespace eng
