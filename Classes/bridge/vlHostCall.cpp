// vlHostCall.cpp — a host call through the engine's facility, which finds the method,
// checks the arguments against the descriptor and logs what it cannot find.
#include "bridge/vlHostCall.h"

bool vlHostCall::send(const vlHostMethod& method, const std::vector<eng::HostArg>& args) {
    return eng::HostCalls::instance()
        .invokeStatic(method.hostClass, method.method, method.descriptor, args)
        .called;
}

bool vlHostCall::ask(const vlHostMethod& method) {
    eng::HostCallResult answer =
        eng::HostCalls::instance().invokeStatic(method.hostClass, method.method, method.descriptor);
    return answer.called && answer.value;
}
