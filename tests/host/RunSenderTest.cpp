// The sender of the score server's queue over the HTTP seam, against a scripted client: the
// player made once and kept for its server, runs sent one at a time in the order played, a
// 202 taking a run out, a refusal keeping it aside, a server away (or 5xx, 429) retried
// later and later, a 401 making the player again, and never a request while one is on its way.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "HttpClient.h"
#include "RunSender.h"

namespace {

using host::HttpRequest;
using host::HttpResponse;

// Answers each request, in poll(), with the next scripted answer.
class ScriptedHttp : public host::HttpClient {
public:
    // Used front first, one per request. Once it runs dry, a request gets an answer carrying only
    // an error text, so a test that scripts too few answers sees a failure rather than a hang.
    std::deque<HttpResponse> answers;
    std::vector<HttpRequest> sent;

protected:
    void start(RequestId id, HttpRequest request) override {
        // Recorded before the answer is chosen, so the count of tries also includes requests that
        // had no answer scripted.
        sent.push_back(request);
        HttpResponse answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        } else {
            answer.error = "no answer scripted";
        }
        arrived(id, answer);
    }
};

// The sender's queue held in memory. An id leaves ids only through take(), which files it under
// sentIds or refusedIds, so a test can tell where a run ended up by which list holds it.
class MemoryQueue : public host::RunSender::Queue {
public:
    std::vector<std::string> ids;  // waiting, oldest first
    std::map<std::string, std::string> texts;
    std::vector<std::string> sentIds, refusedIds;
    // The player's text as the sender last handed it over; a test fills it beforehand to play a
    // player kept from an earlier start.
    std::string kept;

    std::vector<std::string> waiting() override { return ids; }
    bool read(const std::string& id, std::string& text) override {
        auto found = texts.find(id);
        if (found == texts.end()) return false;
        text = found->second;
        return true;
    }
    void sent(const std::string& id) override { take(id, sentIds); }
    void refused(const std::string& id) override { take(id, refusedIds); }
    std::string player() override { return kept; }
    void keepPlayer(const std::string& text) override { kept = text; }

    void add(const std::string& id) {
        ids.push_back(id);
        texts[id] = "replay of " + id;
    }

private:
    // Removes every equal id from the waiting list but leaves its text in texts, so read() would
    // still find a run already taken.
    void take(const std::string& id, std::vector<std::string>& into) {
        into.push_back(id);
        std::erase(ids, id);
    }
};

// Status 0 means that no HTTP answer came at all, and only then is the error text set; a 500 is an
// answer with a status and no error.
HttpResponse answer(int status, const std::string& body = "") {
    HttpResponse r;
    r.status = status;
    r.body = body;
    if (status == 0) r.error = "connection refused";
    return r;
}

// The body of a 201 to the player request. Its p1 and t1 are what the tests later look for in
// playerId(), the Authorization header and the kept text.
const char* kMade = R"({"player": "p1", "token": "t1"})";

class Sender : public ::testing::Test {
protected:
    ScriptedHttp http;
    MemoryQueue queue;
    double now = 1000;
    // A frame of the page: the answers handed over, then the sender's turn.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            http.poll();
            sender().frame();
        }
    }
    // Built at the first call, so a test can fill the queue and the kept player before the sender
    // exists. The address ends in a slash here, while the expected routes and the kept server have
    // none doubled or trailing. The clock reads now through the fixture, so changing now moves the
    // sender's time.
    host::RunSender& sender() {
        if (!sender_) sender_ = std::make_unique<host::RunSender>("http://scores.test/", queue, http, [this] { return now; });
        return *sender_;
    }
    std::vector<std::string> routes() const {
        std::vector<std::string> r;
        for (const HttpRequest& q : http.sent) r.push_back(q.method + " " + q.url);
        return r;
    }

private:
    // Declared after http, queue and now, and so destroyed before them: the sender works on those
    // same objects, not on copies.
    std::unique_ptr<host::RunSender> sender_;
};

