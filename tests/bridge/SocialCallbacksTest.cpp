// The exported callbacks: the table lists all seventeen, in the delegate's order, each under
// its own name; each logs its full exported name and calls the delegate's operation of the
// same name, once; without a delegate it only logs; a delegate that resigns is no longer
// called, and resigning someone else's registration changes nothing.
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

TEST_F(SocialCallbacks, TheTableListsEveryCallbackInTheDelegatesOrder) {
    std::vector<std::string> operations;
    for (const vlSocialCallback& row : vlSocialCallbackTable()) {
        operations.push_back(row.operation);
        EXPECT_EQ(row.name(), std::string("Java_com_hovnik_vlNDKSocialConnector_") + row.operation);
    }
    EXPECT_EQ(operations,
              (std::vector<std::string>{"postFBComplited", "postFBError", "loginFBComplited", "loginFBError",
                                        "logoutFBComplited", "postTWComplited", "postTWError",
                                        "loginTWComplited", "loginTWError", "logoutTWComplited",
                                        "postVKComplited", "postVKError", "loginVKComplited", "loginVKError",
                                        "logoutVKComplited", "showLoading", "hideLoading"}));
}

TEST_F(SocialCallbacks, EachCallbackLogsItsNameAndCallsTheOperationOfTheSameName) {
    RecordingDelegate delegate;
    vlSocial::instance()->delegate = &delegate;
    for (const vlSocialCallback& row : vlSocialCallbackTable()) {
        delegate.heard.clear();
        sltest::LogLines log;
        int environment = 0, caller = 0;  // opaque to the game
        row.function(&environment, &caller);
        EXPECT_EQ(delegate.heard, std::vector<std::string>{row.operation});
        EXPECT_EQ(log.lines(), std::vector<std::string>{row.name()});
    }
}

TEST_F(SocialCallbacks, WithoutADelegateACallbackOnlyLogs) {
    // The base delegate does nothing either: a screen overrides only what it waits for.
    vlSocialDelegate quiet;
    for (vlSocialDelegate* registered : {static_cast<vlSocialDelegate*>(nullptr), &quiet}) {
        vlSocial::instance()->delegate = registered;
        for (const vlSocialCallback& row : vlSocialCallbackTable()) {
            sltest::LogLines log;
            row.function(nullptr, nullptr);
            EXPECT_EQ(log.count(row.operation), 1u) << row.operation;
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
