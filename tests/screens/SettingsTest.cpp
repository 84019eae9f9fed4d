// The settings dialog played through the window: each link reported to analytics before its
// page is asked for, with the studio's address reaching the host; the report made even when
// the host cannot open pages; "settings" logged when shown; closing; taking every touch.
#include <gtest/gtest.h>

#include <string>

#include "PlayKit.h"
#include "bridge/vlStudioLinks.h"
#include "screens/vlSettings.h"
#include "ui/vlButtonInterface.h"

namespace {

using playkit::Texts;

// Opens the dialog in each test, taps its buttons by tag and compares what the recording host and
// the event bus hold afterwards. The host's journal is compared whole and in order, so one check
// covers a missing call, an extra one and a wrong sequence. Tests that look at the dialog after a
// tap hold it in a RefPtr, which keeps the pointer valid once the dialog has left the stack.
class SettingsTest : public playkit::PlayTest {
protected:
    vlSettings* open() { return show(vlSettings::create()); }
};

TEST_F(SettingsTest, ShownWithItsButtonsAndLogged) {
    sltest::LogLines log;
    vlSettings* settings = open();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(topView(), settings);
    EXPECT_EQ(host.journal(), Texts{"logViewShowed(settings)"});
    for (const char* tag : {"closeBtn", "vkBtn", "twBtn", "fbBtn", "moreBtn"})
        EXPECT_NE(node<vlButtonInterface>(tag), nullptr) << tag;
}

TEST_F(SettingsTest, EachLinkIsReportedBeforeItsPageIsAskedFor) {
    struct Link {
        const char* tag;
        Texts calls;
    };
    // The calls stand in the order they must arrive, report first. The last row asks the host
    // through a method of its own, so its second entry carries no address.
    const Link links[] = {
        {"vkBtn", {"logEvent(Marcketing, GoToVK)", std::string("openURL(") + vlStudioLinks::vkPage + ")"}},
        {"twBtn", {"logEvent(Marcketing, GoToTW)", std::string("openURL(") + vlStudioLinks::twPage + ")"}},
        {"fbBtn", {"logEvent(Marcketing, GoToFB)", std::string("openURL(") + vlStudioLinks::fbPage + ")"}},
        {"moreBtn", {"logEvent(Marcketing, showMoreGamesClicked)", "showMoreGames()"}},
    };
    eng::RefPtr<vlSettings> settings(open());
    ASSERT_TRUE(settings);
    for (const Link& link : links) {
        // Drops the entry made by showing the dialog on the first round and the previous link's
        // calls on later ones; the comparison below expects this tap's calls alone.
        host.clear();
        ASSERT_TRUE(tap(link.tag));
        EXPECT_EQ(host.journal(), link.calls) << link.tag;
        EXPECT_EQ(topView(), settings.get()) << "a link keeps the dialog open";
    }
    EXPECT_EQ(bus.events(), std::vector<vlEventType>{});
}

TEST_F(SettingsTest, TheStudiosAddressesReachTheOpener) {
    open();
    for (const char* tag : {"vkBtn", "twBtn", "fbBtn"}) ASSERT_TRUE(tap(tag));
    EXPECT_EQ(host.pages(), (Texts{vlStudioLinks::vkPage, vlStudioLinks::twPage, vlStudioLinks::fbPage}));
    // A search from the end that starts at index 0 can match only there, so this checks the prefix
    // and not an occurrence further in.
    for (const std::string& page : host.pages()) EXPECT_EQ(page.rfind("https://", 0), 0u) << page;
}

TEST_F(SettingsTest, ALinkIsReportedEvenWhenTheHostCannotOpenIt) {
    struct Case {
        const char* missing;  // the host method that is not there
        const char* tag;
        const char* report;
    };
    const Case cases[] = {{"openURL", "vkBtn", "logEvent(Marcketing, GoToVK)"},
                          {"showMoreGames", "moreBtn", "logEvent(Marcketing, showMoreGamesClicked)"}};
    eng::RefPtr<vlSettings> settings(open());
    for (const Case& c : cases) {
        // The dialog was opened before this probe existed, so a report in its journal shows that
        // the host is looked up at the tap and not kept from the opening.
        playkit::HostProbe partial("", c.missing);  // takes the host's place while it lives
        ASSERT_TRUE(tap(c.tag));
        EXPECT_EQ(partial.journal(), Texts{c.report}) << c.missing;
        EXPECT_EQ(topView(), settings.get());
    }
}

TEST_F(SettingsTest, CloseTakesTheDialogAwayAndNothingBehindIsTouched) {
    auto* below = show(playkit::TouchCatcher::make());
    eng::RefPtr<vlSettings> settings(open());
    tapAt(eng::Vec2(3, 3));
    tapAt(centreOf("vkBtn") + eng::Vec2(0, 400));
    EXPECT_EQ(below->touches, 0);
    EXPECT_TRUE(onStack(settings.get()));
    ASSERT_TRUE(tap("closeBtn"));
    frames(1);
    EXPECT_FALSE(onStack(settings.get()));
    EXPECT_EQ(topView(), below);
    EXPECT_EQ(host.pages(), Texts{});
}

TEST_F(SettingsTest, ALinkTappedInTheFrameThatClosesTheDialogIsNotFollowed) {
    eng::RefPtr<vlView> settings(open());
    host.clear();
    // All the taps are queued before the single frame that handles them, with the closing one
    // first; the other way round the link would be tapped on an open dialog.
    queueTap("closeBtn");
    queueTap("vkBtn");
    queueTap("moreBtn", 1);
    frames(1);
    EXPECT_FALSE(onStack(settings.get()));
    EXPECT_EQ(host.journal(), Texts{});
}

}  // namespace
