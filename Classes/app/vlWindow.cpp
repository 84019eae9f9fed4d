// vlWindow.cpp — the root window: controller stack and touch entry points.
#include "app/vlWindow.h"

#include <algorithm>

#include "eng/FrameDriver.h"
#include "ui/vlViewController.h"

namespace {
// Above the engine's own listeners, below nothing the game registers (keys too).
constexpr int kTouchPriority = 100;
}  // namespace

vlWindow& vlWindow::instance() {
    // The window and its scene hold each other; the holder unlinks them at exit so that
    // both are really destroyed.
    struct Holder {
        eng::RefPtr<vlWindow> window{eng::autoreleased(new vlWindow())};
        ~Holder() { window->removeFromParentAndCleanup(true); }
    };
    static Holder holder;
    return *holder.window;
}

vlWindow::vlWindow() {
    scene = eng::Scene::create();
    if (scene) scene->addChild(this);
    eng::Layer::init();

    listenToTouches();
}

void vlWindow::listenToTouches() {
    auto& dispatch = eng::FrameDriver::instance().getTouchDispatch();
    if (listener) {
        dispatch.removeListener(listener.get());
    } else {
        listener = eng::TouchListener::create();
        if (!listener) return;
        listener->onTouchesBegan = [](const std::vector<eng::Touch*>& t) {
            vlWindow::instance().touchesBegan(t);
        };
        listener->onTouchesMoved = [](const std::vector<eng::Touch*>& t) {
            vlWindow::instance().touchesMoved(t);
        };
        listener->onTouchesEnded = [](const std::vector<eng::Touch*>& t) {
            vlWindow::instance().touchesEnded(t);
        };
        listener->onTouchesCancelled = [](const std::vector<eng::Touch*>& t) {
            vlWindow::instance().touchesCancelled(t);
        };
    }
    dispatch.addListener(listener.get(), kTouchPriority);

    auto& keys = eng::FrameDriver::instance().getKeyDispatch();
    if (keyListener) {
        keys.removeListener(keyListener.get());
    } else {
        keyListener = eng::KeyListener::create();
        if (!keyListener) return;
        keyListener->onKeyPressed = [](eng::Key key) { return vlWindow::instance().keyPressed(key); };
        keyListener->onFocusChanged = [](bool focused) { vlWindow::instance().focusChanged(focused); };
    }
    keys.addListener(keyListener.get(), kTouchPriority);
    // An engine whose frame steps were reset has dropped the notice on screen with them.
    notices.clear();
    scheduleUpdate();
}

void vlWindow::update(float) {
    if (scene) notices.frame(*scene);
}

vlWindow::~vlWindow() {
    if (listener) eng::FrameDriver::instance().getTouchDispatch().removeListener(listener.get());
    if (keyListener) eng::FrameDriver::instance().getKeyDispatch().removeListener(keyListener.get());
}

eng::Scene* vlWindow::getScene() { return scene.get(); }

void vlWindow::pushViewController(vlViewController* vc) {
    if (!vc) return;
    // The fingers down on the old top now end under the new one, which never saw them.
    if (vlViewController* covered = topViewController(); covered && covered != vc) covered->cancelTouches();
    vc->viewContollerWillAppear();
    viewControllers.push_back(vc);
    addChild(vc);
    // A controller pulled before lost its frame step with the clean-up; it needs it again.
    vc->scheduleUpdate();
    vc->viewContollerDidAppear();
}

void vlWindow::pullViewController(vlViewController* vc) {
    if (!vc) return;
    // Held until the end so that the stack is cleaned by identity of a live object.
    eng::RefPtr<vlViewController> hold(vc);
    // Its fingers will end under another controller, or under none.
    vc->cancelTouches();
    vc->viewContollerWillDisappear();
    vc->viewContollerDidDisappear();
    vc->removeFromParentAndCleanup(true);
    viewControllers.erase(std::remove(viewControllers.begin(), viewControllers.end(), vc),
                          viewControllers.end());
}

void vlWindow::replaceViewController(vlViewController* vc) {
    if (!viewControllers.empty()) pullViewController(viewControllers.back());
    pushViewController(vc);
}

void vlWindow::replaceViewController(vlViewController*, vlTranslation) {}

vlViewController* vlWindow::topViewController() const {
    return viewControllers.empty() ? nullptr : viewControllers.back();
}

void vlWindow::touchesBegan(const std::vector<eng::Touch*>& touches) {
    if (viewControllers.empty()) return;
    for (eng::Touch* touch : touches) {
        // Afresh for every finger: the previous one may have pushed a controller. Held for
        // the call: a view may pull its own controller from touchBegan, and the controller
        // still has to store the finger after the view returns.
        eng::RefPtr<vlViewController> top(topViewController());
        if (!top) return;  // the previous finger pulled the last one
        top->touchBegan(touch->getLocation(), touch->getId());
        // The finger's own view pushed or pulled a controller: the finger was stored where
        // its end will not come, so it is cancelled there at once.
        if (topViewController() != top.get()) top->cancelTouches();
    }
}

bool vlWindow::keyPressed(eng::Key key) {
    // Held for the call: the key's button may pull the controller.
    eng::RefPtr<vlViewController> top(topViewController());
    return top && top->keyPressed(key);
}

void vlWindow::focusChanged(bool focused) {
    if (eng::RefPtr<vlViewController> top{topViewController()}) top->focusChanged(focused);
}

void vlWindow::routeToTop(const std::vector<eng::Touch*>& touches,
                          void (vlViewController::*phase)(const eng::Vec2&, int)) {
    if (viewControllers.empty()) return;
    // A handler may pull this controller; the extra reference keeps it for the whole event.
    eng::RefPtr<vlViewController> top(viewControllers.back());
    for (eng::Touch* touch : touches) (top.get()->*phase)(touch->getLocation(), touch->getId());
}

void vlWindow::touchesMoved(const std::vector<eng::Touch*>& touches) {
    routeToTop(touches, &vlViewController::touchMoved);
}

void vlWindow::touchesEnded(const std::vector<eng::Touch*>& touches) {
    routeToTop(touches, &vlViewController::touchEnded);
}

void vlWindow::touchesCancelled(const std::vector<eng::Touch*>& touches) {
    routeToTop(touches, &vlViewController::touchCancelled);
}
