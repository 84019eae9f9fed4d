// The three descriptions of this folder's screens: the rules every description follows
// (coloured labels, texts by localisation key, buttons with unique tags and the click sound,
// the signals and tags the screen's code needs), and how they fit: every screen built by its
// own class in every shipped language on phones and tablets from 640 × 960 to 1536 × 2048
// and a tall 1080 × 2340, nothing outside the screen, no text outside its plate, no two
// texts or controls on top of each other, no text too small to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "Languages.h"
#include "eng/Label.h"
#include "eng/PropertyList.h"
#include "eng/Sprite.h"
#include "screens/vlGameView.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlPauseView.h"
#include "screens/vlSettings.h"
#include "screens/vlTutorial.h"
#include "screens/vlUpgradeMenu.h"
#include "services/DictionaryFromFile.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlUINodeViewHolder.h"

namespace {

// One row of the table both tests run over. The signals are compared as a whole set, so an extra
// one fails as well as a missing one; the tags only have to be present, and a description may hold
// others.
struct Screen {
    const char* file;
    std::function<vlView*()> create;
    std::set<std::string> signals;
    std::set<std::string> tags;  // the tags the screen's code looks up or the tests tap
};

// Built on the first call and shared from then on, so a row added here goes through the rule check
// and the fit check alike. Empty sets, as for the tutorial, mean that no button signal at all may
// turn up and that no tag is demanded.
const std::vector<Screen>& screens() {
    static const std::vector<Screen> list = {
        {"upgradeUI.plist",
         [] { return static_cast<vlView*>(vlUpgradeMenu::create()); },
         {"upgradeHouse", "upgradeGun", "upgradeBonus", "close"},
         {"scores", "gunLavel", "houseLavel", "bonusLavel", "gunCost", "houseCost", "bonusCost",
          "gunLavelBtn", "houseLavelBtn", "bonusLavelBtn", "closeBtn"}},
        {"settingsUI.plist",
         [] { return static_cast<vlView*>(vlSettings::create()); },
         {"close", "vkClick", "twClick", "fbClick", "moreClick", "musicSwitch", "soundSwitch",
          "musicVolumeDown", "musicVolumeUp", "soundVolumeDown", "soundVolumeUp", "languageNext", "aimSwitch",
          "flashesSwitch", "vibrationSwitch"},
         {"closeBtn",
          "vkBtn",
          "twBtn",
          "fbBtn",
          "moreBtn",
          "musicBtn",
          "soundBtn",
          "musicVolumeDown",
          "musicVolumeUp",
          "soundVolumeDown",
          "soundVolumeUp",
          "languageBtn",
          "aimBtn",
          "flashesBtn",
          "musicValue",
          "soundValue",
          "musicVolumeValue",
          "soundVolumeValue",
          "languageValue",
          "aimValue",
          "flashesValue",
          "vibrationBtn",
          "vibrationValue"}},
        {"tutorialUI.plist", [] { return static_cast<vlView*>(vlTutorial::create()); }, {}, {}},
        {"gameUI.plist",
         [] { return static_cast<vlView*>(vlGameView::create()); },
         {"pause"},
         {"scores", "pauseBtn"}},
        {"pauseUI.plist",
         [] { return static_cast<vlView*>(vlPauseView::create()); },
         {"close", "restart", "menu", "sound"},
         {"closeBtn", "restartBtn", "menuBtn", "soundBtn"}},
        {"mainUI.plist",
         [] { return static_cast<vlView*>(vlMainMenuView::create()); },
         {"play", "topClick", "upgradesOpen", "settingsClick", "sound", "fbClick", "twClick", "vkClick"},
         {"scores", "recordScore", "currentScore", "currentScoreStr", "twBtn", "fbBtn", "vkBtn", "startBtn",
          "soundBtn", "topBtn", "upgradesBtn", "settingsBtn"}},
    };
    return list;
}

// The names are matched exactly. An entry of another type skips the button rules and its signal is
// not gathered, so a new button type has to be listed here before its signals can match a row of
// the table.
bool isButtonType(const std::string& type) {
    return type == "vlButton" || type == "vlScaleButton" || type == "vlButtonActivation";
}

// Every entry of "objects" at any depth.
void walkEntries(const eng::ValueDict& dict, const std::function<void(const eng::ValueDict&)>& visit) {
    // Depth first, an entry before the entries inside it. The dictionary passed in is not visited
    // itself, and one without "objects" ends the descent.
    if (const eng::ValueArray* objects = dict.arrayFor("objects")) {
        for (const eng::Value& item : *objects) {
            if (!item.isDict()) continue;
            visit(item.asDict());
            walkEntries(item.asDict(), visit);
        }
    }
}

class DescriptionsTest : public sltest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::setLogToStderr(false);
        // Made after the base set-up and dropped before the base tear-down, so the scope lives
        // entirely within the game environment.
        keepTexts = std::make_unique<sltest::LanguageScope>();
    }
    void TearDown() override {
        // As a member it would otherwise last until the fixture is destroyed, which is after
        // GameTest::TearDown has run.
        keepTexts.reset();
        GameTest::TearDown();
    }

    std::unique_ptr<sltest::LanguageScope> keepTexts;  // the texts put back after each test
};