TEST_F(Sender, MakesThePlayerOnceAndSendsTheRunsInTheOrderPlayed) {
    queue.add("001");
    queue.add("002");
    http.answers = {answer(201, kMade), answer(202, R"({"run": "r1", "status": "pending"})"),
                    answer(202, R"({"run": "r2", "status": "pending"})")};
    frames(10);
    EXPECT_EQ(routes(), (std::vector<std::string>{"POST http://scores.test/v1/players", "POST http://scores.test/v1/runs",
                                                  "POST http://scores.test/v1/runs"}));
    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(http.sent[1].body, "replay of 001");
    EXPECT_EQ(http.sent[2].body, "replay of 002");
    EXPECT_EQ(http.sent[1].contentType, "text/plain");
    EXPECT_EQ(http.sent[1].headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer t1"}}));
    EXPECT_EQ(queue.sentIds, (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(sender().runsTaken(), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(sender().playerId(), "p1");
    // Compared as exact text, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ(queue.kept, R"({"player":"p1","server":"http://scores.test","token":"t1"})");

    // Nothing more is asked until a session joins the queue.
    frames(10);
    EXPECT_EQ(http.sent.size(), 3u);
    queue.add("003");
    sender().wake();
    http.answers = {answer(202, R"({"run": "r3"})")};
    frames(3);
    EXPECT_EQ(routes().back(), "POST http://scores.test/v1/runs");
    EXPECT_EQ(queue.sentIds.back(), "003");
}

// A kept player is reused only if its server matches and both player and token are there as
// strings; otherwise a new one is made first. In the reused case the 201 scripted for the player
// answers the run instead, so the checks look only at the first address and at the id, which stays
// "old".
TEST_F(Sender, AKeptPlayerIsUsedOnlyForItsOwnServer) {
    const struct {
        const char* kept;
        bool reused;
    } cases[] = {
        {R"({"server": "http://scores.test", "player": "old", "token": "tk"})", true},
        {R"({"server": "http://other.test", "player": "old", "token": "tk"})", false},
        {R"({"server": "http://scores.test", "player": "old"})", false},
        {R"({"server": "http://scores.test", "player": 7, "token": "tk"})", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        ScriptedHttp client;
        MemoryQueue q;
        q.kept = c.kept;
        q.add("001");
        client.answers = {answer(201, kMade), answer(202, "{}")};
        host::RunSender sender("http://scores.test", q, client, [] { return 0.0; });
        for (int i = 0; i < 5; ++i) {
            client.poll();
            sender.frame();
        }
        ASSERT_FALSE(client.sent.empty());
        EXPECT_EQ(client.sent[0].url, c.reused ? "http://scores.test/v1/runs" : "http://scores.test/v1/players");
        EXPECT_EQ(sender.playerId(), c.reused ? "old" : "p1");
    }
}

// With a matching player already kept, the first request is the run itself. The clock stands at 0,
// so a wait never runs out and the three frames can't hold a second try.
TEST_F(Sender, WhatTheServerSaysDecidesWhereARunGoes) {
    const struct {
        int status;
        const char* outcome;  // "sent", "refused", "waits"
    } cases[] = {
        {202, "sent"}, {400, "refused"}, {413, "refused"}, {422, "refused"},
        {429, "waits"}, {500, "waits"}, {503, "waits"}, {0, "waits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ScriptedHttp client;
        MemoryQueue q;
        q.kept = R"({"server": "http://scores.test", "player": "p", "token": "t"})";
        q.add("001");
        client.answers = {answer(c.status, "{}")};
        host::RunSender sender("http://scores.test", q, client, [] { return 0.0; });
        for (int i = 0; i < 3; ++i) {
            client.poll();
            sender.frame();
        }
        // Found in neither list, the run is still in the queue.
        const std::string outcome = !q.sentIds.empty() ? "sent" : !q.refusedIds.empty() ? "refused" : "waits";
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(sender.backingOff(), std::string(c.outcome) == "waits");
        EXPECT_EQ(client.sent.size(), 1u) << "one try, then it waits";
    }
}

// The wait doubles from 1 second after each failure in a row: the ninth gives 256, and the tenth,
// which would be 512, is held at 300.
TEST_F(Sender, AServerAwayIsTriedAgainLaterEachTimeAndTheRunKept) {
    queue.kept = R"({"server": "http://scores.test", "player": "p", "token": "t"})";
    queue.add("001");
    std::vector<double> waits;
    for (int attempt = 0; attempt < 11; ++attempt) {
        http.answers = {answer(0)};
        const size_t before = http.sent.size();
        // Frames pass until the next try goes out.
        for (int i = 0; i < 100000 && http.sent.size() == before; ++i) {
            now += 0.25;
            frames(1);
        }
        ASSERT_EQ(http.sent.size(), before + 1);
        // The clock stands still in this frame, so retryIn() is still the whole wait and can be
        // compared exactly.
        frames(1);  // its answer: not reached
        waits.push_back(sender().retryIn());
    }
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));
    EXPECT_EQ(queue.ids, std::vector<std::string>{"001"}) << "kept all along";
    // A session joining meanwhile does not hurry it.
    queue.add("002");
    sender().wake();
    const size_t before = http.sent.size();
    frames(5);
    EXPECT_EQ(http.sent.size(), before);
    // Back: both go, oldest first, and the next failure waits one second again.
    http.answers = {answer(202, "{}"), answer(202, "{}"), answer(0)};
    // Moves the clock by the full capped wait, which makes the retry due at once.
    now += 300;
    frames(6);
    EXPECT_EQ(queue.sentIds, (std::vector<std::string>{"001", "002"}));
    queue.add("003");
    sender().wake();
    frames(2);
    // The two runs taken in between reset the doubling; without that this would be 300 again.
    EXPECT_EQ(sender().retryIn(), 1);
}

// A 401 speaks of the player, not of the run: 001 stays in the queue, a new player is made, and
// the same run is sent again under it, ending up in sentIds once.
TEST_F(Sender, AServerThatForgotThePlayerGetsItMadeAgain) {
    queue.kept = R"({"server": "http://scores.test", "player": "gone", "token": "t"})";
    queue.add("001");
    http.answers = {answer(401, R"({"error": "unknown token"})"), answer(201, kMade), answer(202, "{}")};
    frames(8);
    EXPECT_EQ(routes(), (std::vector<std::string>{"POST http://scores.test/v1/runs", "POST http://scores.test/v1/players",
                                                  "POST http://scores.test/v1/runs"}));
    EXPECT_EQ(queue.sentIds, std::vector<std::string>{"001"});
    EXPECT_EQ(sender().playerId(), "p1");
}

TEST_F(Sender, NeverTwoRequestsAtOnce) {
    // An answer that takes frames to come: nothing else goes meanwhile.
    class SlowHttp : public host::HttpClient {
    public:
        int started = 0;
        RequestId last = 0;
        // Keeping just the last id is enough, as one request at most is open in this test.
        void answer(HttpResponse r) { arrived(last, std::move(r)); }

    protected:
        void start(RequestId id, HttpRequest) override {
            ++started;
            last = id;
        }
    } slow;
    queue.add("001");
    queue.add("002");
    host::RunSender sender("http://scores.test", queue, slow, [this] { return now; });
    for (int i = 0; i < 20; ++i) {
        slow.poll();
        sender.frame();
    }
    EXPECT_EQ(slow.started, 1);
    EXPECT_TRUE(sender.busy());
    slow.answer(answer(201, kMade));
    for (int i = 0; i < 20; ++i) {
        slow.poll();
        sender.frame();
    }
    // The player's answer lets the first run go. That run is never answered, so 002 stays behind
    // it; a third request would mean two were open together.
    EXPECT_EQ(slow.started, 2);
}

}  // namespace
