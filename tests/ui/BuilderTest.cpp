// UI descriptions: the registry, the builder and its messages, tags, nested buttons,
// layouts of the whole tree, the world bounding box and views read from files.
#include <gtest/gtest.h>

#include <fstream>

#include "UiTestKit.h"
#include "eng/FileSystem.h"
#include "eng/PropertyList.h"
#include "services/DictionaryFromFile.h"
#include "ui/vlUINodeFactory.h"

using namespace uitest;

namespace {

/// A plain container widget; "size" gives its content size.
class TestPanel : public vlUINode<eng::Node> {
public:
    TestPanel() = default;
    // Sets the size before handing over to the base init, so whatever the base does with the same
    // description finds it in place. A description without "size" leaves the content size as it
    // was, which matters when init runs a second time.
    bool init(const eng::ValueDict& dict) override {
        if (dict.has("size")) setContentSize(eng::sizeFromString(dict.stringFor("size")));
        return vlUINode<eng::Node>::init(dict);
    }
};

/// Notes whether the builder had already linked it to its view when it was initialised.
class ProbeButton : public JournalButton {
public:
    // Takes its snapshot before calling the base init; taken afterwards, it could not tell links
    // made by the builder from links made during init. The empty() test guards back(), which is
    // undefined on an empty vector.
    bool init(const eng::ValueDict& dict) override {
        viewAtInit = view;
        registeredAtInit = view && !view->buttons.empty() && view->buttons.back() == this;
        return JournalButton::init(dict);
    }
    // Stays null if init has not run, or ran before the button was given a view.
    vlView* viewAtInit = nullptr;
    bool registeredAtInit = false;
};

// Namespace-scope objects: constructing them enters the names in the registry, so the descriptions
// below can use "testPanel" and "testButton" as types.
vlUINodeFactory::Registration<TestPanel> registerPanel("testPanel");
vlUINodeFactory::Registration<ProbeButton> registerButton("testButton");

// Wanted for its address alone: the registry test offers it for a name that is already taken.
eng::Node* makeSomethingElse() { return eng::Node::create(); }

// `body` must be one complete plist element, normally a <dict>. Text that does not parse fails the
// running test through EXPECT and yields an empty dictionary, so the caller carries on instead of
// reading an empty optional.
eng::ValueDict plist(const std::string& body) {
    std::optional<eng::Value> v =
        eng::PropertyList::parse("<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>");
    EXPECT_TRUE(v && v->isDict()) << body;
    return v ? v->asDict() : eng::ValueDict();
}

// `extra` is pasted in as raw XML after the type, unescaped, so it has to consist of whole key and
// value pairs, such as "<key>tag</key><integer>1</integer>".
std::string entry(const std::string& type, const std::string& extra = "") {
    return "<dict><key>type</key><string>" + type + "</string>" + extra + "</dict>";
}

// Returns a key with its array rather than a whole dictionary, so the result fits both as the body
// for build() and as the `extra` of entry(). Nesting the two describes a tree:
// objects(entry("testPanel", objects(entry("testButton")))) is a button inside a panel.
std::string objects(const std::string& entries) { return "<key>objects</key><array>" + entries + "</array>"; }

class BuilderTest : public HeadlessTest {
protected:
    // A view built from `body` (a dictionary's inner keys), owned by the test.
    eng::RefPtr<vlView> build(const std::string& body) {
        eng::RefPtr<vlView> v(new vlView());
        // Gives back the reference that came with `new`; the RefPtr holds its own, so the view
        // dies with the last RefPtr to it.
        v->release();
        v->init(plist("<dict>" + body + "</dict>"));
        return v;
    }
};

TEST_F(BuilderTest, RegistryKeepsTheFirstCreatorAndReportsUnknownNames) {
    auto& factory = vlUINodeFactory::instance();
    // Registering a taken name still returns true, so the return value does not tell whether this
    // creator was stored. The lookup on the next line does: it must give the function that the
    // TestPanel registration put there.
    EXPECT_TRUE(factory.RegisterStrCallBacks("testPanel", &makeSomethingElse));
    EXPECT_EQ(factory.GetStrCallBacks("testPanel"), &vlUINodeFactory::createNode<TestPanel>);

    LogLines log;
    EXPECT_EQ(factory.GetStrCallBacks("noSuchWidget"), nullptr);
    EXPECT_EQ(log.count("Error GetStrCallBacks can't find type: noSuchWidget"), 1u);
    EXPECT_FALSE(factory.isRegistered("noSuchWidget"));
}

TEST_F(BuilderTest, CreatorMakesAnUninitialisedAutoreleasedNode) {
    // The lookup returns a function pointer, and the second pair of parentheses calls it. The
    // release pool owns the new node, so the test does not release it.
    eng::Node* node = vlUINodeFactory::instance().GetStrCallBacks("testPanel")();
    ASSERT_NE(dynamic_cast<TestPanel*>(node), nullptr);
    EXPECT_TRUE(eng::AutoreleasePool::instance().contains(node));
    // Size and view are both still at their defaults because a creator neither reads a description
    // nor links the node; those steps are left to whoever called it.
    EXPECT_EQ(node->getContentSize(), eng::Size());
    EXPECT_EQ(dynamic_cast<TestPanel*>(node)->view, nullptr);
}

TEST_F(BuilderTest, ViewDescriptionMessages) {
    struct Case {
        const char* body;
        // How many times each of the two messages is expected for that body.
        size_t withoutObjects, zeroObjects;
    };
    // A missing "objects" key and an empty "objects" array are told apart: each gives its own
    // message once and not the other's.
    const Case cases[] = {
        {"", 1, 0},
        {"<key>objects</key><array/>", 0, 1},
        // A widget without "objects" is silent.
        {"<key>objects</key><array><dict><key>type</key><string>testPanel</string></dict></array>", 0, 0},
    };
    for (const Case& c : cases) {
        // Created inside the loop so that each case counts just its own lines.
        LogLines log;
        eng::RefPtr<vlView> v = build(c.body);
        EXPECT_EQ(log.count("view whith out objects"), c.withoutObjects) << c.body;
        EXPECT_EQ(log.count("view whith zero objects"), c.zeroObjects) << c.body;
    }
}

TEST_F(BuilderTest, EmptyViewIsStillLaidOut) {
    // There is no "objects" key at all, yet the layout rule must still be applied. With absPos the
    // numbers are used as they stand, so "12" and "34" become the position (12, 34).
    eng::RefPtr<vlView> v = build(
        "<key>layouts</key><array><dict><key>absPos</key><true/><key>posX</key><string>12</string>"
        "<key>posY</key><string>34</string></dict></array>");
    EXPECT_EQ(v->getPosition(), eng::Vec2(12, 34));
    EXPECT_EQ(v->getChildrenCount(), 0u);
}

TEST_F(BuilderTest, UnknownTypeIsSkippedAndTheRestBuilt) {
    LogLines log;
    eng::RefPtr<vlView> v =
        build(objects(entry("testPanel", "<key>tag</key><integer>1</integer>") + entry("vlNoSuchThing") +
                      entry("testPanel", "<key>tag</key><integer>3</integer>")));
    EXPECT_EQ(log.count("Error GetStrCallBacks can't find type: vlNoSuchThing"), 1u);
    // The unknown entry leaves no gap or placeholder: the third description becomes child 1,
    // recognised by its tag 3. The count is asserted because the next lines index into the list.
    ASSERT_EQ(v->getChildrenCount(), 2u);
    EXPECT_EQ(v->getChildren()[0]->getTag(), 1);
    EXPECT_EQ(v->getChildren()[1]->getTag(), 3);
}

TEST_F(BuilderTest, ChildrenShareDrawingOrderTenInDescriptionOrder) {
    // A button sits between two panels to show that the kind of widget changes neither the order
    // nor the z-order.
    eng::RefPtr<vlView> v = build(objects(entry("testPanel", "<key>strTag</key><string>a</string>") +
                                          entry("testButton", "<key>strTag</key><string>b</string>") +
                                          entry("testPanel", "<key>strTag</key><string>c</string>")));
    ASSERT_EQ(v->getChildrenCount(), 3u);
    const char* names[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v->getChildren()[i], v->getNodeForTag(names[i]));
        EXPECT_EQ(v->getChildren()[i]->getLocalZOrder(), 10);
    }
}

