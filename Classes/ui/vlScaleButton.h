// vlScaleButton.h — the push button that shows its press by its size: scaled by
// (1 + activeScale) while a finger holds it (90 % by default), back to the scale it had
// when the finger slides off or lifts; it fires when the finger lifts on it.
//
// The size change multiplies whatever scale the button has (a layout rule's, for example).
// Registered as "vlScaleButton"; also made in code with create(). Depends on ui/vlButtonInterface.h.
#pragma once

#include <string>

#include "ui/vlButtonInterface.h"

class vlUINodeFactory;

/// A push button that shrinks (or grows) while pressed.
class vlScaleButton : public vlButtonInterface {
public:
    /// A button showing `normal`; autoreleased, or null. Its press keeps its size
    /// (activeScale 0).
    static vlScaleButton* create(const std::string& normal, const std::string& disabled,
                                 const std::string& signal);
    /// The same with no disabled image.
    static vlScaleButton* create(const std::string& normal, const std::string& signal);

    using vlButtonInterface::init;
    /// The UI node initialisation, the images, "signal", "clickSound", "activeScale"
    /// (default -0.1) and "position".
    bool init(const eng::ValueDict& dict) override;
    /// Shows `normal` and stores the signal; the image names are stored only by
    /// setNormalSprite / setDisabledSprite. Always true.
    virtual bool init(const std::string& normal, const std::string& disabled, const std::string& signal);

    /// Records the finger, saves the scales, applies the press scale, clicks.
    void touchDown(int id) override;
    /// Saves the scales and applies the press scale (no click).
    void selected(int id) override;
    /// Restores the saved scales.
    void lost(int id) override;
    /// Restores the saved scales and fires.
    void pressed(int id) override;

    /// Stores the image and shows it at once while the button is enabled.
    void setNormalSprite(const std::string& name);
    /// Stores the image and shows it at once while the button is disabled.
    void setDisabledSprite(const std::string& name);

    std::string disabledSprite;
    std::string normalSprite;
    /// What the button fires; empty fires nothing.
    std::string signal;
    /// Relative size change while pressed.
    float activeScale = 0;
    /// The scales the button had before it was pressed.
    float savedScaleX = 1;
    float savedScaleY = 1;

protected:
    friend class vlUINodeFactory;
    friend class vlButtonInterface;
    vlScaleButton() = default;

private:
    /// Remembers the current scales and applies the press scale to them.
    void pressLook();
    /// Back to the remembered scales.
    void restScale();
};