TEST_F(DescriptionsTest, FollowTheRulesOfTheGamesDescriptions) {
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.file);
        eng::RefPtr<eng::Dictionary> dict(DictionaryFromFile(screen.file));
        ASSERT_TRUE(dict);
        std::set<std::string> tags, signals;
        int labels = 0;
        // The sets and the counter live outside the visitor, so they gather over the whole file
        // whatever the depth: two equal tags clash even when they sit in different panels.
        walkEntries(dict->values(), [&](const eng::ValueDict& e) {
            const std::string type = e.stringFor("type");
            const std::string tag = e.stringFor("strTag");
            if (!tag.empty()) {
                EXPECT_TRUE(tags.insert(tag).second) << "tag " << tag << " used twice";
            }
            if (type == "vlLabel") {
                ++labels;
                EXPECT_FALSE(e.stringFor("color").empty()) << "a label without a colour is black: " << tag;
                EXPECT_FALSE(e.stringFor("fontName").empty()) << tag;
                // Words come from the localisation table; a label the code fills may show
                // digits until then.
                const std::string text = e.stringFor("text");
                // The cast matters: a byte of a UTF-8 text can be negative as a plain char, and
                // std::isalpha is undefined for such values. "100" passes, while "Score" fails
                // once for each letter.
                for (char c : text)
                    EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(c))) << "untranslated text " << text;
                // Without a tag the code has no name to find the label by and fill it, so its text
                // must come from a key.
                if (tag.empty()) {
                    EXPECT_FALSE(e.stringFor("textLocalKey").empty()) << "a label with no text";
                }
            } else if (isButtonType(type)) {
                EXPECT_FALSE(tag.empty()) << "a button without a tag: " << e.stringFor("signal");
                EXPECT_EQ(e.stringFor("clickSound"), "click.mp3") << tag;
                EXPECT_FALSE(e.stringFor("signal").empty()) << tag;
                // A set, so two buttons may send the same signal.
                signals.insert(e.stringFor("signal"));
            }
        });
        // Also catches a description in which the walk found nothing, where the checks inside the
        // visitor would pass without having run.
        EXPECT_GT(labels, 0);
        EXPECT_EQ(signals, screen.signals);
        for (const std::string& tag : screen.tags) EXPECT_TRUE(tags.count(tag)) << "no node tagged " << tag;
    }
}

// What the geometry checks measure of one node.
struct Placed {
    // Not owned: the pointer is good only while the view it was collected from is alive.
    eng::Node* node;
    eng::Rect box;
    std::string name;
};

// Serves the failure messages only. A sprite without a texture is reported as "picture ?".
std::string describe(eng::Node* node) {
    if (auto* label = dynamic_cast<eng::Label*>(node)) return "label \"" + label->getString() + "\"";
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node))
        return "picture " + (sprite->getTexture() ? sprite->getTexture()->getPath() : std::string("?"));
    return "node";
}

