// vlAbstractFactory.h — a registry from type name to creator.
//
// Description files name the widget (or game-object) types they want as text; this is the
// table that turns such a name into the function that makes one. Creators are kept in a
// sorted map. Registering a name twice keeps the first creator, so the order in which
// registrations run never changes which class a name means.
// Depends on eng/Log.h only.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "eng/Log.h"

/// Name → creator registry; `Creator` is anything default-constructible to "none" and
/// testable as a boolean (a function pointer or a std::function).
template <class Creator>
class vlAbstractFactory {
public:
    virtual ~vlAbstractFactory() = default;

    /// Stores `creator` under `name` unless the name is taken (the first one stays). Always true.
    bool RegisterStrCallBacks(const std::string& name, Creator creator) {
        callbacks.emplace(name, std::move(creator));
        return true;
    }

    /// The creator registered under `name`; none (logged) when the name is unknown.
    Creator GetStrCallBacks(const std::string& name) const {
        auto it = callbacks.find(name);
        if (it == callbacks.end()) {
            eng::log("Error GetStrCallBacks can't find type: %s", name.c_str());
            return Creator();
        }
        return it->second;
    }

    /// True when `name` is registered (no message).
    bool isRegistered(const std::string& name) const { return callbacks.count(name) != 0; }

protected:
    std::map<std::string, Creator> callbacks;
};
