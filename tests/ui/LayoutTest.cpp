// Layout rules: reading a rule and the arithmetic of anchor, position and scale, as a table
// of cases against the screen or a parent, with scaled ancestors.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestKit.h"
#include "eng/PropertyList.h"
#include "ui/vlLayout.h"

using namespace uitest;

namespace {

// Checks how vlLayout turns string keys into a node's position, anchor and scale. A small helper
// packs literal key/value pairs into a dictionary of strings, so the rule's own reading of numbers
// and booleans is exercised too. The layout built from it is applied with use() to a fresh node,
// either against a parent or, when that is null, against the 768 × 1024 screen. Most of the
// arithmetic sits in one table whose loop builds a chain of scaled ancestors per case. The
// remaining tests cover reading keys, applying a rule twice and float rounding.
eng::ValueDict rule(std::initializer_list<std::pair<const char*, const char*>> keys) {
    eng::ValueDict d;
    for (const auto& [k, v] : keys) d.set(k, eng::Value(v));
    return d;
}

// Adds nothing to the headless fixture; it gives these tests their own suite name.
class LayoutTest : public HeadlessTest {};

TEST_F(LayoutTest, ReadsEveryKeyAndDefaultsToFalseAndZero) {
    vlLayout none{eng::ValueDict()};
    // The flags are joined with ||, so a single one that defaults to true fails the check.
    EXPECT_FALSE(none.relativToScreen || none.absPos || none.percentPos || none.ancher ||
                 none.absHeightScale || none.percentHeightScale || none.absWidthScale ||
                 none.percentWidthScale || none.dontUseTopScale);
    EXPECT_EQ(none.posX + none.posY + none.AnchX + none.AnchY + none.height + none.width, 0.0f);

    // Three spellings of true are mixed in here: "true", "1" and "yes". The six numbers all
    // differ, so a key read into the wrong field shows up below.
    vlLayout all(rule({{"relativToScreen", "true"},
                       {"absPos", "1"},
                       {"percentPos", "yes"},
                       {"posX", "12.5"},
                       {"posY", "-3"},
                       {"ancher", "true"},
                       {"AnchX", "0.25"},
                       {"AnchY", "1"},
                       {"absHeightScale", "true"},
                       {"percentHeightScale", "true"},
                       {"absWidthScale", "true"},
                       {"percentWidthScale", "true"},
                       {"height", "10.5"},
                       {"width", "33"},
                       {"dontUseTopScale", "true"}}));
    EXPECT_TRUE(all.relativToScreen && all.absPos && all.percentPos && all.ancher && all.absHeightScale &&
                all.percentHeightScale && all.absWidthScale && all.percentWidthScale && all.dontUseTopScale);
    EXPECT_FLOAT_EQ(all.posX, 12.5f);
    EXPECT_FLOAT_EQ(all.posY, -3);
    EXPECT_FLOAT_EQ(all.AnchX, 0.25f);
    EXPECT_FLOAT_EQ(all.AnchY, 1);
    EXPECT_FLOAT_EQ(all.height, 10.5f);
    EXPECT_FLOAT_EQ(all.width, 33);

    // Booleans written as "0", "false" or "" are false.
    vlLayout off(rule({{"absPos", "0"}, {"percentPos", "false"}, {"ancher", ""}}));
    // A key that is present does not switch its flag on by itself; the text of its value decides.
    EXPECT_FALSE(off.absPos || off.percentPos || off.ancher);
}

// One row of the table: the rule, the surroundings it is applied in and the state expected of the
// node afterwards. Rows are filled by position, so a field added or moved here shifts the meaning
// of every row.
struct Case {
    const char* what;
    // The list does not own its pairs. The array behind it lives as long as the table it is
    // written in, so a Case copied somewhere longer-lived would point at dead data.
    std::initializer_list<std::pair<const char*, const char*>> keys;
    // False passes a null parent to use(), which makes the screen the reference. True needs at
    // least one entry in ancestorScales, because the parent node is created from that list.
    bool hasParent;
    eng::Size parentContent;
    // Their product is the scale the node inherits: {2, 0.5} gives 1, so undoing it leaves an own
    // scale of 1.5 as it was, while {4} turns 1.5 into 0.375.
    std::vector<float> ancestorScales;  // grandparent first; the last is the parent's own
    eng::Size content;
    // The scale before the rule runs. It is also the expected result on an axis where the rule
    // sets no scale or would have to divide by zero.
    float ownScale;
    eng::Vec2 position, anchor;  // expected
    float scaleX, scaleY;        // expected
};

// A percent scale is the wanted share of the reference divided by the content size: 10 % of a
// parent 640 high is 64, and 64 / 50 = 1.28. Given alone it goes to both axes; with both percents
// each axis gets its own, as in 400 / 100 = 4 and 30 / 100 = 0.3. An absolute size also divides by
// the inherited scale: 300 / (150 × 2) = 1. On a zero reference the percent result is 0, but a
// zero divisor leaves that axis alone.
TEST_F(LayoutTest, Arithmetic) {
    // The screen is 768 × 1024.
    const float same = 1.0f;
    // One case per two lines reads as a table: keep it out of the formatter.
    // clang-format off
    const Case cases[] = {
        {"centre of the screen for a view", {{"percentPos", "1"}, {"posX", "50"}, {"posY", "50"}},
         false, {}, {}, {0, 0}, 1, {384, 512}, {0, 0}, same, same},
        {"percent of a widget's content", {{"percentPos", "1"}, {"posX", "25"}, {"posY", "10"}},
         true, {800, 600}, {1}, {10, 10}, 1, {200, 60}, {0, 0}, same, same},
        {"percent of a parent without size", {{"percentPos", "1"}, {"posX", "50"}, {"posY", "50"}},
         true, {0, 0}, {1}, {10, 10}, 1, {0, 0}, {0, 0}, same, same},
        {"percent scale of a parent without size", {{"percentHeightScale", "1"}, {"height", "50"}},
         true, {0, 0}, {1}, {10, 10}, 1, {0, 0}, {0, 0}, 0, 0},
        {"relative to the screen despite a parent",
         {{"relativToScreen", "1"}, {"percentPos", "1"}, {"posX", "50"}, {"posY", "25"}},
         true, {800, 600}, {3}, {10, 10}, 1, {384, 256}, {0, 0}, same, same},
        {"absolute position and anchor", {{"absPos", "1"}, {"posX", "12"}, {"posY", "-7"}, {"ancher", "1"},
                                          {"AnchX", "1"}, {"AnchY", "0.25"}},
         true, {800, 600}, {1}, {10, 10}, 1, {12, -7}, {1, 0.25f}, same, same},
        {"percent position wins over absolute", {{"absPos", "1"}, {"percentPos", "1"}, {"posX", "10"},
                                                 {"posY", "10"}},
         true, {800, 600}, {1}, {10, 10}, 1, {80, 60}, {0, 0}, same, same},
        {"height percent alone keeps the aspect", {{"percentHeightScale", "1"}, {"height", "10"}},
         true, {300, 640}, {1}, {100, 50}, 1, {0, 0}, {0, 0}, 1.28f, 1.28f},
        {"width percent alone keeps the aspect", {{"percentWidthScale", "1"}, {"width", "50"}},
         false, {}, {}, {200, 100}, 1, {0, 0}, {0, 0}, 1.92f, 1.92f},
        {"both percents scale the axes apart",
         {{"percentWidthScale", "1"}, {"width", "50"}, {"percentHeightScale", "1"}, {"height", "25"}},
         false, {}, {}, {192, 128}, 1, {0, 0}, {0, 0}, 2, 2},
        {"both percents, uneven", {{"percentWidthScale", "1"}, {"width", "100"}, {"percentHeightScale", "1"},
                                   {"height", "10"}},
         true, {400, 300}, {1}, {100, 100}, 1, {0, 0}, {0, 0}, 4, 0.3f},
        {"absolute width inside a parent scaled 2", {{"absWidthScale", "1"}, {"width", "300"}},
         true, {10, 10}, {2}, {150, 40}, 1, {0, 0}, {0, 0}, 1, 1},
        {"absolute height", {{"absHeightScale", "1"}, {"height", "100"}},
         true, {10, 10}, {1}, {150, 50}, 1, {0, 0}, {0, 0}, 2, 2},
        {"both absolutes inside a parent scaled 0.5",
         {{"absHeightScale", "1"}, {"height", "100"}, {"absWidthScale", "1"}, {"width", "600"}},
         true, {10, 10}, {0.5f}, {150, 50}, 1, {0, 0}, {0, 0}, 8, 4},
        // Height 10 % of 1024 on 40 gives 2.56; then 300 wide over a box of 150 × 2.56.
        {"absolute runs after percent, measuring the box the percent scaled",
         {{"percentHeightScale", "1"}, {"height", "10"}, {"absWidthScale", "1"}, {"width", "300"}},
         false, {}, {}, {150, 40}, 1, {0, 0}, {0, 0}, 0.78125f, 0.78125f},
        {"top scale undone: parents 2 and 0.5", {{"dontUseTopScale", "1"}},
         true, {10, 10}, {2, 0.5f}, {10, 10}, 1.5f, {0, 0}, {0, 0}, 1.5f, 1.5f},
        {"top scale undone: parent 4", {{"dontUseTopScale", "1"}},
         true, {10, 10}, {4}, {10, 10}, 1.5f, {0, 0}, {0, 0}, 0.375f, 0.375f},
        {"absolute size, then the parents' scale divided out",
         {{"absWidthScale", "1"}, {"width", "300"}, {"dontUseTopScale", "1"}},
         true, {10, 10}, {2}, {150, 40}, 1, {0, 0}, {0, 0}, 0.5f, 0.5f},
        // A scale that would divide by zero keeps the scale the node has on that axis.
        {"top scale undone under a parent scaled 0", {{"dontUseTopScale", "1"}},
         true, {10, 10}, {3, 0}, {10, 10}, 1.5f, {0, 0}, {0, 0}, 1.5f, 1.5f},
        {"absolute width inside a parent scaled 0", {{"absWidthScale", "1"}, {"width", "300"}},
         true, {10, 10}, {0}, {150, 40}, 1.25f, {0, 0}, {0, 0}, 1.25f, 1.25f},
        {"both absolutes on a node without height",
         {{"absHeightScale", "1"}, {"height", "100"}, {"absWidthScale", "1"}, {"width", "300"}},
         true, {10, 10}, {1}, {150, 0}, 1, {0, 0}, {0, 0}, 2, 1},
        {"width percent on a node without content", {{"percentWidthScale", "1"}, {"width", "50"}},
         false, {}, {}, {0, 0}, 0.75f, {0, 0}, {0, 0}, 0.75f, 0.75f},
        {"both percents on a node without width",
         {{"percentWidthScale", "1"}, {"width", "50"}, {"percentHeightScale", "1"}, {"height", "25"}},
         false, {}, {}, {0, 128}, 1, {0, 0}, {0, 0}, 1, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Adds the row's description to any failure below, since all rows share the same assertion
        // lines.
        SCOPED_TRACE(c.what);
        // Holds the outermost ancestor only; the others are kept alive by the node they were added
        // to.
        eng::RefPtr<eng::Node> root;
        eng::Node* parent = nullptr;
        // Builds the chain from the outside in, so after the loop `parent` is the innermost
        // ancestor, or null when the list is empty.
        for (float s : c.ancestorScales) {
            eng::Node* n = eng::Node::create();
            n->setScale(s);
            if (parent)
                parent->addChild(n);
            else
                root = n;
            parent = n;
        }
        // Needs its own reference, because in the screen cases no parent holds the node.
        eng::RefPtr<eng::Node> node = eng::Node::create();
        node->setContentSize(c.content);
        node->setScale(c.ownScale);
        // The node joins the chain before the rule runs, so that the ancestors' scales can be
        // found from it.
        if (parent) {
            parent->setContentSize(c.parentContent);
            parent->addChild(node.get());
        }
        vlLayout(eng::ValueDict()).use(node.get(), nullptr);  // an empty rule changes nothing
        vlLayout layout(rule(c.keys));
        layout.use(node.get(), c.hasParent ? parent : nullptr);
        // These comparisons allow a few units in the last place, which values such as 1.28 and 0.3
        // need because a float cannot hold them exactly.
        EXPECT_FLOAT_EQ(node->getPositionX(), c.position.x);
        EXPECT_FLOAT_EQ(node->getPositionY(), c.position.y);
        EXPECT_FLOAT_EQ(node->getAnchorPoint().x, c.anchor.x);
        EXPECT_FLOAT_EQ(node->getAnchorPoint().y, c.anchor.y);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY);
    }
}

// The absolute width is measured against the box including the node's present scale. The first run
// gives 300 / 150 = 2; the second finds a box 150 × 2 = 300 wide and sets 300 / 300 = 1. Code that
// lays a node out again must therefore reset its scale first.
TEST_F(LayoutTest, AbsoluteRuleAppliedTwiceIsNotIdempotent) {
    eng::RefPtr<eng::Node> node = eng::Node::create();
    node->setContentSize(eng::Size(150, 40));
    vlLayout layout(rule({{"absWidthScale", "1"}, {"width", "300"}}));
    layout.use(node.get(), nullptr);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    layout.use(node.get(), nullptr);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
}

TEST_F(LayoutTest, ArithmeticIsSinglePrecision) {
    // 768 × 33.3 % on the 768-wide screen: single precision gives 255.743988, double 255.744003.
    eng::RefPtr<eng::Node> node = eng::Node::create();
    vlLayout layout(rule({{"percentPos", "1"}, {"posX", "33.3"}, {"posY", "0"}}));
    layout.use(node.get(), nullptr);
    // Multiplies first and divides by 100 last, all in float; another order of operations could
    // round differently.
    const float single = (768.0f * 33.3f) / 100.0f;
    const float viaDouble = static_cast<float>(768.0 * 33.3 / 100.0);
    ASSERT_NE(single, viaDouble);  // the case tells the two apart
    // Compared exactly on purpose. The two candidates are neighbouring floats, and EXPECT_FLOAT_EQ
    // accepts a distance of four, so it would pass for either.
    EXPECT_EQ(node->getPositionX(), single);
}

}  // namespace
