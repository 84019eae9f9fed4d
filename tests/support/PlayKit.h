// PlayKit.h — playing the game from a test: fingers on tagged nodes, frames, label texts, and
// probes on what the game tells the host's services and the event bus.
//
// PlayTest is a GameTest (headless engine, real content, fresh save folder) with the game's
// root window running and one view controller pushed into it (a plain one, or what
// makeController() makes: the game's own, for example). Touches go in the way a
// player's do: queued on the headless platform, dispatched by the frame driver, routed by
// the window to the top controller and by the controller to its views; keys and focus changes
// go the same way. A tap on a tag lands at the centre of the node's world box. HostProbe stands in for the
// host application's services: it records every connector method the game calls, with its arguments, in one
// journal (over the bridge tests' RecordingHost). BusProbe hears every event it is told to before any other
// receiver does. Header-only; a test using it links the game library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "RecordingHost.h"
#include "app/vlWindow.h"
#include "battle/vlBattleEvent.h"
#include "eng/Keys.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "eng/Touch.h"
#include "framework/vlEventListener.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

namespace playkit {

using Texts = std::vector<std::string>;

/// The host's services as a recorder (RecordingHost, with every method of the three host
/// classes), read as text: each call is "method(arg, arg, ...)", in the order the game made
/// them. The login queries answer `answer` (false at first).
class HostProbe : public bridgetest::RecordingHost {
public:
    /// Every method, or all but those of `missingClass` and the method `missingMethod`.
    using RecordingHost::RecordingHost;

    /// Every call, in order: "logEvent(Upgrade, UpgradeGun, lvl1, 1)", "openURL(https://...)".
    Texts journal() const {
        Texts out;
        for (const bridgetest::HostCall& call : calls) out.push_back(format(call));
        return out;
    }
    /// The analytics calls only (logEvent, logViewShowed), in order.
    Texts analytics() const { return only({"logEvent", "logViewShowed"}); }
    /// The addresses given to openURL, in order.
    Texts pages() const {
        Texts urls;
        for (const bridgetest::HostCall& call : calls) {
            if (call.method == "openURL" && !call.args.empty()) urls.push_back(argText(call.args[0]));
        }
        return urls;
    }
    /// The calls of the methods named in `methods`, in order.
    Texts only(std::initializer_list<std::string> methods) const {
        Texts out;
        for (const bridgetest::HostCall& call : calls) {
            if (std::find(methods.begin(), methods.end(), call.method) != methods.end())
                out.push_back(format(call));
        }
        return out;
    }
    void clear() { calls.clear(); }

private:
    static std::string argText(const eng::HostArg& arg) {
        if (const auto* s = std::get_if<std::string>(&arg)) return *s;
        return std::to_string(std::get<int32_t>(arg));
    }
    static std::string format(const bridgetest::HostCall& call) {
        std::string text = call.method + "(";
        for (size_t i = 0; i < call.args.size(); ++i) text += (i ? ", " : "") + argText(call.args[i]);
        return text + ")";
    }
};

/// Every event type of the bus.
inline std::vector<vlEventType> allEventTypes() {
    std::vector<vlEventType> types;
    for (int t = EventFloorLost; t <= EventTutorialClosed; ++t) types.push_back(static_cast<vlEventType>(t));
    return types;
}

/// Hears the events of `types` first (before every other receiver) and lets them go on.
class BusProbe : public vlEventListener {
public:
    explicit BusProbe(const std::vector<vlEventType>& types = allEventTypes()) {
        for (vlEventType type : types) listenEventType(type, std::numeric_limits<int>::min());
    }
    bool handleEvent(vlEvent* event) override {
        if (event) heard_.push_back(event->type);
        return false;
    }
    /// The types heard, in order.
    const std::vector<vlEventType>& events() const { return heard_; }
    /// How often `type` was heard.
    int count(vlEventType type) const {
        return static_cast<int>(std::count(heard_.begin(), heard_.end(), type));
    }
    void clear() { heard_.clear(); }

private:
    std::vector<vlEventType> heard_;
};

/// The spinners (pictures of "loader.png") under `node`, at any depth.
inline int spinnersUnder(const eng::Node* node) {
    int n = 0;
    for (const eng::Node* child : node->getChildren()) {
        const auto* sprite = dynamic_cast<const eng::Sprite*>(child);
        if (sprite && sprite->getTexture() &&
            sprite->getTexture()->getPath().find("loader.png") != std::string::npos)
            ++n;
        n += spinnersUnder(child);
    }
    return n;
}

/// A view to put under the one a test plays: it takes every finger it is offered and counts
/// them, so a test sees which touches got through the views above.
class TouchCatcher : public vlView {
public:
    static TouchCatcher* make() { return eng::autoreleased(new TouchCatcher()); }
    bool touchBegan(const eng::Vec2&, int) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

/// A running game window with one controller, fingers, frames and probes.
class PlayTest : public sltest::GameTest {
protected:
    void SetUp() override {
        sltest::GameTest::SetUp();
        eng::setLogToStderr(false);
        vlWindow& window = vlWindow::instance();
        driver().runWithScene(window.getScene());
        window.listenToTouches();
        eng::RefPtr<vlViewController> made(makeController());
        controller_ = made.get();
        ASSERT_NE(controller_, nullptr);
        window.pushViewController(controller_);
    }
    void TearDown() override {
        vlWindow& window = vlWindow::instance();
        while (!window.viewControllers.empty()) window.pullViewController(window.viewControllers.back());
        controller_ = nullptr;
        sltest::GameTest::TearDown();
    }

