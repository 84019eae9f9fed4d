// Sharing on a desktop: a login marks a session that the query answers at once; a post opens
// the network's share page with the text percent-encoded as UTF-8; every outcome comes back
// through the game's exported callbacks, found by name in this program, on the frame thread
// at a later frame and never inside the request.
#include <gtest/gtest.h>

#include <algorithm>

#include "HostServicesKit.h"
#include "WebAddress.h"
#include "bridge/vlSocial.h"

using namespace hosttest;
using host::Network;
using host::SocialShare;
using Heard = std::vector<std::string>;

namespace {

using SharingTest = HostServicesTest;

TEST_F(SharingTest, AllSeventeenCallbacksAreFoundByNameInTheProgram) {
    sltest::LogLines log;
    start();
    // These are two separate counts: the names the class lists, and those that the lookup in this
    // program resolved. A listed name that the lookup misses leaves the first at 17 and lowers the
    // second.
    EXPECT_EQ(SocialShare::callbackNames().size(), 17u);
    EXPECT_EQ(services->social().callbacksFound(), 17u);
    EXPECT_EQ(log.count("social callbacks: 17 of 17 found"), 1u);
}

TEST_F(SharingTest, AReplaysCallbackNameCannotForgeALogLine) {
    // A replay names the callbacks it delivers; a name holding line breaks of any kind is
    // logged as one line.
    start();
    sltest::LogLines log;
    services->social().deliverScripted("postFB\rsocial callback forged\xE2\x80\xA8x\xC2\x85y\nz");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "social callback Java_com_hovnik_vlNDKSocialConnector_postFB\\rsocial callback "
              "forged\\xe2\\x80\\xa8x\\xc2\\x85y\\nz not found");
    EXPECT_TRUE(delegate.heard.empty());
}

TEST_F(SharingTest, ALoginIsAnsweredAtOnceAndConfirmedAtTheNextFrame) {
    start();
    vlSocial* social = vlSocial::instance();
    EXPECT_FALSE(social->isLoginVK());
    EXPECT_TRUE(social->loginVK());
    EXPECT_TRUE(delegate.heard.empty()) << "never inside the call";
    EXPECT_TRUE(social->isLoginVK());
    EXPECT_FALSE(social->isLoginFB());
    EXPECT_FALSE(social->isLoginTW());
    frame();
    EXPECT_EQ(delegate.heard, Heard{"loginVKComplited"});
    frame();
    EXPECT_EQ(delegate.heard, Heard{"loginVKComplited"}) << "once";

    // Three requests are made before a single frame. Each changes its session at once, while the
    // answers wait and then arrive together in the order of the calls.
    social->loginFB();
    social->loginTW();
    social->logoutVK();
    EXPECT_FALSE(social->isLoginVK());
    frame();
    EXPECT_EQ(delegate.heard,
              (Heard{"loginVKComplited", "loginFBComplited", "loginTWComplited", "logoutVKComplited"}));
    EXPECT_TRUE(social->isLoginFB() && social->isLoginTW());
}

TEST_F(SharingTest, APostOpensTheSharePageAndCompletesWhenTheOpenerExitsWithZero) {
    start();
    EXPECT_TRUE(vlSocial::instance()->postVK("New record: 1500! #Searchlight"));
    EXPECT_TRUE(delegate.heard.empty());
    frame();
    // The opener may already have exited: then its answer comes in this same frame.
    ASSERT_FALSE(delegate.heard.empty());
    EXPECT_EQ(delegate.heard.front(), "showLoading");
    // Reaping the opener and delivering its outcome may fall in different frames, so one more
    // frame runs before the whole list is compared.
    frameUntilOpenersExit();
    frame();
    EXPECT_EQ(delegate.heard, (Heard{"showLoading", "hideLoading", "postVKComplited"}));
    ASSERT_EQ(openerRuns().size(), 1u);
    // A recorded run is the opener's argument vector: entry 0 is the opener itself and entry 1 the
    // address.
    ASSERT_EQ(openerRuns()[0].size(), 2u);
    const std::string page = openerRuns()[0][1];
    EXPECT_EQ(page.rfind("https://vk.com/share.php?", 0), 0u) << page;
    EXPECT_NE(page.find("New%20record%3A%201500%21%20%23Searchlight"), std::string::npos) << page;
    EXPECT_EQ(page.find('#'), std::string::npos) << "an unencoded # would cut the text";
}

TEST_F(SharingTest, SharePagesCarryTheTextPercentEncodedAsUtf8) {
    // The page must begin with start, while each of parts may stand anywhere in it. Encoding works
    // on UTF-8 bytes: the first letter of the Russian message is U+0420, the bytes D0 A0, and
    // gives %D0%A0. Reserved characters are escaped so that they cannot act as separators, so
    // a+b=c? becomes a%2Bb%3Dc%3F, while ~ _ - and . pass unchanged.
    struct Case {
        Network network;
        std::string message, caption, start;
        std::vector<std::string> parts;
    } cases[] = {
        {Network::FB,
         "Рекорд #1",
         "Прожектор & co",
         "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2F",
         {"&quote=%D0%A0%D0%B5%D0%BA%D0%BE%D1%80%D0%B4%20%231",
          "&t=%D0%9F%D1%80%D0%BE%D0%B6%D0%B5%D0%BA%D1%82%D0%BE%D1%80%20%26%20co"}},
        {Network::TW,
         "a+b=c? 100%",
         "",
         "https://twitter.com/intent/tweet?text=",
         {"text=a%2Bb%3Dc%3F%20100%25"}},
        {Network::VK, "x~y_z-1.2", "", "https://vk.com/share.php?url=https%3A%2F%2F", {"&title=x~y_z-1.2"}},
    };
    for (const Case& c : cases) {
        const std::string page = SocialShare::sharePage(c.network, c.message, c.caption);
        EXPECT_EQ(page.rfind(c.start, 0), 0u) << page;
        for (const std::string& part : c.parts) EXPECT_NE(page.find(part), std::string::npos) << page;
        std::string reason;
        // A share page goes out through the opener like other pages, so it must satisfy the
        // address rules as well.
        EXPECT_TRUE(host::isOpenableAddress(page, reason)) << page << ": " << reason;
    }
}

