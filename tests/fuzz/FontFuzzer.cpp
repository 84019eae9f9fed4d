// FontFuzzer.cpp — TrueType font files, read by labels.
//
// The font is the file of a few labels (one line fitted to its text, and wrapped, aligned
// text in a box), laid out and rasterised; a damaged file must be passed over for the
// fallback font, never read outside its bytes. The input's font is forgotten after each
// input, so each input is read afresh; the fallback font stays read, and labels that fell
// back are not drawn, since nothing of the input is left in them (reading and drawing the
// fallback again took three quarters of the time). The texts cover the game's alphabets,
// digits, kerning pairs and characters the font may not have.
#include "FuzzKit.h"
#include "eng/FrameDriver.h"
#include "eng/Label.h"

namespace {

void drawWithFont(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    const std::string& path = fuzz::scratchFile(data, size, ".ttf");
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    eng::Scene* scene = driver.getRunningScene();
    if (eng::Label* line = eng::Label::create("AVATAR Searchlight 0123456789 x2", path, 30)) {
        line->setPosition(eng::Vec2(384, 800));
        scene->addChild(line);
    }
    if (eng::Label* box = eng::Label::create(
            "Рекорд: 100500\nWAVE To, Ты \xEF\xBF\xBD \xE2\x82\xAC\xF0\x9F\x99\x82", path, 8,
            eng::Size(70, 40), eng::TextHAlignment::Right, eng::TextVAlignment::Bottom)) {
        box->setPosition(eng::Vec2(384, 300));
        scene->addChild(box);
    }
    // Both labels read the same file: either both use it or both fell back.
    const bool used = scene->getChildrenCount() > 0 &&
                      static_cast<eng::Label*>(scene->getChildren().front())->getFontPath() == path;
    if (used) driver.runFrame();
    fuzz::endInput();
    eng::Label::forgetFont(path);
}

const fuzz::Registration harness("font", &drawWithFont);

}  // namespace
