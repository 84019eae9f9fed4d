// The web host's tab opener and its table of the game's callbacks. The opener: an address
// that passes the checks goes to window.open in a new tab whose hold on the game's page is
// cut, and whoever asked hears at the next frame, not inside open(); a refused address never
// reaches the browser; a tab the browser refuses (null, or an exception) is not opened; the
// last two show the notice. The callbacks: the page's services find all seventeen of the
// game's callbacks by name, each the game's own function, so a network's answer reaches the
// screen that asked. Runs in the WebAssembly tests (under Node, with a stand-in window).
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>  // free
#include <string>
#include <vector>

#include "EngineTest.h"
#include "PageOpener.h"
#include "RecordingDelegate.h"
#include "TabOpener.h"
#include "WebServices.h"
#include "bridge/vlSocial.h"
#include "bridge/vlSocialCallbacks.h"
#include "eng/Notice.h"

namespace {

// A window whose open() notes its arguments and answers as `answer` says: "tab" a new tab
// object, "null" a refused pop-up, "throw" an exception.
// clang-format off
EM_JS(void, stand_in_window, (const char* answer), {
    const how = UTF8ToString(answer);
    globalThis.openedTabs = [];
    globalThis.openCalls = 0;
    globalThis.window = {
        open: function(url, target) {
            ++globalThis.openCalls;
            if (how === "throw") throw new Error("blocked");
            if (how === "null") return null;
            const tab = {url: url, target: target, opener: "the game's page"};
            globalThis.openedTabs.push(tab);
            return tab;
        }
    };
});
EM_JS(int, opened_tab_count, (), { return globalThis.openedTabs.length; });
EM_JS(int, open_call_count, (), { return globalThis.openCalls; });
EM_JS(char*, opened_tab, (int i), {
    const tab = globalThis.openedTabs[i];
    const text = tab.url + " " + tab.target + " " + String(tab.opener);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
// clang-format on

std::string openedTab(int i) {
    char* text = opened_tab(i);
    std::string copy = text;
    free(text);
    return copy;
}

class TabOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Notices::instance().clear();
        eng::setLogToStderr(false);
    }
    void TearDown() override {
        eng::Notices::instance().clear();
        eng::setLogToStderr(true);
    }
};

TEST_F(TabOpenerTest, AnAddressThatPassesOpensInANewTabCutFromTheGameAndIsToldAtTheNextFrame) {
    stand_in_window("tab");
    host::TabOpener opener;
    std::vector<bool> told;
    EXPECT_TRUE(opener.open("https://example.com/page?a=1", [&](bool opened) { told.push_back(opened); }));
    ASSERT_EQ(opened_tab_count(), 1);
    EXPECT_EQ(openedTab(0), "https://example.com/page?a=1 _blank null");
    EXPECT_TRUE(told.empty()) << "never inside open()";
    opener.frame();
    EXPECT_EQ(told, std::vector<bool>{true});
    opener.frame();
    EXPECT_EQ(told, std::vector<bool>{true}) << "once";
    EXPECT_TRUE(eng::Notices::instance().take().empty());
}

TEST_F(TabOpenerTest, WhatIsRefusedOrNotOpenedShowsTheNoticeAndIsNeverTold) {
    struct Case {
        const char* what;
        const char* window;
        const char* url;
        bool reachesBrowser;
    };
    const Case cases[] = {
        {"a script address", "tab", "javascript:alert(1)", false},
        {"a local file", "tab", "file:///etc/passwd", false},
        {"a line break in the address", "tab", "https://example.com/\nx", false},
        {"a refused pop-up", "null", "https://example.com/", true},
        {"the browser's exception", "throw", "https://example.com/", true},
    };
    for (const Case& c : cases) {
        stand_in_window(c.window);
        host::TabOpener opener;
        bool told = false;
        EXPECT_FALSE(opener.open(c.url, [&](bool) { told = true; })) << c.what;
        EXPECT_EQ(open_call_count(), c.reachesBrowser ? 1 : 0) << c.what;
        EXPECT_EQ(opened_tab_count(), 0) << c.what;
        opener.frame();
        EXPECT_FALSE(told) << c.what;
        EXPECT_EQ(eng::Notices::instance().take(), std::vector<std::string>{host::kPageNotOpenedNotice})
            << c.what;
    }
}

class WebCallbacksTest : public sltest::EngineTest {
protected:
    void SetUp() override {
        sltest::EngineTest::SetUp();
        eng::setLogToStderr(false);
        vlSocial::instance()->delegate = &delegate;
    }
    void TearDown() override {
        vlSocial::instance()->delegate = nullptr;
        eng::setLogToStderr(true);
        sltest::EngineTest::TearDown();
    }
    bridgetest::RecordingDelegate delegate;
};

TEST_F(WebCallbacksTest, EveryCallbackIsFoundByItsNameAndIsTheGamesOwn) {
    for (const vlSocialCallback& row : vlSocialCallbackTable()) {
        host::SocialShare::Callback found = host::WebServices::gameCallback(row.name());
        ASSERT_NE(found, nullptr) << row.name();
        delegate.heard.clear();
        found(nullptr, nullptr);
        EXPECT_EQ(delegate.heard, std::vector<std::string>{row.operation}) << row.name();
    }
    for (const char* unknown : {"", "postFBComplited", "Java_com_hovnik_vlNDKSocialConnector_",
                                "Java_com_hovnik_vlNDKSocialConnector_postFB", "sl_page_hidden"})
        EXPECT_EQ(host::WebServices::gameCallback(unknown), nullptr) << unknown;
}

TEST_F(WebCallbacksTest, ThePagesServicesFindThemAllAndALoginIsAnsweredAtTheNextFrame) {
    stand_in_window("tab");
    host::WebServices services("/web-callbacks-test", [] { return 0.0; });
    EXPECT_EQ(services.social().callbacksFound(), 17u);
    services.registerWith(eng::HostCalls::instance());
    EXPECT_TRUE(vlSocial::instance()->loginTW());
    EXPECT_TRUE(delegate.heard.empty());
    services.frame();
    EXPECT_EQ(delegate.heard, std::vector<std::string>{"loginTWComplited"});
}

}  // namespace
