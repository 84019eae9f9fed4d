// HostCalls.h — calling static methods of the host application by name.
//
// The host registers its services as static methods of named classes, each with a type
// descriptor in the platform's native-method notation ("(Ljava/lang/String;I)V": a string
// and an int, returning nothing; "()Z": returning a boolean). The game finds a method by
// class, name and descriptor and calls it with strings (UTF-8) and 32-bit integers.
// A missing class or method is reported as not found and nothing is called.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace eng {

/// One argument of a host call.
using HostArg = std::variant<std::string, int32_t>;

/// A host method: takes the arguments, returns the boolean result ("V" methods return false).
using HostMethod = std::function<bool(const std::vector<HostArg>& args)>;

/// What a host call did. callStatic() alone cannot tell a "V" method that ran from one that
/// was missing (both answer false); callers that must know ask for this.
struct HostCallResult {
    bool called = false;  ///< a method was found, its arguments matched, and it ran
    bool value = false;   ///< the method's boolean for a "Z" descriptor; false otherwise
};

/// The registry of host methods.
class HostCalls {
public:
    /// The process-wide registry.
    static HostCalls& instance();

    /// Registers (or replaces) a static method.
    void registerMethod(const std::string& className, const std::string& methodName,
                        const std::string& descriptor, HostMethod method);
    /// True when a class of that name has any method registered.
    bool hasClass(const std::string& className) const;
    /// The method, or null when the class or the method is missing.
    const HostMethod* findStaticMethod(const std::string& className, const std::string& methodName,
                                       const std::string& descriptor) const;
    /// Finds and calls; returns false (and calls nothing) when not found, or when the
    /// arguments do not match the descriptor (logged).
    bool callStatic(const std::string& className, const std::string& methodName,
                    const std::string& descriptor, const std::vector<HostArg>& args = {});
    /// The same call, answering whether the method ran as well as its boolean.
    HostCallResult invokeStatic(const std::string& className, const std::string& methodName,
                                const std::string& descriptor, const std::vector<HostArg>& args = {});
    /// Removes every registration (tests).
    void clear();

    /// Whether `args` match the descriptor's parameter list ("Ljava/lang/String;" and "I").
    static bool argumentsMatch(const std::string& descriptor, const std::vector<HostArg>& args);

private:
    std::map<std::tuple<std::string, std::string, std::string>, HostMethod> methods_;
};

}  // namespace eng
