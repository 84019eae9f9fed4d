// Host calls: found by class, method and descriptor; arguments checked against the
// descriptor; "Z" methods answer their boolean, "V" methods false; invokeStatic also says
// whether a method ran.
#include <gtest/gtest.h>

#include "IoTestSupport.h"
#include "eng/HostCalls.h"

using eng::HostArg;
using eng::HostCalls;

namespace {

// Class names use the slash form of JNI, and the tests pass the same text to register and to call.
const char* kGaming = "com/hovnik/vlNDKGamingConnector";
const char* kSocial = "com/hovnik/vlNDKSocialConnector";

class HostCallsTest : public ::testing::Test {
protected:
    // The registry is one object for the process, so it is emptied before the test's own methods
    // go in. The two kGaming functions return true although their descriptors end in `V`; a call
    // must still answer false, which shows that the descriptor decides and not the function.
    void SetUp() override {
        calls.clear();
        calls.registerMethod(kGaming, "reportScore", "(Ljava/lang/String;I)V", record("reportScore", true));
        calls.registerMethod(kGaming, "authenticateLocalUser", "()V", record("authenticate", true));
        calls.registerMethod(kSocial, "isLoginFB", "()Z", record("isLoginFB", true));
        calls.registerMethod(kSocial, "isLoginVK", "()Z", record("isLoginVK", false));
        calls.registerMethod(kSocial, "postFB", "(Ljava/lang/String;Ljava/lang/String;)V",
                             record("postFB", false));
    }
    // The registered functions hold `this`. Left in the registry after the fixture is gone, a
    // later call would write to a destroyed `seen`.
    void TearDown() override { calls.clear(); }

    // Makes a function that notes its label and arguments in `seen`, then returns the chosen
    // result. `name` is captured by value because the lambda outlives this call; the label may
    // differ from the registered name, as `authenticate` does for authenticateLocalUser.
    eng::HostMethod record(const std::string& name, bool result) {
        return [this, name, result](const std::vector<HostArg>& args) {
            seen.push_back({name, args});
            return result;
        };
    }

