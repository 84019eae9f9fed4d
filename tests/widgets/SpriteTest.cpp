// Sprites from descriptions: the image and its real size, tint, opacity, nearest-neighbour
// sampling shared through the texture, the (0, 0) position rule, picture swaps and the
// registration of the five widget types.
#include <gtest/gtest.h>

#include <string>

#include "WidgetKit.h"
#include "eng/Texture.h"
#include "ui/vlButton.h"
#include "ui/vlButtonActivation.h"
#include "ui/vlLabel.h"
#include "ui/vlScaleButton.h"
#include "ui/vlSprite.h"

using widgets::desc;
using widgets::imageOf;
using widgets::list;

namespace {

// Builds sprites from small description dictionaries and checks the state they end up in: picture,
// size, tint, opacity, texture filtering, position and scale. The `sprite` helper puts one entry
// into a new view and hands back a raw pointer to the widget, while the fixture's `view` member is
// what keeps that widget alive. Each further `sprite` call replaces `view`, so a test must finish
// with one pointer, or hold a second reference to its view, before asking for the next. Two tests
// bypass the view and take widgets straight from the registry's creators, to see them before they
// are initialised.
class SpriteTest : public widgets::WidgetTest {
protected:
    // Null when the view does not end up with exactly one child or the child is not a vlSprite,
    // hence the ASSERT_NE before each use.
    vlSprite* sprite(eng::ValueDict entry) {
        entry.set("type", "vlSprite");
        return single<vlSprite>(view, std::move(entry));
    }
    eng::RefPtr<vlView> view;
};

TEST_F(SpriteTest, ShowsItsImageAtItsRealSizeUntinted) {
    vlSprite* s = sprite(desc({{"spriteName", "panel_hud.png"}, {"position", "{100, 200}"}}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spriteName, "panel_hud.png");
    EXPECT_EQ(imageOf(*s), "panel_hud.png");
    // The description gives no size, so 420 by 120 has to come from the picture; anchor, colour
    // and opacity below are likewise values it never mentions.
    EXPECT_EQ(s->getContentSize(), eng::Size(420, 120));
    EXPECT_EQ(s->getPosition(), eng::Vec2(100, 200));
    EXPECT_EQ(s->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(s->getOpacity(), 255);
}

TEST_F(SpriteTest, TintOnlyWhenGiven) {
    vlSprite* red = sprite(desc({{"spriteName", "menu_shade.png"}, {"color", "{255, 0, 0}"}}));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getColor(), eng::Color3B(255, 0, 0));
    vlSprite* emptyColor = sprite(desc({{"spriteName", "menu_shade.png"}, {"color", ""}}));
    ASSERT_NE(emptyColor, nullptr);
    EXPECT_EQ(emptyColor->getColor(), eng::Color3B(255, 255, 255)) << "an empty colour is not applied";
    // Two components instead of three: unlike the empty string above, this text does replace the
    // white default.
    vlSprite* malformed = sprite(desc({{"spriteName", "menu_shade.png"}, {"color", "{1, 2}"}}));
    ASSERT_NE(malformed, nullptr);
    EXPECT_EQ(malformed->getColor(), eng::Color3B(0, 0, 0)) << "a present but malformed colour is black";
}

TEST_F(SpriteTest, OpacityKeepsTheLowEightBits) {
    struct Case {
        const char* opacity;
        int expected;
    };
    // The value wraps instead of being clamped: 256 is 0x100, whose low byte is 0; 300 - 256 = 44;
    // -1 has all bits set, giving 255. The empty string is no number at all and leaves the sprite
    // opaque.
    const Case cases[] = {{"256", 0},  {"128", 128}, {"255", 255}, {"0", 0},
                          {"300", 44}, {"-1", 255},  {"", 255}};
    for (const Case& c : cases) {
        vlSprite* s = sprite(desc({{"spriteName", "menu_shade.png"}, {"opacity", c.opacity}}));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getOpacity(), c.expected) << "opacity \"" << c.opacity << '"';
    }
    // Leaving the key out must end the same way as giving an empty string.
    vlSprite* none = sprite(desc({{"spriteName", "menu_shade.png"}}));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getOpacity(), 255);
}

TEST_F(SpriteTest, NearestFilteringHoldsForEverySpriteOfThatImage) {
    vlSprite* other = sprite(desc({{"spriteName", "icon_record.png"}}));
    ASSERT_NE(other, nullptr);
    eng::Texture* texture = other->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getMinFilter(), eng::kGlLinear) << "the engine default";
    eng::RefPtr<vlView> first = view;  // keeps `other` alive

    vlSprite* sharp = sprite(desc({{"spriteName", "icon_record.png"}, {"notTextureFiltering", "true"}}));
    ASSERT_NE(sharp, nullptr);
    // Because both sprites point to one texture object, the filter set through `sharp` also
    // changes how `other` is drawn.
    ASSERT_EQ(sharp->getTexture(), texture) << "one texture per image";
    EXPECT_TRUE(sharp->notTextureFiltering);
    EXPECT_EQ(texture->getMinFilter(), eng::kGlNearest);
    EXPECT_EQ(texture->getMagFilter(), eng::kGlNearest);
    EXPECT_EQ(texture->getWrapS(), eng::kGlClampToEdge);
    EXPECT_EQ(texture->getWrapT(), eng::kGlClampToEdge);

    // Needs another image: the texture of icon_record.png is already set to nearest here and stays
    // cached, so it could not show the linear default.
    vlSprite* smooth = sprite(desc({{"spriteName", "icon_score.png"}, {"notTextureFiltering", "false"}}));
    ASSERT_NE(smooth, nullptr);
    EXPECT_FALSE(smooth->notTextureFiltering);
    EXPECT_EQ(smooth->getTexture()->getMinFilter(), eng::kGlLinear);
}

