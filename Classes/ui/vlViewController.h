// vlViewController.h — a stack of views shown together, stepped once per frame.
//
// Views are pushed and pulled at any moment (from touch handlers, button methods, frame
// steps) but inserted and removed only by the frame step, so nothing in progress is
// disturbed: a pushed view appears at the next step, a pulled one leaves at a later step,
// one per step. The controller routes each finger to the view that accepted it, and each key
// to the top view.
// Depends on eng/Node.h and eng/Ref.h (vlView, eng/FrameDriver.h in the .cpp).
#pragma once

#include <map>
#include <vector>

#include "eng/Keys.h"
#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/Types.h"

class vlView;

/// The controller of a stack of views.
class vlViewController : public eng::Node {
public:
    /// A new autoreleased controller, or null.
    static vlViewController* create();
    ~vlViewController() override;
    bool init() override;

    /// Hooks called by the window around pulling and pushing; empty here.
    virtual void viewContollerWillDisappear();
    virtual void viewContollerDidDisappear();
    virtual void viewContollerWillAppear();
    virtual void viewContollerDidAppear();

    /// Frame step: steps the views, removes at most one pulled view, inserts the pushed ones.
    void update(float dt) override;

    /// Queues `view` for insertion at the next frame step (and clears its removal flag).
    void pushView(vlView* view);
    /// Flags `view` for removal at a later frame step; from then on it takes no new finger
    /// and its buttons fire nothing.
    void pullView(vlView* view);
    /// Freezes (true) or unfreezes the views, the frame step and every running action.
    void pause(bool p);
    bool isPaused() const { return paused; }

    /// Offers a new finger to the views from the top down. A finger of the same id still
    /// held (its end never came) is cancelled first.
    void touchBegan(const eng::Vec2& point, int id);
    /// Forwards a finger's move to the view that accepted it.
    void touchMoved(const eng::Vec2& point, int id);
    /// Forwards a finger's lift and forgets the finger.
    void touchEnded(const eng::Vec2& point, int id);
    /// Forwards a finger's cancellation and forgets the finger.
    void touchCancelled(const eng::Vec2& point, int id);
    /// A key went down: the top view (the one in sight over the others) may press a button
    /// with it. True when it did.
    virtual bool keyPressed(eng::Key key);
    /// The window gained or lost the keyboard focus; nothing here (a game's controller may
    /// pause what runs).
    virtual void focusChanged(bool focused);
    /// The player chose another language: every view on the stack and every view waiting
    /// to be inserted shows its texts anew.
    void localeChanged();
    /// Cancels every finger down on this controller's views, each at the last point it was
    /// seen, and forgets them (the window does this when the controller stops being the top:
    /// the ends of those fingers will not come here).
    void cancelTouches();

    /// The view that holds each finger that is down, by touch id (one reference each).
    /// Sparse: a platform's id is a small integer, but an odd one costs one entry, not a list.
    std::map<int, eng::RefPtr<vlView>> touchViews;
    /// Views pushed since the last step, in push order (one reference each).
    std::vector<eng::RefPtr<vlView>> viewsToAdd;
    /// The stack, top first; not owned (each view is a child of the controller).
    std::vector<vlView*> views;
    /// The nodes whose actions pause(true) stopped.
    std::vector<eng::RefPtr<eng::Node>> pausedTargets;
    bool paused = false;

protected:
    vlViewController();

private:
    /// Takes the finger's entry away and returns its view (null when none); its last point
    /// goes to `lastPoint` when asked for.
    eng::RefPtr<vlView> takeTouchView(int id, eng::Vec2* lastPoint = nullptr);

    /// Where each finger of touchViews was last seen (for cancelling it from here).
    std::map<int, eng::Vec2> lastPoints;
};