    HostCalls& calls = HostCalls::instance();
    // One entry for each call that reached a function, in call order, with its own copy of the
    // arguments.
    std::vector<std::pair<std::string, std::vector<HostArg>>> seen;
};

// Each row is run twice, through callStatic and then invokeStatic, and both must agree. The
// refused rows vary one thing at a time: an unknown class, an unknown method, a descriptor that
// wasn't registered, then arguments in the wrong order, too few or too many. For a refused call
// the result is false, the same as a `V` method that ran, so only `called` tells them apart.
TEST_F(HostCallsTest, CallsAreFoundOrRefusedWithoutCallingAnything) {
    // clang-format off
    struct Case {
        const char* cls;
        const char* method;
        const char* descriptor;
        std::vector<HostArg> args;
        bool result;
        const char* called;  // null: nothing may be called
        const char* logged;  // null: nothing may be logged
    } cases[] = {
        {kGaming, "reportScore", "(Ljava/lang/String;I)V", {std::string("leaderbord"), int32_t{1200}}, false,
         "reportScore", nullptr},
        {kGaming, "authenticateLocalUser", "()V", {}, false, "authenticate", nullptr},
        {kSocial, "isLoginFB", "()Z", {}, true, "isLoginFB", nullptr},
        {kSocial, "isLoginVK", "()Z", {}, false, "isLoginVK", nullptr},
        {"com/hovnik/Missing", "reportScore", "(Ljava/lang/String;I)V", {std::string("b"), int32_t{1}}, false,
         nullptr, "class com/hovnik/Missing.reportScore"},
        {kGaming, "showLeaderBord", "(Ljava/lang/String;)V", {std::string("b")}, false, nullptr,
         "method com/hovnik/vlNDKGamingConnector.showLeaderBord"},
        {kGaming, "reportScore", "(I)V", {int32_t{1}}, false, nullptr, "not found"},
        {kSocial, "isLoginFB", "()V", {}, false, nullptr, "not found"},
        {kGaming, "reportScore", "(Ljava/lang/String;I)V", {int32_t{1}, std::string("b")}, false, nullptr,
         "do not match"},
        {kGaming, "reportScore", "(Ljava/lang/String;I)V", {std::string("b")}, false, nullptr, "do not match"},
        {kGaming, "authenticateLocalUser", "()V", {int32_t{3}}, false, nullptr, "do not match"},
    };
    // clang-format on
    for (const auto& c : cases) {
        seen.clear();
        // Made anew in each round, before the calls, so the log checks at the end cover both calls
        // of this row.
        iotest::LogLines log;
        std::string label = std::string(c.cls) + "." + c.method + c.descriptor;
        EXPECT_EQ(calls.callStatic(c.cls, c.method, c.descriptor, c.args), c.result) << label;
        // The same call again through invokeStatic: it ran exactly when a method was called.
        const size_t before = seen.size();
        eng::HostCallResult invoked = calls.invokeStatic(c.cls, c.method, c.descriptor, c.args);
        EXPECT_EQ(invoked.called, c.called != nullptr) << label;
        EXPECT_EQ(invoked.value, c.result) << label;
        // For reportScore `before` is 1 and the size then 2, a difference of 1; for the missing
        // class both are 0.
        EXPECT_EQ(seen.size() - before, c.called ? 1u : 0u) << label;
        // Drops the entry that invokeStatic added, so the checks below look at the callStatic
        // entry alone.
        seen.resize(before);
        if (c.called) {
            // ASSERT, because the next lines read `seen[0]`, which doesn't exist if nothing was
            // called.
            ASSERT_EQ(seen.size(), 1u) << label;
            EXPECT_EQ(seen[0].first, c.called);
            EXPECT_EQ(seen[0].second, c.args) << label;
        } else {
            EXPECT_TRUE(seen.empty()) << label;
        }
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << label;
        } else {
            // A call that ran must log nothing at all, even when its answer is false.
            EXPECT_TRUE(log.lines().empty()) << label;
        }
    }
}

