// The connectors against a recording host: every operation reaches its host method with
// its arguments in order and its exact descriptor; a missing class or method sends nothing
// and the operation says so; queries answer the host's boolean, and false without a host.
// The host classes and descriptors are written out here, as a phone's host spells them, and
// nowhere else but in the bridge's table, which this checks row by row.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "EngineTest.h"
#include "RecordingHost.h"
#include "bridge/openURL.h"
#include "bridge/vlGaming.h"
#include "bridge/vlHostMethod.h"
#include "bridge/vlMarcketing.h"
#include "bridge/vlSocial.h"

using bridgetest::HostCall;
using bridgetest::RecordingHost;
using eng::HostArg;

namespace {

constexpr const char* kGaming = "com/hovnik/vlNDKGamingConnector";
constexpr const char* kMarcketing = "com/hovnik/vlNDKMarcketingConnector";
constexpr const char* kSocial = "com/hovnik/vlNDKSocialConnector";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kEvent4 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";

// Turns a literal into a std::string first, so the expected argument is built from text and not
// from a pointer.
std::string s(const char* text) { return text; }

// One row of the outgoing table: call runs the connector and returns whether the host was reached,
// expected is the exact call the host should record, and name serves the failure messages.
struct Operation {
    const char* name;
    std::function<bool()> call;
    HostCall expected;
};

// Every outgoing operation of the bridge and the call the host must see.
const std::vector<Operation>& operations() {
    // Built on first use and shared by the tests. Each lambda fetches its connector when run, so
    // rows hold no state. The two logEvent rows share a method name and differ by descriptor. Some
    // arguments are awkward on purpose for a pass-through check: a negative score, a URL with
    // query and fragment, Cyrillic text and an empty post.
    static const std::vector<Operation> ops = {
        {"authenticateLocalUser",
         [] { return vlGaming::instance()->authenticateLocalUser(); },
         {kGaming, "authenticateLocalUser", "()V", {}}},
        {"reportScore",
         [] { return vlGaming::instance()->reportScore("leaderbord", 1234); },
         {kGaming, "reportScore", "(Ljava/lang/String;I)V", {s("leaderbord"), int32_t{1234}}}},
        {"showLeaderBord",
         [] { return vlGaming::instance()->showLeaderBord("leaderbord"); },
         {kGaming, "showLeaderBord", kText, {s("leaderbord")}}},
        {"didFinishLaunching",
         [] { return vlMarcketing::instance()->didFinishLaunching(); },
         {kMarcketing, "didFinishLaunching", "()V", {}}},
        {"didBecomeActive",
         [] { return vlMarcketing::instance()->didBecomeActive(); },
         {kMarcketing, "didBecomeActive", "()V", {}}},
        {"logEvent(2)",
         [] { return vlMarcketing::instance()->logEvent("Marcketing", "GoToVK"); },
         {kMarcketing, "logEvent", kTwoTexts, {s("Marcketing"), s("GoToVK")}}},
        {"logEvent(4)",
         [] { return vlMarcketing::instance()->logEvent("GamePlay", "GameEnd", "score-70", -70); },
         {kMarcketing, "logEvent", kEvent4, {s("GamePlay"), s("GameEnd"), s("score-70"), int32_t{-70}}}},
        {"logViewShowed",
         [] { return vlMarcketing::instance()->logViewShowed("mainView"); },
         {kMarcketing, "logViewShowed", kText, {s("mainView")}}},
        {"showMoreGames",
         [] { return vlMarcketing::instance()->showMoreGames(); },
         {kMarcketing, "showMoreGames", "()V", {}}},
        {"openURL",
         [] { return openURL("https://example.com/a?b=c#d"); },
         {kMarcketing, "openURL", kText, {s("https://example.com/a?b=c#d")}}},
        {"loginFB", [] { return vlSocial::instance()->loginFB(); }, {kSocial, "loginFB", "()V", {}}},
        {"loginTW", [] { return vlSocial::instance()->loginTW(); }, {kSocial, "loginTW", "()V", {}}},
        {"loginVK", [] { return vlSocial::instance()->loginVK(); }, {kSocial, "loginVK", "()V", {}}},
        {"logoutFB", [] { return vlSocial::instance()->logoutFB(); }, {kSocial, "logoutFB", "()V", {}}},
        {"logoutTW", [] { return vlSocial::instance()->logoutTW(); }, {kSocial, "logoutTW", "()V", {}}},
        {"logoutVK", [] { return vlSocial::instance()->logoutVK(); }, {kSocial, "logoutVK", "()V", {}}},
        {"postFB",
         [] { return vlSocial::instance()->postFB("I shot down 20 #searchlight", "Searchlight"); },
         {kSocial, "postFB", kTwoTexts, {s("I shot down 20 #searchlight"), s("Searchlight")}}},
        {"postTW",
         [] { return vlSocial::instance()->postTW("Рекорд: 1500"); },
         {kSocial, "postTW", kText, {s("Рекорд: 1500")}}},
        {"postVK", [] { return vlSocial::instance()->postVK(""); }, {kSocial, "postVK", kText, {s("")}}},
    };
    return ops;
}

// Needs no full HostCall: the queries all go to the social class, take no arguments and have the
// descriptor ()Z, so the method name is enough to build the expected call.
struct Query {
    const char* name;
    std::function<bool()> ask;
    const char* method;
};

const std::vector<Query>& queries() {
    static const std::vector<Query> qs = {
        {"isLoginFB", [] { return vlSocial::instance()->isLoginFB(); }, "isLoginFB"},
        {"isLoginTW", [] { return vlSocial::instance()->isLoginTW(); }, "isLoginTW"},
        {"isLoginVK", [] { return vlSocial::instance()->isLoginVK(); }, "isLoginVK"},
    };
    return qs;
}

// Each test creates the RecordingHost it needs, because which class or method is left out differs
// from test to test. The fixture itself just mutes the log on stderr.
class ConnectorCalls : public ::testing::Test {
protected:
    void SetUp() override { eng::setLogToStderr(false); }
    void TearDown() override { eng::setLogToStderr(true); }
};

TEST_F(ConnectorCalls, EveryOperationReachesItsHostMethodWithItsArgumentsInOrder) {
    RecordingHost host;
    for (const Operation& op : operations()) {
        host.calls.clear();
        EXPECT_TRUE(op.call()) << op.name << " reached the host";
        // Has to be an ASSERT: the next line reads calls[0], which does not exist if nothing
        // arrived.
        ASSERT_EQ(host.calls.size(), 1u) << op.name;
        EXPECT_EQ(host.calls[0], op.expected) << op.name;
    }
}

TEST_F(ConnectorCalls, QueriesAnswerTheHostsBoolean) {
    RecordingHost host;
    // Both answers are tried, so a query that returned a constant would fail one of the rounds.
    for (bool answer : {true, false}) {
        host.answer = answer;
        for (const Query& q : queries()) {
            host.calls.clear();
            EXPECT_EQ(q.ask(), answer) << q.name;
            ASSERT_EQ(host.calls.size(), 1u) << q.name;
            EXPECT_EQ(host.calls[0], (HostCall{kSocial, q.method, "()Z", {}})) << q.name;
        }
    }
}

TEST_F(ConnectorCalls, AMissingClassSendsNothingAndQueriesAnswerFalse) {
    for (const char* missing : {kGaming, kMarcketing, kSocial}) {
        RecordingHost host(missing);
        // With the host set to answer true, a false from a query can come only from the missing
        // class.
        host.answer = true;
        for (const Operation& op : operations()) {
            host.calls.clear();
            // Splits the operations by class. Without the gaming class, for example, its 3
            // operations must return false and record nothing, while the other 16 still record one
            // call each.
            const bool toMissing = op.expected.hostClass == missing;
            EXPECT_EQ(op.call(), !toMissing) << op.name << " without " << missing;
            EXPECT_EQ(host.calls.size(), toMissing ? 0u : 1u) << op.name << " without " << missing;
        }
        for (const Query& q : queries()) {
            host.calls.clear();
            // The queries live in the social class, so they turn false in that round alone. Both
            // sides are C strings; wrapping one in std::string compares their text instead of
            // their addresses.
            EXPECT_EQ(q.ask(), missing != std::string(kSocial)) << q.name << " without " << missing;
        }
    }
}

TEST_F(ConnectorCalls, AMissingMethodSendsNothingAndTheRestStillWork) {
    for (const Operation& op : operations()) {
        // A fresh host for each operation, with that operation's method left out by name.
        RecordingHost host("", op.expected.method);
        EXPECT_FALSE(op.call()) << op.name;
        EXPECT_TRUE(host.calls.empty()) << op.name;
    }
    for (const Query& q : queries()) {
        RecordingHost host("", q.method);
        // Set to true so that the false expected below cannot be the host's own answer.
        host.answer = true;
        EXPECT_FALSE(q.ask()) << q.name;
        EXPECT_TRUE(host.calls.empty()) << q.name;
    }
}

TEST_F(ConnectorCalls, AMethodWithAnotherDescriptorIsNotCalled) {
    // A host whose reportScore takes a long, and whose isLoginVK returns nothing.
    RecordingHost host(kGaming, "isLoginVK");
    // Same class and method name, but J where the connector asks for I. A lookup that ignored the
    // descriptor would find this one and record a call.
    host.offer(kGaming, "reportScore", "(Ljava/lang/String;J)V");
    // Registered directly, so a call to it would not show in host.calls. It returns true instead,
    // and the false expected from isLoginVK is what proves it was not used.
    eng::HostCalls::instance().registerMethod(kSocial, "isLoginVK", "()V", [](const auto&) { return true; });
    EXPECT_FALSE(vlGaming::instance()->reportScore("leaderbord", 1));
    EXPECT_FALSE(vlSocial::instance()->isLoginVK());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ConnectorCalls, TheTableHoldsEveryMethodTheConnectorsCallAndNoOther) {
    using Row = std::tuple<std::string, std::string, std::string>;
    // The descriptor is part of the key, so the two logEvent forms count as separate rows.
    std::set<Row> called;
    for (const Operation& op : operations())
        called.insert({op.expected.hostClass, op.expected.method, op.expected.descriptor});
    for (const Query& q : queries()) called.insert({kSocial, q.method, "()Z"});
    std::set<Row> table;
    for (const vlHostMethod& m : vlHostMethods::all) {
        // insert reports false in second when the row is already there, which catches a duplicate
        // that the set would otherwise swallow.
        EXPECT_TRUE(table.insert({m.hostClass, m.method, m.descriptor}).second) << m.method << " twice";
        // isQuery must hold for exactly the rows that return a boolean, here told by the
        // descriptor ()Z.
        EXPECT_EQ(m.isQuery(), std::string(m.descriptor) == "()Z") << m.method;
    }
    // Equality works both ways: it fails on a method the connectors call but the table lacks, and
    // on a table row that no operation or query above uses.
    EXPECT_EQ(table, called);
    // 19 operations and 3 queries make 22 distinct rows. When adding a host method, extend the
    // lists above, the bridge's table and this number together.
    EXPECT_EQ(called.size(), 22u);
}

// The host here has nothing left out, so the empty call list comes from showAchivments itself and
// not from a failed lookup.
TEST_F(ConnectorCalls, AchievementsAreNoHostCall) {
    RecordingHost host;
    vlGaming::instance()->showAchivments();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ConnectorCalls, TheConnectorsAreSingletons) {
    EXPECT_EQ(vlGaming::instance(), vlGaming::instance());
    EXPECT_EQ(vlMarcketing::instance(), vlMarcketing::instance());
    EXPECT_EQ(vlSocial::instance(), vlSocial::instance());
    // The delegate belongs to the shared singleton, and no test in this suite sets it. Tests
    // elsewhere in the same process that register one have to clear it again for this to hold.
    EXPECT_EQ(vlSocial::instance()->delegate, nullptr);
}

}  // namespace
