// The hosts' HTTP client: a request goes out without the frame waiting for it, its answer
// comes back in the next poll() on the game's thread and never earlier, a cancelled request
// is never answered; over libcurl against a real HTTP server on loopback: the method,
// headers and body arrive as sent, an error status is a reached server with its body, and a
// server that cannot be reached (nothing listening, too slow, no web address) is status 0
// with the reason.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cstdio>
#include <fstream>

#include "CurlHttpClient.h"
#include "EngineTest.h"     // TempDir
#include "LoopbackServer.h"
#include "ScoreUploader.h"  // the saved player

namespace {

using host::CurlHttpClient;
using host::HttpClient;
using host::HttpRequest;
using host::HttpResponse;

// A client whose answers the test gives, from a thread of its own.
class HandClient : public HttpClient {
public:
    void answer(RequestId id, int status, const std::string& body) {
        std::thread([&, id, status, body] { arrived(id, {status, body, ""}); }).join();
    }
    std::vector<RequestId> started;

protected:
    void start(RequestId id, HttpRequest) override { started.push_back(id); }
};

TEST(HttpClient, AnswersComeInPollInTheOrderTheyArriveAndACancelledOneNever) {
    HandClient client;
    std::vector<std::string> heard;
    auto note = [&](const char* name) {
        return [&heard, name](const HttpResponse& r) { heard.push_back(name + (":" + std::to_string(r.status))); };
    };
    const auto a = client.send({}, note("a"));
    const auto b = client.send({}, note("b"));
    const auto c = client.send({}, note("c"));
    EXPECT_EQ(client.started, (std::vector<HttpClient::RequestId>{a, b, c}));
    EXPECT_NE(a, 0u);
    EXPECT_EQ(client.pending(), 3u);

    client.answer(c, 200, "");
    client.answer(a, 500, "");
    EXPECT_TRUE(heard.empty()) << "answers wait for the game's thread";
    client.cancel(b);
    client.answer(b, 200, "");
    client.poll();
    EXPECT_EQ(heard, (std::vector<std::string>{"c:200", "a:500"}));
    EXPECT_EQ(client.pending(), 0u);
    client.poll();
    EXPECT_EQ(heard.size(), 2u) << "each answer once";
    client.cancel(12345);  // unknown: ignored
}

TEST(HttpClient, ACallbackMaySendAgain) {
    HandClient client;
    int answers = 0;
    client.send({}, [&](const HttpResponse&) {
        ++answers;
        client.send({}, [&](const HttpResponse&) { ++answers; });
    });
    client.answer(client.started.back(), 200, "");
    client.poll();
    ASSERT_EQ(client.started.size(), 2u);
    EXPECT_EQ(client.pending(), 1u);
    client.answer(client.started.back(), 200, "");
    client.poll();
    EXPECT_EQ(answers, 2);
}

using servertest::LoopbackServer;

// Polls `client` (as frames would) until nothing is pending, at most about ten seconds.
void pollUntilAnswered(HttpClient& client) {
    for (int i = 0; i < 1000 && client.pending() > 0; ++i) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

HttpResponse exchange(CurlHttpClient& client, HttpRequest request) {
    HttpResponse got;
    got.error = "<no answer>";
    client.send(std::move(request), [&](const HttpResponse& r) { got = r; });
    pollUntilAnswered(client);
    return got;
}

TEST(CurlHttpClient, TheRequestArrivesAsSentAndTheAnswerAsGiven) {
    LoopbackServer loopback;
    loopback.server.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                            req.get_header_value("Authorization") + "|" + req.body,
                        "text/plain");
    });
    loopback.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    loopback.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"error\": \"down\"}", "application/json");
    });
    CurlHttpClient client;

    HttpRequest put;
    put.method = "PUT";
    put.url = loopback.url("/echo");
    put.contentType = "application/json";
    put.headers = {{"Authorization", "Bearer abc"}};
    put.body = "{\"name\": \"x\"}";
    HttpResponse answer = exchange(client, put);
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, "PUT|application/json|Bearer abc|{\"name\": \"x\"}");
    EXPECT_EQ(answer.error, "");

    HttpRequest post;
    post.method = "POST";
    post.url = loopback.url("/echo");
    post.body = std::string(100000, 'r');
    answer = exchange(client, post);
    EXPECT_EQ(answer.status, 200);
    // The body whole, and no type made up for it.
    EXPECT_TRUE(answer.body == "POST||" + post.body) << answer.body.size() << " bytes: " << answer.body.substr(0, 40);

    HttpRequest broken;
    broken.url = loopback.url("/broken");
    answer = exchange(client, broken);
    EXPECT_EQ(answer.status, 500);
    EXPECT_TRUE(answer.reached());
    EXPECT_EQ(answer.body, "{\"error\": \"down\"}");
    EXPECT_EQ(answer.error, "");
}

