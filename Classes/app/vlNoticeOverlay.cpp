// vlNoticeOverlay.cpp — the band, the text and the fade of a notice.
#include "app/vlNoticeOverlay.h"

#include <algorithm>

#include "eng/FrameDriver.h"
#include "ui/vlLabel.h"

namespace {
// Sizes in points of the 768-wide screen the descriptions are written for.
constexpr int kFontSize = 24;
constexpr float kPadding = 18.0f;
constexpr float kWidthShare = 0.84f;  // of the window, the widest the band gets
// The band's centre, from the bottom: below the dialogs, clear of the HUD.
constexpr float kHeightShare = 0.075f;
constexpr const char* kFont = "STENCIL.ttf";
constexpr const char* kBandPicture = "menu_shade.png";
}  // namespace

vlNoticeOverlay* vlNoticeOverlay::create(const std::string& text) {
    auto* notice = new vlNoticeOverlay();
    notice->text_ = text;
    if (!notice->init()) {
        delete notice;
        return nullptr;
    }
    return eng::autoreleased(notice);
}

bool vlNoticeOverlay::init() {
    if (!eng::Node::init()) return false;
    const eng::Size win = eng::FrameDriver::instance().getWinSize();
    const float q = win.width / 768.0f;
    const float widest = win.width * kWidthShare;

    label_ = eng::Label::create(text_, kFont, vlLabel::scaledFontSize(kFontSize, win.width),
                                eng::Size(widest - 2 * kPadding * q, 0), eng::TextHAlignment::Center);
    if (!label_) return false;
    // The box only sets the wrapping width: the band hugs the text's own lines.
    const std::vector<float> widths = label_->getLineWidths();
    const float textWidth = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const eng::Size text = label_->getContentSize();
    label_->setColor(eng::Color3B(255, 255, 255));

    band_ = eng::Sprite::create(kBandPicture);
    if (band_) {
        const eng::Size picture = band_->getContentSize();
        if (picture.width > 0 && picture.height > 0) {
            band_->setScaleX((textWidth + 2 * kPadding * q) / picture.width);
            band_->setScaleY((text.height + 2 * kPadding * q) / picture.height);
        }
        addChild(band_.get());
    }
    addChild(label_.get(), 1);
    setPosition(eng::Vec2(win.width / 2, win.height * kHeightShare));
    applyOpacity();
    scheduleUpdate();
    return true;
}

const std::string& vlNoticeOverlay::getText() const { return text_; }

float vlNoticeOverlay::visibility(float age) {
    if (age < kFadeInTime) return age / kFadeInTime;
    age -= kFadeInTime;
    if (age < kShowTime) return 1;
    age -= kShowTime;
    return std::max(0.0f, 1 - age / kFadeOutTime);
}

void vlNoticeOverlay::applyOpacity() {
    const float v = visibility(age_);
    label_->setOpacity(static_cast<uint8_t>(255 * v));
    if (band_) band_->setOpacity(static_cast<uint8_t>(kBandOpacity * v));
}

void vlNoticeOverlay::update(float dt) {
    age_ += dt;
    applyOpacity();
    if (isOver()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}
