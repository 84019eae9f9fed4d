// Labels from descriptions: the font size against the window width, "$break", the
// alignments, black by default, the (0, 0) position rule and localised texts.
#include <gtest/gtest.h>

#include <string>

#include "WidgetKit.h"
#include "services/vlLocalize.h"
#include "ui/vlLabel.h"
#include "ui/vlSprite.h"

using widgets::desc;
using widgets::list;

namespace {

// Builds a view with one label for each call of label(). Replacing the view drops the old label,
// so the tests finish with one label before they ask for the next.
class LabelTest : public widgets::WidgetTest {
protected:
    vlLabel* label(eng::ValueDict entry) {
        entry.set("type", "vlLabel");
        // Font and size are filled in only when missing, so each test names just the keys it is
        // about.
        if (!entry.has("fontName")) entry.set("fontName", "STENCIL.ttf");
        if (!entry.has("fontSize")) entry.set("fontSize", "30");
        return single<vlLabel>(view, std::move(entry));
    }
    eng::RefPtr<vlView> view;
};

TEST_F(LabelTest, FontSizeFollowsTheWindowWidth) {
    struct Case {
        float width;
        const char* fontSize;
        float expected;
    };
    // The size is scaled by width / 768 and the fraction dropped, not rounded: 20 × 1024 / 768 =
    // 26.67 gives 26, and 30 × 480 / 768 = 18.75 gives 18.
    const Case cases[] = {
        {768, "30", 30}, {1024, "20", 26}, {1536, "24", 48}, {480, "30", 18}, {640, "25", 20}};
    for (const Case& c : cases) {
        // The window has to be resized before the label is built, because the label works out its
        // font size from the width it finds then.
        platform().setWindowPoints(eng::Size(c.width, c.width * 4 / 3));
        ASSERT_EQ(driver().getWinSize().width, c.width);
        vlLabel* l = label(desc({{"text", "Score"}, {"fontSize", c.fontSize}}));
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->getFontSize(), c.expected) << "window " << c.width << ", size " << c.fontSize;
    }
}

TEST_F(LabelTest, OnlyTheFirstBreakMarkerBecomesANewLine) {
    vlLabel* l = label(desc({{"text", "A$breakB$breakC"}}));
    ASSERT_NE(l, nullptr);
    // The second marker stays in the string as ordinary text, which is why there are two lines and
    // not three.
    EXPECT_EQ(l->getString(), "A\nB$breakC");
    EXPECT_EQ(l->getLineCount(), 2);
}

