// UiDescriptionFuzzer.cpp — UI descriptions through the builder: every screen of the game
// is a property list of widgets, their keys and their layout rules.
//
// The view is built as the game builds a screen, each of its buttons is pressed and released
// at its centre (a plain view binds no signal, so a press only runs the button's own
// animation and sound), and one frame runs and draws it.
#include <vector>

#include "FuzzKit.h"
#include "eng/FrameDriver.h"
#include "eng/PropertyList.h"
#include "eng/Ref.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlView.h"

namespace {

void buildDescription(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    std::optional<eng::Value> value = eng::PropertyList::parse(fuzz::text(data, size), "fuzz input");
    if (!value || !value->isDict()) return;
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    {
        eng::RefPtr<vlView> view(new vlView());
        view->release();
        view->init(value->asDict());
        driver.getRunningScene()->addChild(view.get());
        const std::vector<vlButtonInterface*> buttons = view->buttons;
        for (size_t i = 0; i < buttons.size() && i < 16; ++i) {
            // A press may remove buttons: only those still listed are pressed.
            if (i >= view->buttons.size() || view->buttons[i] != buttons[i]) break;
            const eng::Rect box = buttons[i]->getBoundingBox();
            const eng::Vec2 centre(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
            view->touchBegan(centre, 0);
            view->touchEnded(centre, 0);
        }
        driver.runFrame();
    }
    fuzz::endInput();
}

const fuzz::Registration harness("ui", &buildDescription);

}  // namespace