    /// The controller pushed into the window for the test (autoreleased); a plain one here.
    virtual vlViewController* makeController() { return vlViewController::create(); }
    /// The controller the views are pushed on (the window's top one).
    vlViewController* controller() const { return controller_; }

    /// Pushes `view` and runs the frame that inserts it; returns `view`.
    template <class T>
    T* show(T* view) {
        EXPECT_NE(view, nullptr) << "nothing to show";
        if (!view) return nullptr;
        controller_->pushView(view);
        frames(1);
        return view;
    }
    /// Runs `count` frames of the fixed frame time.
    void frames(int count) { runFrames(count); }

    /// The view on top of the stack, or null.
    vlView* topView() const { return controller_->views.empty() ? nullptr : controller_->views.front(); }
    /// Whether `view` is on the stack.
    bool onStack(const vlView* view) const {
        return std::find(controller_->views.begin(), controller_->views.end(), view) !=
               controller_->views.end();
    }

    /// The node tagged `tag` in the views of the stack (top first), or null.
    eng::Node* find(const std::string& tag) const {
        for (vlView* view : controller_->views) {
            if (eng::Node* node = view->getNodeForTag(tag)) return node;
        }
        return nullptr;
    }
    /// The node tagged `tag` as a T, or null (a test failure when there is none of that kind).
    template <class T>
    T* node(const std::string& tag) const {
        T* typed = dynamic_cast<T*>(find(tag));
        EXPECT_NE(typed, nullptr) << "no node of the asked kind tagged " << tag;
        return typed;
    }
    /// The centre of the world box of the node tagged `tag` (a test failure when missing).
    eng::Vec2 centreOf(const std::string& tag) const {
        eng::Node* n = find(tag);
        EXPECT_NE(n, nullptr) << "no node tagged " << tag;
        if (!n) return eng::Vec2(-1, -1);
        const eng::Rect box = vlUINodeViewHolder::worldBoundingBox(n);
        return eng::Vec2(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
    }

    /// Queues a finger going down and up again at `point`, for the next frame.
    void queueTap(const eng::Vec2& point, int finger = 0) {
        touch(eng::TouchPhase::Began, point, finger);
        touch(eng::TouchPhase::Ended, point, finger);
    }
    /// Queues a tap on the centre of the node tagged `tag`.
    void queueTap(const std::string& tag, int finger = 0) { queueTap(centreOf(tag), finger); }
    /// Taps `point` and runs the frame that delivers it.
    void tapAt(const eng::Vec2& point, int finger = 0) {
        queueTap(point, finger);
        frames(1);
    }
    /// Taps the node tagged `tag` and runs the frame that delivers it; false (and a test
    /// failure) when there is no such node.
    bool tap(const std::string& tag, int finger = 0) {
        if (!find(tag)) {
            ADD_FAILURE() << "no node tagged " << tag << " to tap";
            return false;
        }
        tapAt(centreOf(tag), finger);
        return true;
    }
    /// A finger down at the first point, moved through the others one frame each, lifted at
    /// the last; `framesPerPoint` frames run after each step.
    void drag(const std::vector<eng::Vec2>& path, int finger = 0, int framesPerPoint = 1) {
        if (path.empty()) return;
        touch(eng::TouchPhase::Began, path.front(), finger);
        frames(framesPerPoint);
        for (size_t i = 1; i < path.size(); ++i) {
            touch(eng::TouchPhase::Moved, path[i], finger);
            frames(framesPerPoint);
        }
        touch(eng::TouchPhase::Ended, path.back(), finger);
        frames(framesPerPoint);
    }
    /// Presses `key` and runs the frame that delivers it.
    void press(eng::Key key) {
        platform().queueKey(key);
        frames(1);
    }
    /// The window gains (true) or loses (false) the focus, in the frame this runs.
    void focus(bool focused) {
        platform().queueFocus(focused);
        frames(1);
    }
    /// Queues one phase of one finger for the next frame.
    void touch(eng::TouchPhase phase, const eng::Vec2& point, int finger = 0) {
        platform().queueTouches(phase, {eng::Touch(finger, point)});
    }

    /// The text of the label tagged `tag` ("<no label TAG>" and a test failure when missing).
    std::string text(const std::string& tag) const {
        auto* label = dynamic_cast<eng::Label*>(find(tag));
        if (!label) {
            ADD_FAILURE() << "no label tagged " << tag;
            return "<no label " + tag + ">";
        }
        return label->getString();
    }
    /// The colour of the node tagged `tag` (black and a test failure when missing).
    eng::Color3B colorOf(const std::string& tag) const {
        eng::Node* n = find(tag);
        EXPECT_NE(n, nullptr) << "no node tagged " << tag;
        return n ? n->getColor() : eng::Color3B(0, 0, 0);
    }

    HostProbe host;
    BusProbe bus;

private:
    vlViewController* controller_ = nullptr;
};

}  // namespace playkit