TEST(CurlHttpClient, SendingNeverWaitsForTheServer) {
    // Before the server: its handler may still run while the server stops.
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    LoopbackServer loopback;
    loopback.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return go; });
        res.set_content("late", "text/plain");
    });
    CurlHttpClient client;
    HttpRequest slow;
    slow.url = loopback.url("/slow");
    std::string body;
    // The server answers only once the test lets it: had send() or poll() waited, this
    // thread would never get here.
    client.send(slow, [&](const HttpResponse& r) { body = r.body; });
    client.poll();
    EXPECT_EQ(client.pending(), 1u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        go = true;
    }
    released.notify_all();
    pollUntilAnswered(client);
    EXPECT_EQ(body, "late");
}

TEST(CurlHttpClient, AServerThatCannotBeReachedIsStatusZeroWithTheReason) {
    int closedPort = 0;
    {
        LoopbackServer gone;
        closedPort = gone.port();
    }
    LoopbackServer slow;
    slow.server.Get("/never", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        res.set_content("too late", "text/plain");
    });
    struct Case {
        const char* what;
        std::string url;
        double timeout;
    } cases[] = {
        {"nothing listening", "http://127.0.0.1:" + std::to_string(closedPort) + "/", 5},
        {"too slow", slow.url("/never"), 0.3},
        {"not a web address", "file:///etc/passwd", 5},
        {"no address", "", 5},
    };
    CurlHttpClient client;
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.timeoutSeconds = c.timeout;
        const HttpResponse answer = exchange(client, request);
        EXPECT_EQ(answer.status, 0) << c.what;
        EXPECT_FALSE(answer.reached()) << c.what;
        EXPECT_EQ(answer.body, "") << c.what;
        EXPECT_FALSE(answer.error.empty()) << c.what;
        EXPECT_NE(answer.error, "<no answer>") << c.what;
    }
}

TEST(CurlHttpClient, ARequestInFlightWhenTheClientGoesIsCutShort) {
    std::atomic<bool> released{false}, served{false};  // before the server, which waits for its handler
    LoopbackServer loopback;
    loopback.server.Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        // Answers once the test lets it, or after five seconds.
        for (int i = 0; i < 500 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        served = true;
        res.set_content("", "text/plain");
    });
    {
        CurlHttpClient client;
        HttpRequest hang;
        hang.url = loopback.url("/hang");
        hang.timeoutSeconds = 60;
        client.send(hang, [](const HttpResponse&) { ADD_FAILURE() << "answered after the client went"; });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The client went without waiting for the answer, which the server has not given yet.
    EXPECT_FALSE(served);
    released = true;
}

TEST(ServerPlayer, TheSavedPlayerIsReadForItsOwnServerOnly) {
    sltest::TempDir dir("sl-server-player");
    const std::string file = host::serverPlayerFile(dir.path());
    struct Case {
        const char* what;
        std::string text, url, id;
    } cases[] = {
        {"its server", R"({"server": "http://s:1", "player": "p1", "token": "t1"})", "http://s:1", "p1"},
        {"its server, a slash after", R"({"server": "http://s:1", "player": "p1", "token": "t1"})",
         "http://s:1/", "p1"},
        {"another server", R"({"server": "http://s:1", "player": "p1", "token": "t1"})", "http://s:2", ""},
        {"no token", R"({"server": "http://s:1", "player": "p1"})", "http://s:1", ""},
        {"not text", R"({"server": "http://s:1", "player": 5, "token": "t1"})", "http://s:1", ""},
        {"damaged", R"({"server": "http://s:1", "pla)", "http://s:1", ""},
        {"no file", "", "http://s:1", ""},
    };
    for (const Case& c : cases) {
        std::remove(file.c_str());
        if (!c.text.empty()) std::ofstream(file) << c.text;
        const host::ServerPlayer player = host::savedServerPlayer(file, c.url);
        EXPECT_EQ(player.id, c.id) << c.what;
        EXPECT_EQ(player.token, c.id.empty() ? "" : "t1") << c.what;
    }
}

}  // namespace
