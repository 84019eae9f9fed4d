// Labels drawn for real: the glyphs' ink lies inside the label's box and fills it the way
// the alignment says, in the label's colour, a small box cuts its glyphs cleanly, and sharper
// windows rasterise at their density without changing sizes in points.
#include <gtest/gtest.h>

#include "RenderKit.h"
#include "eng/Label.h"

namespace {

using eng::Label;
using eng::Size;
using eng::TextHAlignment;
using eng::TextVAlignment;
using eng::Vec2;
using gfxtest::Ink;

class LabelRenderTest : public gfxtest::RenderTest {};

bool lit(eng::Color4B c) { return c.r > 128; }

TEST_F(LabelRenderTest, InkLiesInsideTheBoxAndSpansIt) {
    ASSERT_TRUE(open());
    Label* label = Label::create("HIT", "STENCIL.ttf", 40);
    label->setPosition(100, 100);
    scene->addChild(label);
    const eng::Rect box = label->getBoundingBox();
    const Ink ink = gfxtest::inkOf(frame(), lit);
    ASSERT_GT(ink.count, 100);
    EXPECT_GE(ink.minX, int(box.minX()) - 1);
    EXPECT_LE(ink.maxX, int(box.maxX()) + 1);
    EXPECT_GE(ink.minY, int(box.minY()) - 1);
    EXPECT_LE(ink.maxY, int(box.maxY()) + 1);
    // Capitals fill most of the width and, between baseline and cap height, most of a line.
    EXPECT_GT(ink.maxX - ink.minX, 0.8 * box.size.width);
    EXPECT_GT(ink.maxY - ink.minY, 0.5 * box.size.height);
}

TEST_F(LabelRenderTest, AlignmentPlacesTheTextInItsBox) {
    ASSERT_TRUE(open());
    struct Case {
        const char* name;
        TextHAlignment h;
        TextVAlignment v;
    };
    const Case cases[] = {
        {"left top", TextHAlignment::Left, TextVAlignment::Top},
        {"centre centre", TextHAlignment::Center, TextVAlignment::Center},
        {"right bottom", TextHAlignment::Right, TextVAlignment::Bottom},
    };
    // The box spans x 10..190 and y 40..160.
    const Size box(180, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Label* label = Label::create("AB", "STENCIL.ttf", 30, box, c.h, c.v);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(10, 40);
        scene->addChild(label);
        const Ink ink = gfxtest::inkOf(frame(), lit);
        ASSERT_GT(ink.count, 50);
        const int slack = 8;  // side bearings and the space between cap height and line top
        const int lineHeight = int(label->getLineHeight());
        switch (c.h) {
            case TextHAlignment::Left:
                EXPECT_LT(ink.minX, 10 + slack);
                break;
            case TextHAlignment::Right:
                EXPECT_GT(ink.maxX, 190 - slack);
                break;
            case TextHAlignment::Center:
                EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 100, 3);
                break;
        }
        switch (c.v) {
            case TextVAlignment::Top:
                EXPECT_GT(ink.maxY, 160 - lineHeight / 2);
                break;
            case TextVAlignment::Bottom:
                EXPECT_LT(ink.minY, 40 + lineHeight / 2);
                break;
            case TextVAlignment::Center:
                EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 100, lineHeight / 4.0);
                break;
        }
        EXPECT_GE(ink.minX, 10);
        EXPECT_LE(ink.maxX, 190);
        EXPECT_GE(ink.minY, 40);
        EXPECT_LE(ink.maxY, 160);
    }
}

// Glyphs reaching out of a small box are cut at its edges: a box that holds a part of the
// text shows exactly those pixels of it, as a box holding all of it does there.
TEST_F(LabelRenderTest, ASmallBoxShowsTheSamePixelsOfItsTextAsALargeOne) {
    ASSERT_TRUE(open());
    auto draw = [&](const Size& box) {
        scene->removeAllChildren();
        Label* label =
            Label::create("WAVE", "STENCIL.ttf", 60, box, TextHAlignment::Left, TextVAlignment::Top);
        label->setAnchorPoint(Vec2(0, 1));  // the top-left corner at (10, 190) whatever the box
        label->setPosition(10, 190);
        scene->addChild(label);
        return frame();
    };
    const sltest::Image whole = draw(Size(180, 120));
    const sltest::Image part = draw(Size(37, 23));  // cuts through glyphs on both sides
    int inked = 0, differing = 0;
    for (int y = 190 - 23; y < 190; ++y) {
        for (int x = 10; x < 10 + 37; ++x) {
            const eng::Color4B a = whole.atPoint(x + 0.5f, y + 0.5f), b = part.atPoint(x + 0.5f, y + 0.5f);
            inked += lit(a);
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    }
    EXPECT_GT(inked, 50) << "the part holds some of the text";
    EXPECT_EQ(differing, 0);
    const Ink ink = gfxtest::inkOf(part, lit);
    EXPECT_GE(ink.minX, 10);
    EXPECT_LE(ink.maxX, 10 + 37) << "nothing is drawn outside the box";
    EXPECT_GE(ink.minY, 190 - 23);
}

TEST_F(LabelRenderTest, TextTakesTheNodeColourAndChangesLater) {
    ASSERT_TRUE(open());
    Label* label = Label::create("WIDE", "STENCIL.ttf", 30);
    label->setColor(eng::Color3B(255, 0, 0));
    label->setPosition(100, 100);
    scene->addChild(label);
    const Ink red = gfxtest::inkOf(frame(), gfxtest::isRed);
    EXPECT_GT(red.count, 100);
    EXPECT_EQ(gfxtest::inkOf(frame(), [](eng::Color4B c) { return c.g > 40 || c.b > 40; }).count, 0);
    label->setString("W");
    const Ink shorter = gfxtest::inkOf(frame(), gfxtest::isRed);
    EXPECT_LT(shorter.maxX - shorter.minX, red.maxX - red.minX);
}

TEST_F(LabelRenderTest, ADenserWindowRasterisesSharperAtTheSameSize) {
    Size sizeAtOne, sizeAtTwo;
    int widthAtOne = 0, widthAtTwo = 0;
    for (int density : {1, 2}) {
        ASSERT_TRUE(open(200 * density, 200 * density, 200, 200));
        Label* label = Label::create("SEARCH", "STENCIL.ttf", 24);
        label->setPosition(100, 100);
        scene->addChild(label);
        const Ink ink = gfxtest::inkOf(frame(), lit);
        (density == 1 ? sizeAtOne : sizeAtTwo) = label->getContentSize();
        (density == 1 ? widthAtOne : widthAtTwo) = ink.maxX - ink.minX;
        TearDown();
        SetUp();
    }
    EXPECT_EQ(sizeAtOne, sizeAtTwo) << "content size is in points";
    EXPECT_NEAR(widthAtTwo, 2 * widthAtOne, 3) << "ink covers twice the pixels";
}

TEST_F(LabelRenderTest, ALabelIsDrawnAgainInANewGraphicsContext) {
    ASSERT_TRUE(open());
    eng::RefPtr<Label> label = Label::create("AGAIN", "STENCIL.ttf", 30);
    label->setPosition(100, 100);
    scene->addChild(label.get());
    const int before = gfxtest::inkOf(frame(), lit).count;
    ASSERT_GT(before, 100);
    // The window and its context go; the label lives on and is shown in a new window.
    TearDown();
    SetUp();
    ASSERT_TRUE(open());
    label->removeFromParent();
    scene->addChild(label.get());
    // The same glyphs, not a box of the white stand-in texture.
    EXPECT_EQ(gfxtest::inkOf(frame(), lit).count, before);
}

}  // namespace
