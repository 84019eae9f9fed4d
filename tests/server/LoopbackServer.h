// LoopbackServer.h — an HTTP server of a test's own on a free loopback port, serving from a
// thread of its own while the object lives (cpp-httplib): the test adds its handlers to
// `server`. State a handler uses must outlive the object: stopping waits for the handlers.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace servertest {

class LoopbackServer {
public:
    LoopbackServer() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    /// The address of `path` on this server.
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    httplib::Server server;

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace servertest