TEST_F(BuilderTest, TagZeroKeepsTheEngineDefault) {
    eng::RefPtr<vlView> v = build(objects(entry("testPanel", "<key>tag</key><integer>0</integer>") +
                                          entry("testPanel", "<key>tag</key><integer>42</integer>")));
    // A tag of 0 in a description counts as no tag, so a widget cannot be given tag 0 this way and
    // keeps kInvalidTag.
    EXPECT_EQ(v->getChildren()[0]->getTag(), eng::kInvalidTag);
    EXPECT_EQ(v->getChildren()[1]->getTag(), 42);
    EXPECT_EQ(v->getChildByTag(42), v->getChildren()[1]);
}

TEST_F(BuilderTest, DuplicateStrTagGivesOneMessageAndTheFirstNode) {
    LogLines log;
    eng::RefPtr<vlView> v = build(objects(entry("testPanel", "<key>strTag</key><string>same</string>") +
                                          entry("testPanel", "<key>strTag</key><string>same</string>")));
    EXPECT_EQ(log.count("registerTag strTag:same alredy added"), 1u);
    // The first registration wins; the later node with the same strTag cannot be reached by that
    // name.
    EXPECT_EQ(v->getNodeForTag("same"), v->getChildren()[0]);
}

TEST_F(BuilderTest, ButtonInsideAWidgetBelongsToTheViewAndFires) {
    eng::RefPtr<vlView> v = build(objects(
        entry("testPanel",
              "<key>strTag</key><string>panel</string>" +
                  objects(entry("testButton",
                                "<key>strTag</key><string>ok</string><key>signal</key><string>ok</string>"
                                "<key>position</key><string>{200, 300}</string>")))));
    auto* button = dynamic_cast<ProbeButton*>(v->getNodeForTag("ok"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), v->getNodeForTag("panel"));
    EXPECT_EQ(button->view, v.get());
    // The view link and the entry in the view's button list both exist before the button's own
    // init runs, so an init may rely on them. The button is nested in a panel, so the view has
    // been passed down through that panel.
    EXPECT_EQ(button->viewAtInit, v.get());
    EXPECT_TRUE(button->registeredAtInit);
    // The list belongs to the view, not to the parent node: the button hangs under the panel but
    // is listed here.
    EXPECT_EQ(v->buttons, std::vector<vlButtonInterface*>{button});

    int fired = 0;
    // "ok" has to match the "signal" value in the description, not the strTag, although both read
    // the same here. The comparison adds 1 only when the selector is handed this very button.
    v->registerButtonSelector("ok", v.get(), [&](vlButtonInterface* b) { fired += b == button; });
    // The button is 100 × 50, so half of each from the box's origin is its centre.
    eng::Vec2 centre = button->getBoundingBox().origin + eng::Vec2(50, 25);
    ASSERT_TRUE(v->touchBegan(centre, 0));
    v->touchEnded(centre, 0);
    EXPECT_EQ(fired, 1);
}

