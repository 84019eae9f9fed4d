// vlButtonActivation.h — the one-shot switch: the first touch activates it and fires its
// signal at once; after that it ignores touches until code calls setActive(false).
//
// Registered as "vlButtonActivation"; also made in code with create().
// Depends on ui/vlButtonInterface.h.
#pragma once

#include <string>

#include "ui/vlButtonInterface.h"

class vlUINodeFactory;

/// A button that fires once, on touch-down.
class vlButtonActivation : public vlButtonInterface {
public:
    /// A switch showing `normal` until activated; autoreleased, or null.
    static vlButtonActivation* create(const std::string& normal, const std::string& active,
                                      const std::string& signal);

    using vlButtonInterface::init;
    /// The UI node initialisation, the images, "signal", "clickSound" and "position".
    bool init(const eng::ValueDict& dict) override;
    /// Stores the images and the signal and shows `normal`. Always true.
    virtual bool init(const std::string& normal, const std::string& active, const std::string& signal);

    /// Records the finger; unless already active, activates, fires, clicks.
    void touchDown(int id) override;
    /// Nothing: the switch reacts to touch-down only.
    void selected(int id) override;
    /// Nothing.
    void lost(int id) override;
    /// Nothing: it fired on touch-down.
    void pressed(int id) override;

    bool isActive() const { return active; }
    /// Stores the flag and shows the active image (for either value).
    void setActive(bool flag);

    std::string normalSprite;
    std::string activeSprite;
    /// What the switch fires; empty fires nothing.
    std::string signal;
    bool active = false;

protected:
    friend class vlUINodeFactory;
    friend class vlButtonInterface;
    vlButtonActivation() = default;
};