TEST_F(LabelTest, TextAndFontBoxAndAnchor) {
    vlLabel* l = label(desc({{"text", "Hello"}, {"dimensions", "{300, 80}"}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getString(), "Hello");
    EXPECT_EQ(widgets::baseName(l->getFontPath()), "STENCIL.ttf");
    EXPECT_EQ(l->getDimensions(), eng::Size(300, 80));
    // With dimensions given, the label is as large as that box, whatever room the short text
    // itself takes.
    EXPECT_EQ(l->getContentSize(), eng::Size(300, 80));
    EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, AlignmentNamesAreExactAndCaseSensitive) {
    using H = eng::TextHAlignment;
    using V = eng::TextVAlignment;
    struct Case {
        const char* h;
        const char* v;
        H expectedH;
        V expectedV;
    };
    // Names are compared whole, without trimming or ignoring case: "LEFT " with its trailing space
    // and "BOTTOMS" match nothing and fall back to the centre, just like an empty name.
    const Case cases[] = {
        {"LEFT", "TOP", H::Left, V::Top},
        {"RIGHT", "BOTTOM", H::Right, V::Bottom},
        {"CENTER", "CENTER", H::Center, V::Center},
        {"left", "top", H::Center, V::Center},
        {"", "", H::Center, V::Center},
        {"LEFT ", "BOTTOMS", H::Center, V::Center},
    };
    for (const Case& c : cases) {
        vlLabel* l = label(desc({{"text", "x"}, {"hAlignment", c.h}, {"vAlignment", c.v}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getHorizontalAlignment(), c.expectedH) << '"' << c.h << '"';
        EXPECT_EQ(l->getVerticalAlignment(), c.expectedV) << '"' << c.v << '"';
    }
}

TEST_F(LabelTest, ColourIsBlackUnlessGiven) {
    vlLabel* plain = label(desc({{"text", "x"}}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getColor(), eng::Color3B(0, 0, 0));
    vlLabel* tinted = label(desc({{"text", "x"}, {"color", "{10, 200, 30}"}}));
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->getColor(), eng::Color3B(10, 200, 30));
    // Two numbers are too few for a colour, so the label ends up black, the same as with no colour
    // at all.
    vlLabel* malformed = label(desc({{"text", "x"}, {"color", "{10, 200}"}}));
    ASSERT_NE(malformed, nullptr);
    EXPECT_EQ(malformed->getColor(), eng::Color3B(0, 0, 0));
}

TEST_F(LabelTest, PositionAtTheOriginLeavesThePositionAlone) {
    // Initialised by hand after a position was set, as a screen could do.
    eng::RefPtr<vlLabel> l = fresh<vlLabel>("vlLabel");
    ASSERT_TRUE(l);
    l->setPosition(eng::Vec2(12, 34));
    // The place set by hand survives because "{0, 0}" is treated as no position.
    l->init(desc({{"text", "x"}, {"fontName", "STENCIL.ttf"}, {"fontSize", "20"}, {"position", "{0, 0}"}}));
    EXPECT_EQ(l->getPosition(), eng::Vec2(12, 34));
    // Only both coordinates at 0 are skipped.
    l->init(desc({{"text", "x"}, {"fontName", "STENCIL.ttf"}, {"fontSize", "20"}, {"position", "{0, 50}"}}));
    // A single zero is a real coordinate, so x moves from 12 to 0 here.
    EXPECT_EQ(l->getPosition(), eng::Vec2(0, 50));
    l->init(
        desc({{"text", "x"}, {"fontName", "STENCIL.ttf"}, {"fontSize", "20"}, {"position", "{100, 200}"}}));
    EXPECT_EQ(l->getPosition(), eng::Vec2(100, 200));
}

TEST_F(LabelTest, LocalKeyReplacesTheText) {
    const std::string play = vlLocalize::instance().getStr("play");
    // getStr() hands back the key itself when it finds no text. Without this check, an
    // untranslated "play" would let the comparison below pass without showing anything.
    ASSERT_NE(play, "play") << "the localisation table has no text for \"play\"";
    vlLabel* l = label(desc({{"text", "ignored"}, {"textLocalKey", "play"}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getString(), play);

    // Created before the label, since the warning is logged while the label is being built.
    sltest::LogLines log;
    vlLabel* missing = label(desc({{"text", "ignored"}, {"textLocalKey", "noSuchText"}}));
    ASSERT_NE(missing, nullptr);
    // An unknown key still wins over "text": the label shows the key, not "ignored".
    EXPECT_EQ(missing->getString(), "noSuchText");
    EXPECT_TRUE(log.contains("vlLocalize Warning: Can't find value for key noSuchText"));
}

TEST_F(LabelTest, ChildrenBelongToTheViewAndAreLaidOutInTheLabelsBox) {
    vlLabel* l = label(desc(
        {{"text", "x"},
         {"dimensions", "{200, 100}"},
         {"objects",
          list({desc(
              {{"type", "vlSprite"},
               {"spriteName", "icon_score.png"},
               {"layouts", list({desc({{"percentPos", "true"}, {"posX", "50"}, {"posY", "50"}})})}})})}}));
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->getChildrenCount(), 1u);
    auto* icon = dynamic_cast<vlSprite*>(l->getChildren()[0]);
    ASSERT_NE(icon, nullptr);
    // The icon's parent is the label, yet its view is the one that holds the label.
    EXPECT_EQ(icon->view, view.get());
    // The percentages are taken of the label's 200 by 100 box and not of the window: 50% gives
    // (100, 50).
    EXPECT_EQ(icon->getPosition(), eng::Vec2(100, 50));
}

TEST_F(LabelTest, AMissingFontStillMakesALabel) {
    vlLabel* l = label(desc({{"text", "x"}, {"fontName", "noSuchFont.ttf"}}));
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->getFontPath().empty()) << "the engine's fallback font";
    // A width above zero shows that the text could be measured with the font used instead.
    EXPECT_GT(l->getContentSize().width, 0);
}

}  // namespace