// Each edge may stick out by up to the slack: with a slack of 1, a box from -0.5 to 640.5 is
// inside 0 to 640, one starting at -1.5 is not.
bool inside(const eng::Rect& inner, const eng::Rect& outer, float slack) {
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

// Overlap by more than `slack` on both axes.
bool overlap(const eng::Rect& a, const eng::Rect& b, float slack) {
    // The width the two share, negative when there is a gap. Spans 0 to 100 and 90 to 150 share
    // 100 - 90 = 10; spans that merely touch share 0 and do not count.
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > slack && h > slack;
}

// The climb starts at the parent, so a node is not its own ancestor.
bool isAncestor(const eng::Node* maybe, const eng::Node* node) {
    for (const eng::Node* n = node->getParent(); n; n = n->getParent())
        if (n == maybe) return true;
    return false;
}

// The nearest picture the node sits on (a panel, a row, a button), or null.
const eng::Node* plateOf(const eng::Node* node) {
    for (const eng::Node* n = node->getParent(); n; n = n->getParent())
        if (dynamic_cast<const eng::Sprite*>(n) && !n->getChildren().empty()) return n;
    return nullptr;
}

// Multiplies the vertical scales from the node itself up to the root: a label at scale 1 in a row
// scaled by 0.5 gives 0.5, and a font size of 24 then counts as 12.
float worldScaleY(const eng::Node* node) {
    float s = 1;
    for (const eng::Node* n = node; n; n = n->getParent()) s *= n->getScaleY();
    return s;
}

// Lists everything below the node but not the node itself, parents before children. A hidden child
// is left out together with its whole subtree, since nothing under it is shown.
void collect(eng::Node* node, std::vector<Placed>& out) {
    for (eng::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        out.push_back({child, vlUINodeViewHolder::worldBoundingBox(child), describe(child)});
        collect(child, out);
    }
}

// Works in two passes: first each node alone against the screen, its plate and the smallest
// readable size, then the remaining content in pairs.
void checkFit(vlView* view, const eng::Size& screen, const std::string& where) {
    SCOPED_TRACE(where);
    const eng::Rect screenBox(0, 0, screen.width, screen.height);
    std::vector<Placed> placed;
    collect(view, placed);
    // An empty list would let every later check pass unseen. The assertion leaves only this
    // function, so the caller goes on with the next view.
    ASSERT_FALSE(placed.empty());
    std::vector<const Placed*> content;  // texts, controls and pictures that are not plates
    for (const Placed& p : placed) {
        EXPECT_TRUE(inside(p.box, screenBox, 1))
            << p.name << " leaves the screen " << p.box.minX() << "," << p.box.minY() << " "
            << p.box.size.width << "x" << p.box.size.height;
        auto* label = dynamic_cast<eng::Label*>(p.node);
        if (label) {
            // An empty label shows nothing, so it skips the plate and size checks and never enters
            // the overlap list.
            if (label->getString().empty()) continue;
            const eng::Node* plate = plateOf(p.node);
            if (plate) {
                EXPECT_TRUE(inside(p.box, vlUINodeViewHolder::worldBoundingBox(plate), 1))
                    << p.name << " sticks out of " << describe(const_cast<eng::Node*>(plate));
            }
            // The size after all scaling: 24 in a row scaled by 0.5 gives exactly 12 and still
            // passes.
            EXPECT_GE(label->getFontSize() * worldScaleY(label), 12.0f) << p.name << " is too small to read";
        }
        // A node with children is a plate its contents are meant to lie on, so it would overlap
        // them by design. A button stays in the list even with children, because it must keep
        // clear of its neighbours.
        const bool plate = !p.node->getChildren().empty() && !dynamic_cast<vlButtonInterface*>(p.node);
        // A picture that fills the screen to within one point on both axes lies under everything
        // and would overlap it all.
        const bool backdrop = p.box.size.width >= screen.width - 1 && p.box.size.height >= screen.height - 1;
        // Points into the list of placed nodes, which must not grow after this or the pointers
        // would dangle.
        if (!plate && !backdrop) content.push_back(&p);
    }
    for (size_t i = 0; i < content.size(); ++i) {
        // Starting after i compares each pair once and never a node with itself.
        for (size_t j = i + 1; j < content.size(); ++j) {
            const Placed& a = *content[i];
            const Placed& b = *content[j];
            // A caption lies on its own button rightly. Only direct lines of descent are excused:
            // captions of two different buttons are still compared.
            if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node)) continue;
            EXPECT_FALSE(overlap(a.box, b.box, 1)) << a.name << " overlaps " << b.name;
        }
    }
}

// Six screens in two states at four sizes make 48 views for each language, each one built afresh.
TEST_F(DescriptionsTest, FitEveryScreenInEveryLanguage) {
    const std::vector<std::string> languages = sltest::shippedLanguages();
    ASSERT_GE(languages.size(), 2u);
    const eng::Size sizes[] = {{640, 960}, {768, 1024}, {1080, 2340}, {1536, 2048}};
    // The widest texts the upgrade rows show: four-digit prices, and the "max" texts.
    const std::function<void()> states[] = {
        [] {
            // Both states set the same four values, so nothing of one state's score or levels is
            // left over in the other.
            vlSaves::setScore(9999);
            vlSaves::setGunLevel(1);
            vlSaves::setHouseLevel(2);
            vlSaves::setSupportLevel(3);
        },
        [] {
            vlSaves::setScore(1000000);
            vlSaves::setGunLevel(4);
            vlSaves::setHouseLevel(6);
            vlSaves::setSupportLevel(8);
        },
    };
    for (const std::string& code : languages) {
        sltest::useLanguage(code);
        // If the switch had not taken, the texts of another language would be measured under this
        // one's name.
        ASSERT_EQ(vlLocalize::instance().getCurrentLocal(), code);
        for (const eng::Size& size : sizes) {
            // Set before any view is created, so that the size the view is built under is the one
            // checkFit measures against.
            platform().setWindowPoints(size);
            for (const Screen& screen : screens()) {
                for (const auto& state : states) {
                    // Comes before the creation, so whatever the screen reads from the saves while
                    // it is built belongs to this state.
                    state();
                    eng::RefPtr<vlView> view(screen.create());
                    ASSERT_TRUE(view) << screen.file;
                    checkFit(view.get(), size,
                             std::string(screen.file) + " in " + code + " at " +
                                 std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
                    // Empties the pool after each view instead of letting released objects pile up
                    // over the whole run. The view is still held by its RefPtr here and is let go
                    // at the end of the round.
                    eng::AutoreleasePool::instance().drain();
                }
            }
        }
    }
}

}  // namespace