TEST_F(HostCallsTest, LookupByClassMethodAndDescriptor) {
    EXPECT_TRUE(calls.hasClass(kGaming));
    EXPECT_TRUE(calls.hasClass(kSocial));
    // The whole name must match; the leading part of a registered class isn't a class.
    EXPECT_FALSE(calls.hasClass("com/hovnik"));
    EXPECT_FALSE(calls.hasClass("com/hovnik/vlNDKMarcketingConnector"));
    EXPECT_NE(calls.findStaticMethod(kSocial, "postFB", "(Ljava/lang/String;Ljava/lang/String;)V"), nullptr);
    // The class, the method and the descriptor together form the key: here one parameter is
    // missing, and on the next line the method is asked for on the wrong class.
    EXPECT_EQ(calls.findStaticMethod(kSocial, "postFB", "(Ljava/lang/String;)V"), nullptr);
    EXPECT_EQ(calls.findStaticMethod(kGaming, "postFB", "(Ljava/lang/String;Ljava/lang/String;)V"), nullptr);

    // One name, two descriptors: two different methods.
    calls.registerMethod(kGaming, "logEvent", "(Ljava/lang/String;Ljava/lang/String;)V",
                         record("two", false));
    calls.registerMethod(kGaming, "logEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                         record("four", false));
    // Called in the opposite order to registration, so `four` coming first in `seen` proves that
    // the descriptor picked the function and not its place in the registry.
    calls.callStatic(kGaming, "logEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                     {std::string("c"), std::string("a"), std::string("l"), int32_t{-5}});
    calls.callStatic(kGaming, "logEvent", "(Ljava/lang/String;Ljava/lang/String;)V",
                     {std::string("c"), std::string("a")});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "four");
    // std::get throws if the argument holds a string, so this checks the type as well as the
    // negative value.
    EXPECT_EQ(std::get<int32_t>(seen[0].second[3]), -5);
    EXPECT_EQ(seen[1].first, "two");
}

TEST_F(HostCallsTest, RegisteringAgainReplacesAndClearRemovesAll) {
    // Same class, method and descriptor as in SetUp, where the answer was false; true now can come
    // only from the new function.
    calls.registerMethod(kSocial, "isLoginVK", "()Z", record("replacement", true));
    EXPECT_TRUE(calls.callStatic(kSocial, "isLoginVK", "()Z"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "replacement");

    iotest::LogLines log;
    // Registering an empty function leaves no method under that key: the earlier `replacement` is
    // gone too, so a call can't reach an empty std::function, which would throw. The log is opened
    // first to catch the message.
    calls.registerMethod(kSocial, "isLoginVK", "()Z", eng::HostMethod());
    EXPECT_EQ(calls.findStaticMethod(kSocial, "isLoginVK", "()Z"), nullptr);
    EXPECT_TRUE(log.contains("registered without a function"));

    calls.clear();
    EXPECT_FALSE(calls.hasClass(kSocial));
    EXPECT_FALSE(calls.callStatic(kSocial, "isLoginFB", "()Z"));
}

// The running method erases its own registry entry and then still uses its captured reference to
// `ran`. The function therefore has to be kept alive for the whole call, for instance by a copy;
// running it in place inside the registry would destroy the lambda under its own feet.
TEST_F(HostCallsTest, AMethodMayChangeTheRegistryWhileItRuns) {
    bool ran = false;
    calls.registerMethod(kSocial, "loginFB", "()V", [&](const std::vector<HostArg>&) {
        calls.clear();
        ran = true;
        return true;
    });
    // The lambda returns true, yet the `V` in the descriptor makes the answer false, even with the
    // entry already erased.
    EXPECT_FALSE(calls.callStatic(kSocial, "loginFB", "()V"));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(calls.hasClass(kSocial));
}

// argumentsMatch is static and needs no registry, so this test does without the fixture. It checks
// the form of the descriptor as well as the arguments: a missing bracket, a class name without its
// semicolon, no return type or text after the return type all refuse, even where the arguments
// themselves would fit.
TEST(HostCallsDescriptor, ArgumentsMatchTheParameterList) {
    const HostArg s = std::string("text");
    const HostArg i = int32_t{7};
    // clang-format off
    struct Case {
        const char* descriptor;
        std::vector<HostArg> args;
        // In `(Ljava/lang/String;I)V` with an int and then a string the count is right but the
        // first parameter fails, so the answer is false. An int isn't widened for `J` or taken for
        // `Z` or `[I`.
        bool matches;
    } cases[] = {
        {"()V", {}, true},
        {"()Z", {}, true},
        {"(Ljava/lang/String;)V", {s}, true},
        {"(Ljava/lang/String;I)V", {s, i}, true},
        {"(ILjava/lang/String;)Z", {i, s}, true},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", {s, s, s, i}, true},
        {"(I)I", {i}, true},
        {"()V", {s}, false},
        {"(I)V", {}, false},
        {"(I)V", {s}, false},
        {"(Ljava/lang/String;)V", {i}, false},
        {"(Ljava/lang/String;I)V", {i, s}, false},
        {"(Ljava/lang/Object;)V", {s}, false},  // only host strings and ints travel
        {"(J)V", {i}, false},
        {"([I)V", {i}, false},
        {"(Z)V", {i}, false},
        {"", {}, false},
        {"V", {}, false},
        {"()", {}, false},
        {"(", {}, false},
        {"(I", {i}, false},
        {"(Ljava/lang/String)V", {s}, false},
        {"(L;)V", {s}, false},
        {"(Q)V", {i}, false},
        {"()VV", {}, false},
        {"()Ljava/lang/String;", {}, true},
        {"()Ljava/lang/String", {}, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(HostCalls::argumentsMatch(c.descriptor, c.args), c.matches) << c.descriptor;
    }
}

}  // namespace