TEST_F(BuilderTest, InitCentresTheAnchorAndReadsTextureFiltering) {
    eng::RefPtr<vlView> v =
        build(objects(entry("testPanel", "<key>notTextureFiltering</key><true/>") +
                      entry("testPanel", "<key>notTextureFiltering</key><string>0</string>")));
    auto* sharp = dynamic_cast<TestPanel*>(v->getChildren()[0]);
    auto* soft = dynamic_cast<TestPanel*>(v->getChildren()[1]);
    EXPECT_TRUE(sharp->notTextureFiltering);
    // The key is present for both panels, so it is the value that decides: the string "0" reads as
    // false.
    EXPECT_FALSE(soft->notTextureFiltering);
    EXPECT_EQ(sharp->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(v->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

TEST_F(BuilderTest, InitAgainAddsToWhatIsThere) {
    eng::RefPtr<vlView> v = build(objects(entry("testPanel")));
    auto* panel = dynamic_cast<TestPanel*>(v->getChildren()[0]);
    // The panel was already initialised once by build(), without children or layouts. This second
    // init adds one child and one rule.
    panel->init(plist("<dict>" + objects(entry("testPanel")) +
                      "<key>layouts</key><array><dict><key>ancher</key><true/></dict></array></dict>"));
    // A third init without "objects" must keep the existing child, and its empty rule is appended
    // after the first one rather than replacing it. Hence one child, two layouts, and `ancher` set
    // in the first of them only.
    panel->init(plist("<dict><key>layouts</key><array><dict/></array></dict>"));
    EXPECT_EQ(panel->getChildrenCount(), 1u);
    EXPECT_EQ(panel->layouts.size(), 2u);
    EXPECT_TRUE(panel->layouts[0].ancher);
    EXPECT_FALSE(panel->layouts[1].ancher);
}

TEST_F(BuilderTest, ViewIsLaidOutAgainstTheScreenAndChildrenAgainstTheirParent) {
    headless->setWindowPoints(eng::Size(640, 960));
    // The same rule is used at all three levels, so the results differ only through the size each
    // node is measured against.
    const std::string percent =
        "<key>layouts</key><array><dict><key>percentPos</key><true/>"
        "<key>posX</key><string>50</string><key>posY</key><string>10</string></dict></array>";
    eng::RefPtr<vlView> v =
        build(percent + objects(entry("testPanel", "<key>size</key><string>{800, 600}</string>" + percent +
                                                       objects(entry("testPanel", percent)))));
    eng::Node* panel = v->getChildren()[0];
    eng::Node* inner = panel->getChildren()[0];
    // 50 % of 640 is 320 and 10 % of 960 is 96.
    EXPECT_EQ(v->getPosition(), eng::Vec2(320, 96));
    // The view has no content size: its child measures against 0 × 0.
    EXPECT_EQ(panel->getPosition(), eng::Vec2(0, 0));
    // Measured against the panel's own content size: 50 % of 800 is 400 and 10 % of 600 is 60.
    EXPECT_EQ(inner->getPosition(), eng::Vec2(400, 60));
}

TEST_F(BuilderTest, ViewInAControllerIsLaidOutAgainstTheScreen) {
    eng::RefPtr<vlViewController> controller = vlViewController::create();
    eng::RefPtr<vlView> v = build(
        "<key>layouts</key><array><dict><key>percentPos</key><true/>"
        "<key>posX</key><string>50</string><key>posY</key><string>50</string></dict></array>");
    // Deliberately tiny: measured against its parent, the view would land on (5, 5) instead of the
    // middle of the 768 × 1024 screen.
    controller->setContentSize(eng::Size(10, 10));
    controller->pushView(v.get());
    controller->update(0);
    // Wipes the position that build() had already worked out, so the check below sees the result
    // of this useLayouts() call, made with the controller as parent.
    v->setPosition(eng::Vec2());
    v->useLayouts();
    EXPECT_EQ(v->getPosition(), eng::Vec2(384, 512));
}

TEST_F(BuilderTest, ParentRulesRunBeforeTheChildrenSoAbsoluteSizesSeeTheFinalScale) {
    // The panel is scaled to 50 % of the screen's width (768 → 384 for a 192-wide panel: ×2);
    // its child asks to be 100 points wide on screen: 100 / (50 × 2) = 1.
    eng::RefPtr<vlView> v =
        build(objects(entry("testPanel",
                            "<key>size</key><string>{192, 10}</string>"
                            "<key>layouts</key><array><dict><key>percentWidthScale</key><true/><key>width</"
                            "key><string>50</string>"
                            "<key>relativToScreen</key><true/></dict></array>" +
                                objects(entry("testPanel",
                                              "<key>size</key><string>{50, 10}</string>"
                                              "<key>layouts</key><array><dict><key>absWidthScale</key><true/>"
                                              "<key>width</key><string>100</string></dict></array>")))));
    eng::Node* panel = v->getChildren()[0];
    EXPECT_FLOAT_EQ(panel->getScaleX(), 2.0f);
    // In the opposite order the child would see the panel still at scale 1 and come out at 100 /
    // 50 = 2.
    EXPECT_FLOAT_EQ(panel->getChildren()[0]->getScaleX(), 1.0f);
}

TEST_F(BuilderTest, BoundingBoxMultipliesTheScalesOfEveryAncestor) {
    eng::RefPtr<vlView> v = build(objects(entry("testPanel", objects(entry("testPanel")))));
    auto* outer = dynamic_cast<TestPanel*>(v->getChildren()[0]);
    auto* inner = dynamic_cast<TestPanel*>(outer->getChildren()[0]);
    outer->setScale(2);
    // With both anchors at the corner, each position is that of the node's local (0, 0), which
    // keeps the origin sums below simple.
    outer->setAnchorPoint(eng::Vec2(0, 0));
    outer->setPosition(eng::Vec2(10, 20));
    inner->setContentSize(eng::Size(100, 40));
    inner->setScale(0.5f);
    inner->setAnchorPoint(eng::Vec2(0, 0));
    inner->setPosition(eng::Vec2(5, 5));
    eng::Rect box = inner->getBoundingBox();
    // 100 × 0.5 × 2 = 100 and 40 × 0.5 × 2 = 40: the inner node's own scale counts as well as its
    // parent's.
    EXPECT_FLOAT_EQ(box.size.width, 100);
    EXPECT_FLOAT_EQ(box.size.height, 40);
    // Origin: the world position of the inner node's local (0, 0).
    EXPECT_FLOAT_EQ(box.origin.x, 10 + 2 * 5);
    EXPECT_FLOAT_EQ(box.origin.y, 20 + 2 * 5);

    // Uneven scales multiply per axis; rotation is ignored.
    outer->setScaleX(3);
    inner->setRotation(45);
    box = inner->getBoundingBox();
    // Width is now 100 × 0.5 × 3 = 150; the height keeps the old factor of 2, as setScaleX leaves
    // the y scale alone.
    EXPECT_FLOAT_EQ(box.size.width, 150);
    EXPECT_FLOAT_EQ(box.size.height, 40);
}

TEST_F(BuilderTest, ViewFromAFileFoundThroughTheSearchPaths) {
    auto& files = eng::FileSystem::instance();
    // The file system is a shared instance, so the content root is put back at the end for the
    // tests that follow.
    const std::string savedRoot = files.getContentRoot();
    files.setContentRoot(SL_TEST_DATA_DIR);
    headless->setWindowPoints(eng::Size(768, 1024));

    eng::Dictionary* dict = DictionaryFromFile("fixtureUI.plist");
    ASSERT_NE(dict, nullptr);
    EXPECT_TRUE(eng::AutoreleasePool::instance().contains(dict));
    EXPECT_NE(dict->values().arrayFor("objects"), nullptr);

    vlView* v = vlView::createFromFile("fixtureUI.plist");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(eng::AutoreleasePool::instance().contains(v));
    eng::Node* panel = v->getNodeForTag("panel");
    eng::Node* ok = v->getNodeForTag("ok");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(panel->getPosition(), eng::Vec2(0, 0));  // the view itself has no size
    EXPECT_EQ(ok->getPosition(), eng::Vec2(200, 150));
    EXPECT_EQ(v->buttons.size(), 1u);

    // Started after the fixture view is built, so the count below belongs to the missing file
    // alone.
    LogLines log;
    vlView* missing = vlView::createFromFile("noSuchFile.plist");
    ASSERT_NE(missing, nullptr);  // an empty description still makes an (empty) view
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    EXPECT_EQ(log.count("view whith out objects"), 1u);
    files.setContentRoot(savedRoot);
}

TEST_F(BuilderTest, ADescriptionOfMoreWidgetsThanAnyScreenNeedsIsRefusedInOneLineNamingIt) {
    // Ten panels of `inner` testPanels each, plus the ten: 10 × (inner + 1) widgets in all.
    auto description = [](int inner) {
        std::string panels;
        for (int i = 0; i < 10; ++i) {
            std::string children;
            for (int j = 0; j < inner; ++j) children += entry("testPanel");
            panels += entry("testPanel", objects(children));
        }
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + objects(panels) + "</dict></plist>";
    };
    sltest::TempDir dir("sl-ui-limit");
    // With a limit of 1000 this is 1000 / 10 - 1 = 99 inner panels, giving 10 × (99 + 1) = 1000
    // widgets. The sum meets the limit exactly only while kMaxObjects is a multiple of 10. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(dir.file("atTheLimit.plist")) << description(int(vlView::kMaxObjects) / 10 - 1);
    // One widget more, the last one nested deepest.
    {
        std::string text = description(int(vlView::kMaxObjects) / 10 - 1);
        // The pattern closes the last panel's own array, the panel, and then the outer array.
        // Inserting in front of it makes the new widget that panel's hundredth child, for 1001 in
        // all.
        const size_t last = text.rfind("</array></dict></array>");
        ASSERT_NE(last, std::string::npos);
        text.insert(last, entry("testPanel"));
        std::ofstream(dir.file("pastIt.plist")) << text;
    }
    LogLines log;
    vlView* full = vlView::createFromFile(dir.file("atTheLimit.plist"));
    ASSERT_NE(full, nullptr);
    // Counts each panel plus its direct children, which covers the whole tree since the
    // description is two levels deep.
    size_t built = 0;
    for (eng::Node* panel : full->getChildren()) built += 1 + panel->getChildrenCount();
    EXPECT_EQ(built, vlView::kMaxObjects);
    // The limit itself is allowed, and without any message.
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(vlView::descriptionFromFile(dir.file("pastIt.plist")), nullptr);
    // Too large a description gives null, unlike a missing file, which gives an empty view.
    // Callers therefore have to check the result.
    EXPECT_EQ(vlView::createFromFile(dir.file("pastIt.plist")), nullptr);
    // One line for each of the two calls above. The total below shows that the refusal brings no
    // further messages about individual widgets.
    EXPECT_EQ(log.count("view " + dir.file("pastIt.plist") + " has more than 1000 objects; not built"), 2u);
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
