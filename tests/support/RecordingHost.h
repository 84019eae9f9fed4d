// RecordingHost.h — a host that records every call of the bridge's host classes.
//
// Registers a recording method for each row the bridge knows (the same class, method and
// descriptor strings the host side uses), answers queries with a settable value, and clears
// the engine's registry before and after, so a test sees only its own calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "eng/HostCalls.h"

namespace bridgetest {

constexpr const char* kGaming = "com/hovnik/vlNDKGamingConnector";
constexpr const char* kMarcketing = "com/hovnik/vlNDKMarcketingConnector";
constexpr const char* kSocial = "com/hovnik/vlNDKSocialConnector";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kEvent4 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";

/// One call that reached the host.
struct HostCall {
    std::string hostClass, method, descriptor;
    std::vector<eng::HostArg> args;
    bool operator==(const HostCall&) const = default;
};

/// One method a host offers.
struct HostRow {
    const char* hostClass;
    const char* method;
    const char* descriptor;
};

/// Every method of the three host classes.
inline const std::vector<HostRow>& allRows() {
    static const std::vector<HostRow> rows = {
        {kGaming, "authenticateLocalUser", "()V"},
        {kGaming, "reportScore", "(Ljava/lang/String;I)V"},
        {kGaming, "showLeaderBord", kText},
        {kMarcketing, "didFinishLaunching", "()V"},
        {kMarcketing, "didBecomeActive", "()V"},
        {kMarcketing, "logEvent", kTwoTexts},
        {kMarcketing, "logEvent", kEvent4},
        {kMarcketing, "logViewShowed", kText},
        {kMarcketing, "showMoreGames", "()V"},
        {kMarcketing, "openURL", kText},
        {kSocial, "loginFB", "()V"},
        {kSocial, "loginTW", "()V"},
        {kSocial, "loginVK", "()V"},
        {kSocial, "logoutFB", "()V"},
        {kSocial, "logoutTW", "()V"},
        {kSocial, "logoutVK", "()V"},
        {kSocial, "postFB", kTwoTexts},
        {kSocial, "postTW", kText},
        {kSocial, "postVK", kText},
        {kSocial, "isLoginFB", "()Z"},
        {kSocial, "isLoginTW", "()Z"},
        {kSocial, "isLoginVK", "()Z"},
    };
    return rows;
}

/// Records calls; while alive it owns the engine's host-call registry.
class RecordingHost {
public:
    /// Registers every row except those of `missingClass` and the method `missingMethod`.
    explicit RecordingHost(const std::string& missingClass = "", const std::string& missingMethod = "") {
        eng::HostCalls::instance().clear();
        for (const HostRow& row : allRows()) {
            if (row.hostClass == missingClass || row.method == missingMethod) continue;
            offer(row.hostClass, row.method, row.descriptor);
        }
    }
    ~RecordingHost() { eng::HostCalls::instance().clear(); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    /// Registers one recording method (answering `answer` when it is a query).
    void offer(const std::string& hostClass, const std::string& method, const std::string& descriptor) {
        eng::HostCalls::instance().registerMethod(
            hostClass, method, descriptor,
            [this, hostClass, method, descriptor](const std::vector<eng::HostArg>& a) {
                calls.push_back({hostClass, method, descriptor, a});
                if (onCall) onCall(method);
                return answer;
            });
    }

    std::vector<HostCall> calls;
    /// What queries answer (and what every method returns to the facility).
    bool answer = false;
    /// Told the method name of each call as it arrives.
    std::function<void(const std::string&)> onCall;
};

}  // namespace bridgetest
