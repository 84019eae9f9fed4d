// vlHostCall.cpp — a host call through the engine's facility, which finds the method,
// checks the arguments against the descriptor and logs what it cannot find.
#include "bridge/vlHostCall.h"

bool vlHostCall::send(const std::string& hostClass, const std::string& method, const std::string& descriptor,
                      const std::vector<eng::HostArg>& args) {
    return eng::HostCalls::instance().invokeStatic(hostClass, method, descriptor, args).called;
}

bool vlHostCall::ask(const std::string& hostClass, const std::string& method, const std::string& descriptor) {
    eng::HostCallResult answer = eng::HostCalls::instance().invokeStatic(hostClass, method, descriptor);
    return answer.called && answer.value;
}
