// vlLabel.cpp — a label from its description.
#include "ui/vlLabel.h"

#include <cmath>
#include <string>

#include "eng/FrameDriver.h"
#include "services/vlDesign.h"
#include "services/vlLocalize.h"
#include "services/vlUtils.h"
#include "ui/Color3BFromString.h"
#include "ui/vlWidgetSupport.h"

namespace {
// The match is exact and case-sensitive: "left", an unknown word or an empty string all give
// Center.
eng::TextHAlignment hAlignmentFrom(const std::string& text) {
    if (text == "LEFT") return eng::TextHAlignment::Left;
    if (text == "RIGHT") return eng::TextHAlignment::Right;
    return eng::TextHAlignment::Center;
}

eng::TextVAlignment vAlignmentFrom(const std::string& text) {
    if (text == "TOP") return eng::TextVAlignment::Top;
    if (text == "BOTTOM") return eng::TextVAlignment::Bottom;
    return eng::TextVAlignment::Center;
}
}  // namespace

float vlLabel::scaledFontSize(int fontSize, float winWidth) {
    const float q = designScale(winWidth);
    // Scaled first, doubled in the return: size 21 at width 1000 gives p of about 13.67, doubled
    // 27.34, so 27.
    const float p = static_cast<float>(fontSize) * q;
    // Truncated in floating point: the same as an integer cast, without its overflow.
    return std::trunc(p + p);
}

namespace {
// Taken by value because replace edits the string in place; init and relabel both come through
// here, so a language change treats "$break" the same way.
std::string shownText(std::string text) {
    replace(text, "$break", "\n");
    return text;
}
}  // namespace

// Reached from vlView::localeChanged, which walks the whole tree. Only the string changes; font
// size, colour and position stay as init set them.
void vlLabel::relabel() {
    if (!localKey.empty()) setString(shownText(vlLocalize::instance().getStr(localKey)));
}

bool vlLabel::init(const eng::ValueDict& dict) {
    localKey = dict.stringFor("textLocalKey");
    // A key wins: "text" is read only when "textLocalKey" is empty.
    const std::string text =
        shownText(localKey.empty() ? dict.stringFor("text") : vlLocalize::instance().getStr(localKey));

    const std::string fontName = dict.stringFor("fontName");
    const float size =
        scaledFontSize(dict.intFor("fontSize"), eng::FrameDriver::instance().getWinSize().width);
    const eng::Size dimensions = eng::sizeFromString(dict.stringFor("dimensions"));
    initWithTTF(text, fontName, size, dimensions, hAlignmentFrom(dict.stringFor("hAlignment")),
                vAlignmentFrom(dict.stringFor("vAlignment")));
    // Always set: a label without "color" is black.
    setColor(Color3BFromString(dict.stringFor("color")));
    setPositionFromDescription(*this, dict);

    // This also centres the anchor and appends the "layouts" rules, which the view applies later
    // through useLayouts.
    vlUINode<eng::Label>::init(dict);
    return true;
}
