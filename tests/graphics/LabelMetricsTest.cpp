// Label metrics without a window: content size from the font's real metrics, lines and
// wrapping, the box, font fallbacks, text changed later.
#include <gtest/gtest.h>

#include <numeric>

#include "GraphicsKit.h"
#include "eng/Label.h"

namespace {

using eng::Label;
using eng::Size;

class LabelMetricsTest : public gfxtest::HeadlessTest {
protected:
    static Label* make(const std::string& text, float size = 30, Size box = Size(),
                       const std::string& font = "STENCIL.ttf") {
        return Label::create(text, font, size, box);
    }
};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(LabelMetricsTest, OneLineIsAsWideAsItsTextAndOneLineHigh) {
    Label* label = make("HELLO");
    ASSERT_TRUE(endsWith(label->getFontPath(), "STENCIL.ttf")) << label->getFontPath();
    EXPECT_EQ(label->getLineCount(), 1);
    // The font size spans ascender to descender; the line adds the font's gap.
    EXPECT_GE(label->getLineHeight(), 30.0f);
    EXPECT_LT(label->getLineHeight(), 45.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, std::ceil(label->getLineHeight()));
    ASSERT_EQ(label->getLineWidths().size(), 1u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, std::ceil(label->getLineWidths()[0]));
    // Five capitals at 30 points are far wider than one and far narrower than 5 × 30 × 2.
    EXPECT_GT(label->getContentSize().width, 60.0f);
    EXPECT_LT(label->getContentSize().width, 300.0f);
    EXPECT_GT(make("HELLO WORLD")->getContentSize().width, label->getContentSize().width);
}

TEST_F(LabelMetricsTest, SeveralLinesTakeTheWidestLineAndStackLineHeights) {
    Label* label = make("A\nLONGER LINE\nB");
    EXPECT_EQ(label->getLineCount(), 3);
    EXPECT_FLOAT_EQ(label->getContentSize().height, std::ceil(3 * label->getLineHeight()));
    EXPECT_FLOAT_EQ(label->getContentSize().width, make("LONGER LINE")->getContentSize().width);
    // An empty line still counts.
    EXPECT_EQ(make("A\n\nB")->getLineCount(), 3);
}

TEST_F(LabelMetricsTest, MetricsScaleWithTheFontSize) {
    const auto widths30 = make("SEARCHLIGHT", 30)->getLineWidths();
    const auto widths60 = make("SEARCHLIGHT", 60)->getLineWidths();
    ASSERT_EQ(widths30.size(), 1u);
    ASSERT_EQ(widths60.size(), 1u);
    EXPECT_NEAR(widths60[0], 2 * widths30[0], 0.01f * widths60[0]);
    EXPECT_NEAR(make("X", 60)->getLineHeight(), 2 * make("X", 30)->getLineHeight(), 0.01f);
}

TEST_F(LabelMetricsTest, ABoxFixesTheSizeAndWrapsTheText) {
    const std::string text = "one two three four five six seven eight";
    Label* label = make(text, 24, Size(150, 200));
    EXPECT_EQ(label->getContentSize(), Size(150, 200));
    EXPECT_GT(label->getLineCount(), 1);
    for (float w : label->getLineWidths()) EXPECT_LE(w, 150.0f);
    // Wrapping drops only the spaces it breaks at: the words survive in order.
    const std::vector<float> widths = label->getLineWidths();
    EXPECT_LT(std::accumulate(widths.begin(), widths.end(), 0.0f), make(text, 24)->getLineWidths()[0]);

    // A word longer than the box is broken between characters.
    Label* word = make("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24, Size(80, 0));
    EXPECT_GT(word->getLineCount(), 2);
    for (float w : word->getLineWidths()) EXPECT_LE(w, 80.0f);
    EXPECT_FLOAT_EQ(word->getContentSize().width, 80.0f);
    EXPECT_FLOAT_EQ(word->getContentSize().height, std::ceil(word->getLineCount() * word->getLineHeight()))
        << "a box without height takes the lines' height";
}

TEST_F(LabelMetricsTest, TextSizeAndBoxChangeLater) {
    Label* label = make("");
    EXPECT_EQ(label->getLineCount(), 0);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    label->setString("SCORE 100");
    EXPECT_EQ(label->getString(), "SCORE 100");
    EXPECT_EQ(label->getContentSize(), make("SCORE 100")->getContentSize());
    label->setFontSize(60);
    EXPECT_EQ(label->getContentSize(), make("SCORE 100", 60)->getContentSize());
    label->setDimensions(Size(300, 90));
    EXPECT_EQ(label->getContentSize(), Size(300, 90));
    label->setDimensions(Size());
    EXPECT_EQ(label->getContentSize(), make("SCORE 100", 60)->getContentSize());
}

TEST_F(LabelMetricsTest, MissingFontIsLoggedOnceAndFallsBackToTheGameFont) {
    sltest::LogLines log;
    Label* label = make("FALLBACK", 30, Size(), "NoSuchFont.ttf");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(log.contains("NoSuchFont.ttf"));
    EXPECT_TRUE(endsWith(label->getFontPath(), "STENCIL.ttf")) << label->getFontPath();
    EXPECT_EQ(label->getContentSize(), make("FALLBACK")->getContentSize());
    const size_t lines = log.lines().size();
    make("AGAIN", 30, Size(), "NoSuchFont.ttf");
    EXPECT_EQ(log.lines().size(), lines) << "one message per missing font, not per label";
    // A platform font name without a file is looked up with the usual extension first.
    EXPECT_TRUE(endsWith(make("X", 30, Size(), "STENCIL")->getFontPath(), "STENCIL.ttf"));
}

TEST_F(LabelMetricsTest, WithoutTheGameFontTextStillHasASize) {
    eng::FileSystem::instance().clearSearchPaths();
    eng::FileSystem::instance().setContentRoot(dir.path());
    ASSERT_TRUE(gfxtest::writeText(dir.file("broken.ttf"), "definitely not a font"));
    for (const char* font : {"STENCIL.ttf", "broken.ttf"}) {
        Label* label = make("abc def", 20, Size(), font);
        // The system font, or built-in metrics when even that is missing.
        EXPECT_TRUE(label->getFontPath().empty() || endsWith(label->getFontPath(), "DejaVuSans.ttf"))
            << label->getFontPath();
        EXPECT_GT(label->getContentSize().width, 20.0f) << font;
        EXPECT_GE(label->getContentSize().height, 20.0f) << font;
    }
}

TEST_F(LabelMetricsTest, CyrillicAndMalformedTextAreMeasured) {
    Label* russian = make("\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2");  // ПРИВЕТ
    EXPECT_EQ(russian->getLineCount(), 1);
    EXPECT_GT(russian->getContentSize().width, 60.0f);
    // Six two-byte letters are six glyphs, not twelve.
    EXPECT_LT(russian->getContentSize().width, make("WWWWWWWWWWWW")->getContentSize().width);
    Label* broken = make(
        "A\xFF\xFE"
        "B\xC3");
    EXPECT_EQ(broken->getLineCount(), 1);
    EXPECT_GT(broken->getContentSize().width, make("AB")->getContentSize().width);
}

}  // namespace
