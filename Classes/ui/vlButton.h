// vlButton.h — the push button: a normal image at rest, a selected image while a finger
// holds it; it fires its signal when the finger lifts on it.
//
// Registered as "vlButton"; also made in code with create(). Depends on ui/vlButtonInterface.h.
#pragma once

#include <string>

#include "ui/vlButtonInterface.h"

class vlUINodeFactory;

/// A push button with a pressed image.
class vlButton : public vlButtonInterface {
public:
    /// A button showing `normal`, `selected` while pressed; autoreleased, or null.
    static vlButton* create(const std::string& normal, const std::string& selected,
                            const std::string& disabled, const std::string& signal);
    /// The same with no selected and no disabled image.
    static vlButton* create(const std::string& normal, const std::string& signal);
    /// The same with no disabled image.
    static vlButton* create(const std::string& normal, const std::string& selected,
                            const std::string& signal);

    using vlButtonInterface::init;
    /// The UI node initialisation, the images, "signal", "clickSound" and "position".
    bool init(const eng::ValueDict& dict) override;
    /// Stores the images and the signal and shows `normal`. Always true.
    virtual bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
                      const std::string& signal);

    /// Records the finger, shows the selected image, clicks.
    void touchDown(int id) override;
    /// Shows the selected image.
    void selected(int id) override;
    /// Shows the normal image.
    void lost(int id) override;
    /// Shows the normal image and fires.
    void pressed(int id) override;

    std::string normalSprite;
    std::string selectedSprite;
    /// Read from the description; no state of the button shows it.
    std::string disabledSprite;
    /// What the button fires; empty fires nothing.
    std::string signal;

protected:
    friend class vlUINodeFactory;
    friend class vlButtonInterface;
    vlButton() = default;
};
