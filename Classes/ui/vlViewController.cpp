// vlViewController.cpp — view stack, frame step, pause and touch routing.
#include "ui/vlViewController.h"

#include <algorithm>

#include "eng/FrameDriver.h"
#include "ui/vlView.h"

namespace {
// Views are drawn in insertion order, well apart so that a view may layer things of its own.
constexpr int kViewZOrderStep = 200;
}  // namespace

vlViewController* vlViewController::create() { return eng::initAndAutorelease(new vlViewController()); }

vlViewController::vlViewController() { scheduleUpdate(); }

vlViewController::~vlViewController() {
    // The references of fingers still down and of views never inserted go with us.
    touchViews.clear();
    viewsToAdd.clear();
    pausedTargets.clear();
}

bool vlViewController::init() { return eng::Node::init(); }

void vlViewController::viewContollerWillDisappear() {}
void vlViewController::viewContollerDidDisappear() {}
void vlViewController::viewContollerWillAppear() {}
void vlViewController::viewContollerDidAppear() {}

void vlViewController::pushView(vlView* view) {
    if (!view) return;
    view->needRemove = false;
    // Still on the stack (pulled, then pushed back before it left) or already waiting: the
    // cleared flag is all it takes; inserting a node twice is not possible.
    if (std::find(views.begin(), views.end(), view) != views.end()) return;
    for (const auto& pending : viewsToAdd) {
        if (pending.get() == view) return;
    }
    viewsToAdd.emplace_back(view);
}

void vlViewController::pullView(vlView* view) {
    if (view) view->needRemove = true;
}

void vlViewController::update(float dt) {
    if (paused) return;

    for (size_t i = 0; i < views.size(); ++i) {
        if (!views[i]->paused) views[i]->update(dt);
    }

    for (size_t i = 0; i < views.size(); ++i) {
        vlView* v = views[i];
        if (!v->needRemove) continue;
        v->viewWillDisappear();
        bool keepBelowHidden = v->dontShowBelowOnRemove;
        views.erase(std::remove(views.begin(), views.end(), v), views.end());
        // Drops the node tree's hold: `v` may be gone after this line.
        v->removeFromParentAndCleanup(true);
        if (!views.empty() && viewsToAdd.empty() && !keepBelowHidden && views[0]->hideWhenCovered) {
            views[0]->viewWillAppear();
            views[0]->setVisible(true);
        }
        break;
    }

    // By index: a view's viewWillAppear may push further views, which then come in too.
    for (size_t i = 0; i < viewsToAdd.size(); ++i) {
        eng::RefPtr<vlView> v = viewsToAdd[i];
        if (!views.empty() && views[0]->hideWhenCovered) {
            views[0]->viewWillDisappear();
            views[0]->setVisible(false);
        }
        v->viewWillAppear();
        addChild(v.get(), kViewZOrderStep * static_cast<int>(views.size()));
        views.insert(views.begin(), v.get());
        v->viewController = this;
    }
    viewsToAdd.clear();
}

void vlViewController::pause(bool p) {
    if (p == paused) return;
    std::vector<vlView*> current = views;
    for (vlView* v : current) v->pause(p);
    paused = p;
    auto& actions = eng::FrameDriver::instance().getActionManager();
    if (p) {
        pausedTargets = actions.pauseAllRunningActions();
    } else {
        actions.resumeTargets(pausedTargets);
        pausedTargets.clear();
    }
}

void vlViewController::touchBegan(const eng::Vec2& point, int id) {
    // A finger with the id of one whose end never came: that one is over. End it where it
    // was held, so its view lets go of any button it captured and of the reference.
    eng::Vec2 stalePoint;
    if (eng::RefPtr<vlView> stale = takeTouchView(id, &stalePoint)) stale->touchCancelled(stalePoint, id);
    // Views may be pushed or pulled meanwhile, but only the frame step changes `views`.
    for (size_t i = 0; i < views.size(); ++i) {
        vlView* v = views[i];
        if (v->touchBegan(point, id)) {
            touchViews[id] = v;
            lastPoints[id] = point;
            return;
        }
    }
}

void vlViewController::touchMoved(const eng::Vec2& point, int id) {
    auto it = touchViews.find(id);
    if (it == touchViews.end() || !it->second) return;
    lastPoints[id] = point;
    eng::RefPtr<vlView> v = it->second;
    v->touchMoved(point, id);
}

eng::RefPtr<vlView> vlViewController::takeTouchView(int id, eng::Vec2* lastPoint) {
    if (auto at = lastPoints.find(id); at != lastPoints.end()) {
        if (lastPoint) *lastPoint = at->second;
        lastPoints.erase(at);
    }
    auto it = touchViews.find(id);
    if (it == touchViews.end()) return {};
    eng::RefPtr<vlView> v = std::move(it->second);
    touchViews.erase(it);
    return v;
}

void vlViewController::touchEnded(const eng::Vec2& point, int id) {
    if (eng::RefPtr<vlView> v = takeTouchView(id)) v->touchEnded(point, id);
}

void vlViewController::touchCancelled(const eng::Vec2& point, int id) {
    if (eng::RefPtr<vlView> v = takeTouchView(id)) v->touchCancelled(point, id);
}

bool vlViewController::keyPressed(eng::Key key) {
    if (views.empty()) return false;
    eng::RefPtr<vlView> top(views.front());  // its button may pull it, or the controller
    return top->keyPressed(key);
}

void vlViewController::focusChanged(bool) {}

void vlViewController::cancelTouches() {
    // Taken out first: a view's cancel handler may start or end fingers of its own.
    std::map<int, eng::RefPtr<vlView>> held;
    held.swap(touchViews);
    std::map<int, eng::Vec2> points;
    points.swap(lastPoints);
    for (auto& [id, v] : held) {
        if (v) v->touchCancelled(points[id], id);
    }
}

void vlViewController::localeChanged() {
    for (vlView* view : views) view->localeChanged();
    for (const eng::RefPtr<vlView>& view : viewsToAdd) view->localeChanged();
}
