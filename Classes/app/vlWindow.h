// vlWindow.h — the root window: one full-screen layer in the only scene, holding the stack
// of view controllers and routing every touch to the controller on top.
//
// Created on first use and kept until exit. The controllers are its child nodes (the node
// tree keeps them alive); viewControllers is a non-owning index of them in push order. Its
// frame step shows the notices posted to the engine (app/vlNoticeBoard.h) above them all.
// Depends on eng/Node.h, eng/Touch.h, app/vlNoticeBoard.h (ui/vlViewController.h in the .cpp).
#pragma once

#include <vector>

#include "app/vlNoticeBoard.h"
#include "eng/Keys.h"
#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/Touch.h"

class vlViewController;

/// Kinds of screen transition; the game has none, so no value is defined.
enum vlTranslation : int {};

/// The single root window.
class vlWindow : public eng::Layer {
public:
    /// The window, created (with its scene and touch listener) on the first call.
    static vlWindow& instance();

    /// The scene that holds the window.
    eng::Scene* getScene() override;

    /// Puts `vc` on top: the fingers down on the old top are cancelled there, then
    /// willAppear, stack, child node, frame step scheduled (again), didAppear.
    void pushViewController(vlViewController* vc);
    /// Takes `vc` away: its fingers cancelled, willDisappear, didDisappear, detached (it may
    /// be destroyed), unstacked.
    void pullViewController(vlViewController* vc);
    /// Pulls the top controller, if any, then pushes `vc`.
    void replaceViewController(vlViewController* vc);
    /// Animated replacement: not part of this game, does nothing.
    void replaceViewController(vlViewController* vc, vlTranslation translation);

    /// The four phases of the window's touch listener.
    void touchesBegan(const std::vector<eng::Touch*>& touches);
    void touchesMoved(const std::vector<eng::Touch*>& touches);
    void touchesEnded(const std::vector<eng::Touch*>& touches);
    void touchesCancelled(const std::vector<eng::Touch*>& touches);

    /// A key went down, or the window's focus changed: told to the top controller. True
    /// when the key pressed a button.
    bool keyPressed(eng::Key key);
    void focusChanged(bool focused);

    /// (Re)registers the window's touch and key listeners with the engine at their fixed
    /// priority, and its frame step, with no notice on screen; the window does this when it
    /// is made and at every launch, so that an engine whose listeners were reset (between
    /// tests) reaches the window again.
    void listenToTouches();

    /// Shows the notices posted since the last frame (the controllers step themselves).
    void update(float dt) override;

    /// The top controller, or null when none is pushed.
    vlViewController* topViewController() const;

    eng::RefPtr<eng::Scene> scene;
    /// The controller stack, top last; not owned.
    std::vector<vlViewController*> viewControllers;
    /// The notices over every screen.
    vlNoticeBoard notices;

private:
    vlWindow();
    ~vlWindow() override;
    /// Moved and ended and cancelled go to one top controller, kept alive for the whole event.
    void routeToTop(const std::vector<eng::Touch*>& touches,
                    void (vlViewController::*phase)(const eng::Vec2&, int));

    eng::RefPtr<eng::TouchListener> listener;
    eng::RefPtr<eng::KeyListener> keyListener;
};