TEST_F(SpriteTest, PositionAtTheOriginKeepsWhatALayoutGives) {
    // The layout rule runs after the widget's own initialisation, so it decides here.
    vlSprite* s =
        sprite(desc({{"spriteName", "menu_shade.png"},
                     {"position", "{0, 0}"},
                     {"layouts", list({desc({{"absPos", "true"}, {"posX", "7"}, {"posY", "9"}})})}}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPosition(), eng::Vec2(7, 9));

    // Taken from the creator, so that a position can be set before `init` runs; a sprite built
    // through a view is already initialised when the test gets it.
    eng::RefPtr<vlSprite> byHand = fresh<vlSprite>("vlSprite");
    ASSERT_TRUE(byHand);
    byHand->setPosition(eng::Vec2(40, 50));
    byHand->init(desc({{"spriteName", "menu_shade.png"}, {"position", "{0, 0}"}}));
    EXPECT_EQ(byHand->getPosition(), eng::Vec2(40, 50));
    // One non-zero coordinate is enough for the position to count, so the zero y is applied too
    // and 50 becomes 0.
    byHand->init(desc({{"spriteName", "menu_shade.png"}, {"position", "{3, 0}"}}));
    EXPECT_EQ(byHand->getPosition(), eng::Vec2(3, 0));
}

TEST_F(SpriteTest, InitWithAFileSwapsThePictureOnly) {
    vlSprite* s =
        sprite(desc({{"spriteName", "start_en.png"},
                     {"notTextureFiltering", "true"},
                     {"objects", list({desc({{"type", "vlSprite"}, {"spriteName", "icon_score.png"}})})}}));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getChildrenCount(), 1u);
    // Moved off the centre so that the anchor check below can tell a reset from a value that was
    // never touched.
    s->setAnchorPoint(eng::Vec2(0, 1));
    EXPECT_TRUE(s->init(std::string("btn_wide.png")));
    EXPECT_EQ(imageOf(*s), "btn_wide.png");
    EXPECT_EQ(s->getContentSize(), eng::Size(560, 150));
    EXPECT_EQ(s->spriteName, "start_en.png") << "the description's name stays";
    // The description had set this to true, so false shows that the second `init` resets the flag.
    EXPECT_FALSE(s->notTextureFiltering);
    EXPECT_EQ(s->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getChildrenCount(), 1u) << "an empty description adds no children";
}

TEST_F(SpriteTest, SetScaleIsUniform) {
    vlSprite* s = sprite(desc({{"spriteName", "menu_shade.png"}}));
    ASSERT_NE(s, nullptr);
    // Starts from unequal axes: if the one-argument call set only x, y would still be 3.
    s->setScale(2.0f, 3.0f);
    s->setScale(0.5f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.5f);
    // Through the engine's node type too.
    static_cast<eng::Node*>(s)->setScale(1.5f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 1.5f);
}

TEST_F(SpriteTest, AMissingImageStillMakesASprite) {
    // Created before the sprite, since the message is expected while the view is being built.
    // `buildView` also expects the view's own `init` to succeed despite the missing picture.
    sltest::LogLines log;
    vlSprite* s = sprite(desc({{"spriteName", "noSuchImage.png"}, {"position", "{5, 6}"}}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size());
    EXPECT_EQ(s->getPosition(), eng::Vec2(5, 6));
    EXPECT_FALSE(log.lines().empty()) << "the engine says the image is missing";
}

// The five widget types exist under their names before any view is built, and each creator
// makes a fresh, uninitialised widget of its class that the release pool owns.
TEST_F(SpriteTest, TheFiveWidgetTypesAreRegistered) {
    struct Case {
        const char* name;
        bool (*isRightClass)(eng::Node*);
    };
    const Case cases[] = {
        {"vlButton", [](eng::Node* n) { return dynamic_cast<vlButton*>(n) != nullptr; }},
        {"vlLabel", [](eng::Node* n) { return dynamic_cast<vlLabel*>(n) != nullptr; }},
        {"vlButtonActivation", [](eng::Node* n) { return dynamic_cast<vlButtonActivation*>(n) != nullptr; }},
        {"vlScaleButton", [](eng::Node* n) { return dynamic_cast<vlScaleButton*>(n) != nullptr; }},
        {"vlSprite", [](eng::Node* n) { return dynamic_cast<vlSprite*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        // Checked first because the creator fetched on the next line is called at once, with no
        // null check.
        ASSERT_TRUE(vlUINodeFactory::instance().isRegistered(c.name)) << c.name;
        eng::Node* made = vlUINodeFactory::instance().GetStrCallBacks(c.name)();
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(c.isRightClass(made)) << c.name;
        EXPECT_EQ(made->getContentSize(), eng::Size()) << c.name << " is not initialised by its creator";
        // Must come before the drain, which would otherwise destroy the widget. The pool and
        // `watch` then hold one reference each, and draining leaves 1; a creator that kept a
        // reference of its own would leave 2.
        eng::RefPtr<eng::Node> watch(made);
        eng::AutoreleasePool::instance().drain();
        EXPECT_EQ(made->referenceCount(), 1u) << c.name << ": only the pool held it";
    }
}

}  // namespace
