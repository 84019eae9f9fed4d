// vlButtonInterface.h — what every button is to its view: an image that can be enabled,
// remembers the finger that holds it and hears the four touch operations.
//
// The view hit-tests its registered buttons and calls touchDown / selected / lost / pressed;
// the button decides how it looks and when it fires (vlView::callButtonFunc). A button
// leaves its view's list when it is destroyed. Depends on ui/vlUINode.h, eng/Sprite.h.
#pragma once

#include <string>

#include "eng/Sprite.h"
#include "eng/Texture.h"  // the sprite's texture is released in the destructors built here
#include "ui/vlUINode.h"

/// The base of every button.
class vlButtonInterface : public vlUINode<eng::Sprite> {
public:
    ~vlButtonInterface() override;

    /// A finger landed on the button.
    virtual void touchDown(int id) = 0;
    /// A finger slid onto the button.
    virtual void selected(int id) = 0;
    /// The finger slid off, or the touch was cancelled.
    virtual void lost(int id) = 0;
    /// The finger lifted on the button.
    virtual void pressed(int id) = 0;

    /// Invisible, then out of the hit tests.
    void hide() override;
    /// Visible, then back in the hit tests.
    void show() override;

    /// Takes part in hit tests.
    bool enabled = true;
    /// The finger that holds the button (or held it last): recorded on touch-down, and by the
    /// view when a finger slides onto the button.
    int touchId = 0;
    /// Effect played on touch-down; empty for none.
    std::string clickSound;

protected:
    vlButtonInterface() = default;

    /// Creation in code: the engine's sprite set-up, then the button's own string
    /// initialisation with `args`; autoreleased, or null when either fails. (T befriends
    /// this class so its constructor can stay protected.)
    template <class T, class... Args>
    static T* createInitialised(const Args&... args) {
        return eng::initAndAutorelease(
            new T(), [&](T* button) { return button->eng::Sprite::init() && button->init(args...); });
    }

    /// Plays `clickSound` once (no loop, pitch 1, pan 0, gain 1), if there is one.
    void click();
    /// Asks the button's view to run the method bound to `signal` (nothing without a view).
    void fire(const std::string& signal);
    /// Stores the description's "clickSound" and preloads it, so the first tap does not
    /// wait for the file.
    void readClickSound(const eng::ValueDict& dict);
    /// The first steps of every button's string initialisation: the sprite shows `normal`
    /// and, when asked for, samples it nearest-neighbour.
    void showFirstImage(const std::string& normal);
};
