// vlHostCall.h — one call of a host service, as every connector makes it.
//
// The host's services are static methods of named host classes (vlHostMethod.h), found
// through the engine's host-call facility by class, method and descriptor. A missing class or
// method sends nothing; the caller learns whether the call reached the host, which a "V"
// method cannot say by its answer. Text arguments travel as UTF-8 host strings, integers as
// 32-bit values. Depends on vlHostMethod.h, eng/HostCalls.h.
#pragma once

#include <vector>

#include "bridge/vlHostMethod.h"
#include "eng/HostCalls.h"

/// Calls of host methods.
class vlHostCall {
public:
    /// Calls a method that returns nothing; true when the host ran it.
    static bool send(const vlHostMethod& method, const std::vector<eng::HostArg>& args = {});
    /// Calls a query; true exactly when the host ran it and answered true.
    static bool ask(const vlHostMethod& method);
};
