// RecordingHost.h — a host that records every call of the bridge's host classes.
//
// Registers a recording method for each row of the bridge's table of host methods (the one
// the hosts register their services under), answers queries with a settable value, and clears
// the engine's registry before and after, so a test sees only its own calls.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/vlHostMethod.h"
#include "eng/HostCalls.h"

namespace bridgetest {

/// One call that reached the host.
struct HostCall {
    std::string hostClass, method, descriptor;
    std::vector<eng::HostArg> args;
    bool operator==(const HostCall&) const = default;
};

/// The call of `method` with `args`, as the host sees it.
inline HostCall callOf(const vlHostMethod& method, std::vector<eng::HostArg> args = {}) {
    return {method.hostClass, method.method, method.descriptor, std::move(args)};
}

/// Records calls; while alive it owns the engine's host-call registry.
class RecordingHost {
public:
    /// Registers every row except those of `missingClass` and the method `missingMethod`.
    explicit RecordingHost(const std::string& missingClass = "", const std::string& missingMethod = "") {
        eng::HostCalls::instance().clear();
        for (const vlHostMethod& row : vlHostMethods::all) {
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
