// Web pages: openURL and showMoreGames start the opener with exactly [opener, address] (no
// shell) and reap it without blocking; only http and https addresses of at most 2 KB without
// spaces or control characters and not starting with "-" are passed on; without an opener
// a page is only logged; a page that should have opened and did not shows a notice.
#include <gtest/gtest.h>

#include "HostServicesKit.h"
#include "WebAddress.h"
#include "app/vlNoticeOverlay.h"
#include "bridge/openURL.h"
#include "bridge/vlMarcketing.h"
#include "services/vlStudioLinks.h"
#include "services/vlLocalize.h"

using namespace hosttest;

namespace {

using WebPagesTest = HostServicesTest;

// The recording opener notes the arguments of each run, so comparing whole lists catches an
// address that was split, expanded or given an extra argument, as a shell would do at the ";" or
// the "$(...)".
TEST_F(WebPagesTest, TheOpenerGetsExactlyItselfAndTheAddress) {
    start();
    // Shell syntax in an address is just text to the opener.
    const std::string page = "https://example.com/a?b=c&d=$(touch%20x);e";
    EXPECT_TRUE(openURL(page));
    EXPECT_TRUE(vlMarcketing::instance()->showMoreGames());
    // Neither call waits for its child, and no frame has run since to reap one, so both still
    // count.
    EXPECT_EQ(services->opener().running(), 2u);
    frameUntilOpenersExit();
    EXPECT_EQ(services->opener().running(), 0u);
    EXPECT_EQ(openerRuns(),
              (std::vector<std::vector<std::string>>{{kOpener, page}, {kOpener, vlStudioLinks::moreGames}}));
}

TEST_F(WebPagesTest, AddressesThatAreNotPlainWebPagesAreRefusedWithALogLine) {
    start();
    // The prefix is 20 bytes long, so this address is 20 bytes over the limit.
    const std::string tooLong = "https://example.com/" + std::string(host::kMaxAddressBytes, 'a');
    // "\xC2\x85" is U+0085 in UTF-8, a control character outside ASCII; the last entry holds a
    // good address, but behind an option.
    for (const std::string& url :
         {std::string("file:///etc/passwd"), std::string("-x"), std::string("javascript:alert(1)"),
          std::string("a b"), std::string("https://a b"), std::string("https://example.com/\nsecond line"),
          std::string("http://"), std::string("https:///etc/passwd"), std::string("ftp://example.com"),
          std::string(""), tooLong, std::string("https://example.com/\xC2\x85"),
          std::string("--help https://example.com")}) {
        // A new log for each address, so that the count of one belongs to this address alone.
        sltest::LogLines log;
        openURL(url);
        EXPECT_EQ(log.count("web page refused"), 1u) << url;
        EXPECT_EQ(log.count("\n"), 0u) << "an address cannot split the log's lines";
    }
    // Checked once after the loop: a child started for one of the addresses would show here or
    // among the recorded runs.
    EXPECT_EQ(services->opener().running(), 0u);
    EXPECT_TRUE(openerRuns().empty());
}

TEST_F(WebPagesTest, TheAddressRules) {
    // The two long addresses sit on either side of the limit: 20 bytes of prefix plus
    // kMaxAddressBytes - 20 is exactly the limit and passes, one byte more is refused. The scheme
    // may be in capitals, the host may not be missing, and letters outside ASCII pass while 0x7f
    // and a tab do not.
    struct Case {
        std::string url;
        bool openable;
    } cases[] = {
        {"https://example.com", true},
        {"HTTP://EXAMPLE.COM/Page", true},
        {"http://example.com/a#frag", true},
        {"https://пример.рф/страница", true},
        {"https://example.com/" + std::string(host::kMaxAddressBytes - 20, 'a'), true},
        {"https://example.com/" + std::string(host::kMaxAddressBytes - 19, 'a'), false},
        {"https:example.com", false},
        {"https://?q", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\tx", false},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(host::isOpenableAddress(c.url, reason), c.openable) << c.url << ": " << reason;
        // A reason is given exactly when the address is refused; the string is new for each case,
        // so none is carried over.
        EXPECT_EQ(reason.empty(), c.openable) << c.url;
    }
}

TEST_F(WebPagesTest, WithoutAnOpenerAPageIsOnlyLogged) {
    start([](host::ServicesConfig& config) { config.opener.clear(); });
    sltest::LogLines log;
    // True even though no browser opens: the result does not tell whether the page was shown.
    EXPECT_TRUE(openURL("https://example.com/page"));  // the host got it
    EXPECT_EQ(log.count("web page not opened (no opener): https://example.com/page"), 1u);
    EXPECT_EQ(services->opener().running(), 0u);
}

TEST_F(WebPagesTest, AnOpenerThatCannotStartIsLogged) {
    start([](host::ServicesConfig& config) { config.opener = "/no/such/opener"; });
    sltest::LogLines log;
    openURL("https://example.com/page");
    EXPECT_EQ(log.count("cannot start /no/such/opener"), 1u);
    // A failed start must not leave an entry behind that counts as a running child.
    EXPECT_EQ(services->opener().running(), 0u);
}

// The text of the notice up in the window's scene, or "" when there is none.
std::string noticeShown() {
    // Looks at the scene's direct children only and takes the first notice among them.
    for (eng::Node* child : vlWindow::instance().getScene()->getChildren())
        if (auto* notice = dynamic_cast<vlNoticeOverlay*>(child)) return notice->getText();
    return "";
}

TEST_F(WebPagesTest, APageThatDoesNotOpenShowsTheNoticeAndOneThatOpensShowsNone) {
    struct Case {
        const char* what;
        std::string opener;
        // Matters only where kOpener is really started; the other cases carry "0" as a filler.
        const char* exitStatus;  // of the recording opener
        std::string url;
        bool notice;
    };
    const std::string page = "https://example.com/page";
    const Case cases[] = {
        {"opened", kOpener, "0", page, false},
        {"no browser: the opener fails", kOpener, "3", page, true},
        {"the opener cannot start", "/no/such/opener", "0", page, true},
        {"the address is refused", kOpener, "0", "file:///etc/passwd", true},
        {"no opener on purpose (headless, a replay)", "", "0", page, false},
    };
    // The loop compares with this text, so it must be a real one and not the key handed back.
    const std::string text = vlLocalize::instance().getStr(host::kPageNotOpenedNotice);
    ASSERT_NE(text, host::kPageNotOpenedNotice) << "the notice has a text";
    for (const Case& c : cases) {
        start([&c](host::ServicesConfig& config) { config.opener = c.opener; });
        // The variable outlives a case, so each sets it again; the 1 overwrites the "3" that the
        // second case leaves.
        setenv("SL_OPENER_EXIT", c.exitStatus, 1);
        vlWindow::instance().listenToTouches();  // no notice left from the last case
        openURL(c.url);
        // A failing opener is known only by its exit status, so the notice can't be checked
        // straight after openURL.
        frameUntilOpenersExit();
        frame();
        EXPECT_EQ(noticeShown(), c.notice ? text : "") << c.what;
    }
}

// The last argument is true when there is no window. It decides only between xdg-open and no
// opener at all: an option or an environment value wins either way.
TEST(WebOpenerChoice, OptionThenEnvironmentThenTheSystemsOpenerWithAWindow) {
    using host::DesktopServices;
    EXPECT_EQ(DesktopServices::chooseOpener("/opt/open", "envopen", false), "/opt/open");
    EXPECT_EQ(DesktopServices::chooseOpener("/opt/open", "envopen", true), "/opt/open");
    EXPECT_EQ(DesktopServices::chooseOpener("", "envopen", true), "envopen");
    // An empty environment value counts as unset, just like the null one below.
    EXPECT_EQ(DesktopServices::chooseOpener("", "", false), "xdg-open");
    EXPECT_EQ(DesktopServices::chooseOpener("", nullptr, false), "xdg-open");
    EXPECT_EQ(DesktopServices::chooseOpener("", nullptr, true), "");
}

}  // namespace
