// The exported callbacks: each logs its full exported name and calls the delegate's
// operation of the same name, once; without a delegate it only logs; a delegate that
// resigns is no longer called, and resigning someone else's registration changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "RecordingDelegate.h"
#include "bridge/vlSocial.h"
#include "bridge/vlSocialCallbacks.h"
#include "bridge/vlSocialDelegate.h"

using bridgetest::RecordingDelegate;

namespace {

using Callback = void (*)(void*, void*);

struct CallbackRow {
    const char* suffix;
    Callback exported;
};

#define ROW(name) \
    { #name, &Java_com_hovnik_vlNDKSocialConnector_##name }
// In the delegate's slot order.
const CallbackRow kCallbacks[] = {
    ROW(postFBComplited), ROW(postFBError), ROW(loginFBComplited), ROW(loginFBError), ROW(logoutFBComplited),
    ROW(postTWComplited), ROW(postTWError), ROW(loginTWComplited), ROW(loginTWError), ROW(logoutTWComplited),
    ROW(postVKComplited), ROW(postVKError), ROW(loginVKComplited), ROW(loginVKError), ROW(logoutVKComplited),
    ROW(showLoading),     ROW(hideLoading),
};
#undef ROW

class SocialCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        vlSocial::instance()->delegate = nullptr;
    }
    void TearDown() override {
        vlSocial::instance()->delegate = nullptr;
        eng::setLogToStderr(true);
    }
};

TEST_F(SocialCallbacks, EachCallbackLogsItsNameAndCallsTheOperationOfTheSameName) {
    RecordingDelegate delegate;
    vlSocial::instance()->delegate = &delegate;
    for (const CallbackRow& row : kCallbacks) {
        delegate.heard.clear();
        sltest::LogLines log;
        int environment = 0, caller = 0;  // opaque to the game
        row.exported(&environment, &caller);
        EXPECT_EQ(delegate.heard, std::vector<std::string>{row.suffix});
        EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("Java_com_hovnik_vlNDKSocialConnector_") +
                                                        row.suffix});
    }
}

TEST_F(SocialCallbacks, WithoutADelegateACallbackOnlyLogs) {
    // The base delegate does nothing either: a screen overrides only what it waits for.
    vlSocialDelegate quiet;
    for (vlSocialDelegate* registered : {static_cast<vlSocialDelegate*>(nullptr), &quiet}) {
        vlSocial::instance()->delegate = registered;
        for (const CallbackRow& row : kCallbacks) {
            sltest::LogLines log;
            row.exported(nullptr, nullptr);
            EXPECT_EQ(log.count(row.suffix), 1u) << row.suffix;
        }
    }
}

TEST_F(SocialCallbacks, ALaterRegistrationReplacesAndResigningClearsOnlyYourOwn) {
    RecordingDelegate menu, other;
    vlSocial* social = vlSocial::instance();
    social->delegate = &menu;
    social->delegate = &other;
    Java_com_hovnik_vlNDKSocialConnector_loginTWComplited(nullptr, nullptr);
    EXPECT_TRUE(menu.heard.empty());
    EXPECT_EQ(other.heard, std::vector<std::string>{"loginTWComplited"});

    social->resignDelegate(&menu);  // not the registered one
    EXPECT_EQ(social->delegate, &other);
    social->resignDelegate(&other);
    EXPECT_EQ(social->delegate, nullptr);
    Java_com_hovnik_vlNDKSocialConnector_postVKError(nullptr, nullptr);
    EXPECT_EQ(other.heard.size(), 1u);
}

}  // namespace
