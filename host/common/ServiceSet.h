// ServiceSet.h — what a host's services are to its start-up: registered once under the
// bridge's host calls, and given a turn before every frame of the game.
//
// The desktop's (DesktopServices) and the web build's (WebServices) own their parts and
// one HostServices each; the start-up (GameStartup) needs only these two calls.
// Header-only: it is an interface. Depends on nothing of the engine but a name.
#pragma once

namespace eng {
class HostCalls;
}

namespace host {

/// A host's services behind the game's bridge.
class ServiceSet {
public:
    virtual ~ServiceSet() = default;
    /// Registers every service method in `calls`.
    virtual void registerWith(eng::HostCalls& calls) = 0;
    /// Delivers, on the frame thread, what the services have for the game.
    virtual void frame() = 0;
};

}  // namespace host
