// HostCalls.cpp — the registry of host methods, found by class, name and descriptor.
//
// A descriptor is in the native-method notation: "(" parameter types ")" return type.
// Calls carry only host strings ("Ljava/lang/String;") and 32-bit integers ("I"), so any
// other parameter type can never be matched and such a call is refused. The return type
// decides the result: "Z" hands back the method's boolean, everything else gives false.
// Depends on: eng/Log.
#include "eng/HostCalls.h"

#include "eng/Log.h"

namespace eng {

namespace {

enum class ParamKind { String, Int, Other };

// Reads one field type at `pos` (advancing it); false when the descriptor is malformed there.
bool readFieldType(const std::string& d, size_t& pos, ParamKind& kind) {
    if (pos >= d.size()) return false;
    char c = d[pos];
    switch (c) {
        case 'I':
            kind = ParamKind::Int;
            ++pos;
            return true;
        case 'Z':
        case 'B':
        case 'C':
        case 'S':
        case 'J':
        case 'F':
        case 'D':
            kind = ParamKind::Other;
            ++pos;
            return true;
        case 'L': {
            size_t end = d.find(';', pos);
            if (end == std::string::npos || end == pos + 1) return false;
            kind = d.compare(pos, end + 1 - pos, "Ljava/lang/String;") == 0 ? ParamKind::String
                                                                            : ParamKind::Other;
            pos = end + 1;
            return true;
        }
        case '[': {
            ++pos;
            ParamKind element;
            if (!readFieldType(d, pos, element)) return false;
            kind = ParamKind::Other;
            return true;
        }
        default:
            return false;
    }
}

// The parameter kinds and the return letter of a well-formed descriptor.
bool parseDescriptor(const std::string& d, std::vector<ParamKind>& params, char& returnType) {
    params.clear();
    if (d.empty() || d[0] != '(') return false;
    size_t pos = 1;
    while (pos < d.size() && d[pos] != ')') {
        ParamKind kind;
        if (!readFieldType(d, pos, kind)) return false;
        params.push_back(kind);
    }
    if (pos >= d.size()) return false;  // no ')'
    ++pos;
    if (pos >= d.size()) return false;  // no return type
    returnType = d[pos];
    if (returnType == 'V') return pos + 1 == d.size();
    ParamKind ignored;
    return readFieldType(d, pos, ignored) && pos == d.size();
}

}  // namespace

HostCalls& HostCalls::instance() {
    static HostCalls calls;
    return calls;
}

void HostCalls::registerMethod(const std::string& className, const std::string& methodName,
                               const std::string& descriptor, HostMethod method) {
    auto key = std::make_tuple(className, methodName, descriptor);
    if (!method) {
        // An empty function would throw when called; registering one removes the method.
        log("HostCalls: %s.%s%s registered without a function; removed", className.c_str(),
            methodName.c_str(), descriptor.c_str());
        methods_.erase(key);
        return;
    }
    methods_[key] = std::move(method);
}

bool HostCalls::hasClass(const std::string& className) const {
    auto it = methods_.lower_bound(std::make_tuple(className, std::string(), std::string()));
    return it != methods_.end() && std::get<0>(it->first) == className;
}

const HostMethod* HostCalls::findStaticMethod(const std::string& className, const std::string& methodName,
                                              const std::string& descriptor) const {
    auto it = methods_.find(std::make_tuple(className, methodName, descriptor));
    return it == methods_.end() ? nullptr : &it->second;
}

bool HostCalls::callStatic(const std::string& className, const std::string& methodName,
                           const std::string& descriptor, const std::vector<HostArg>& args) {
    return invokeStatic(className, methodName, descriptor, args).value;
}

HostCallResult HostCalls::invokeStatic(const std::string& className, const std::string& methodName,
                                       const std::string& descriptor, const std::vector<HostArg>& args) {
    const HostMethod* found = findStaticMethod(className, methodName, descriptor);
    if (!found) {
        log("HostCalls: %s %s.%s%s not found", hasClass(className) ? "method" : "class", className.c_str(),
            methodName.c_str(), descriptor.c_str());
        return {};
    }
    if (!argumentsMatch(descriptor, args)) {
        log("HostCalls: %s.%s%s refused: the %zu arguments do not match", className.c_str(),
            methodName.c_str(), descriptor.c_str(), args.size());
        return {};
    }
    // A copy: the method may register or clear methods while it runs.
    HostMethod method = *found;
    bool result = method(args);
    std::vector<ParamKind> params;
    char returnType = 'V';
    parseDescriptor(descriptor, params, returnType);
    return {true, returnType == 'Z' && result};
}

void HostCalls::clear() { methods_.clear(); }

bool HostCalls::argumentsMatch(const std::string& descriptor, const std::vector<HostArg>& args) {
    std::vector<ParamKind> params;
    char returnType = 'V';
    if (!parseDescriptor(descriptor, params, returnType)) return false;
    if (params.size() != args.size()) return false;
    for (size_t i = 0; i < params.size(); ++i) {
        bool isString = std::holds_alternative<std::string>(args[i]);
        if (params[i] == ParamKind::String && !isString) return false;
        if (params[i] == ParamKind::Int && isString) return false;
        if (params[i] == ParamKind::Other) return false;
    }
    return true;
}

}  // namespace eng