TEST_F(SharingTest, FailedRefusedAndUnansweredPostsAreErrors) {
    struct Case {
        const char* name;
        std::function<void(host::ServicesConfig&)> config;
        const char* exit;    // how the opener ends
        bool waitForExit;    // frames until the opener is reaped
        double waitSeconds;  // clock moved before the last frame
    } cases[] = {
        {"opener exits 1", {}, "1", true, 0},
        {"opener cannot start", [](host::ServicesConfig& c) { c.opener = "/no/such/opener"; }, "0", false, 0},
        {"no opener (headless)", [](host::ServicesConfig& c) { c.opener.clear(); }, "0", false, 0},
        {"no answer in 10 s", {}, "slow", false, SocialShare::kPostTimeout},
    };
    for (const Case& c : cases) {
        delegate.heard.clear();
        // The previous case's services go before start() makes new ones, so its posts cannot
        // answer into this case. The delegate outlives them, which is why its list is cleared
        // separately.
        services.reset();
        start(c.config);
        // A child process gets its environment when it is started, so the value must be set before
        // the post. The last argument, 1, overwrites what the previous case left.
        setenv("SL_OPENER_EXIT", c.exit, 1);
        // Even an opener that is missing or cannot start does not make the call return false; the
        // failure is told only through the callback.
        EXPECT_TRUE(vlSocial::instance()->postTW("text")) << c.name;
        EXPECT_TRUE(delegate.heard.empty()) << c.name;
        frame();
        // Only the opener that exits with 1 is waited for here. The slow one must still be running
        // when the clock jumps, or its exit would decide the outcome instead of the timeout.
        if (c.waitForExit) frameUntilOpenersExit();
        clock += c.waitSeconds;
        frame();
        Heard heard = delegate.heard;
        // The loading callbacks are dropped from a copy, so the comparison is about the outcome
        // alone and delegate.heard stays whole for the check below.
        heard.erase(
            std::remove_if(heard.begin(), heard.end(),
                           [](const std::string& h) { return h == "showLoading" || h == "hideLoading"; }),
            heard.end());
        EXPECT_EQ(heard, Heard{"postTWError"}) << c.name;
        if (c.waitSeconds > 0) {
            // The opener answering late changes nothing.
            frameUntilOpenersExit();
            frame();
            EXPECT_EQ(delegate.heard.back(), "postTWError") << c.name;
        }
    }
}

TEST_F(SharingTest, TheFacebookPostCarriesItsCaptionAndAnAnswerMayAskForMore) {
    start();
    // A screen that posts from its login answer, as the main menu does.
    struct PostingDelegate : bridgetest::RecordingDelegate {
        void loginFBComplited() override {
            // Recording first puts the login answer ahead of whatever the post adds. The post is
            // then requested while a callback is still being delivered.
            RecordingDelegate::loginFBComplited();
            vlSocial::instance()->postFB("message", "caption");
        }
    } screen;
    vlSocial::instance()->delegate = &screen;
    vlSocial::instance()->loginFB();
    frame();
    // The post requested inside the callback adds nothing in this frame; its showLoading comes
    // with the next one.
    EXPECT_EQ(screen.heard, Heard{"loginFBComplited"});
    frame();
    ASSERT_GE(screen.heard.size(), 2u);
    EXPECT_EQ(screen.heard[1], "showLoading");
    frameUntilOpenersExit();
    frame();
    EXPECT_EQ(screen.heard.back(), "postFBComplited");
    ASSERT_EQ(openerRuns().size(), 1u);
    EXPECT_NE(openerRuns()[0][1].find("&t=caption&quote=message"), std::string::npos) << openerRuns()[0][1];
    // The vlSocial instance outlives this test's local screen, so it gets the fixture's delegate
    // back before screen is destroyed.
    vlSocial::instance()->delegate = &delegate;
}

TEST_F(SharingTest, ARecordingHearsEveryCallbackAndAReplayDeliversOnlyItsOwn) {
    start();
    Heard journal;
    services->social().setJournal([&](const std::string& name) { journal.push_back(name); });
    vlSocial::instance()->loginTW();
    vlSocial::instance()->postTW("a record");
    frame();
    frameUntilOpenersExit();
    frame();
    EXPECT_EQ(journal, delegate.heard) << "the journal hears what the game hears, in order";
    EXPECT_EQ(journal.back(), "postTWComplited");

    // Scripted, as in a replay: sessions still answer at once, but no page opens and the
    // outcomes are the ones the replay delivers.
    services->social().setScripted(true);
    delegate.heard.clear();
    vlSocial::instance()->loginVK();
    EXPECT_TRUE(vlSocial::instance()->isLoginVK());
    vlSocial::instance()->postVK("again");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(delegate.heard.empty());
    EXPECT_EQ(openerRuns().size(), 1u) << "no page opened by the replay";
    // deliverScripted reaches the game at once, without a frame, and the outcome is the name
    // passed in, not a result of the postVK above.
    services->social().deliverScripted("postVKError");
    EXPECT_EQ(delegate.heard, Heard{"postVKError"});
}

}  // namespace
