// ApiServer.cpp — the routes.
#include "ApiServer.h"

#include <nlohmann/json.hpp>

#include "Clock.h"
#include "Periods.h"
#include "RequestBodies.h"
#include "Secrets.h"

namespace server {

namespace {

using nlohmann::json;

constexpr const char* kJson = "application/json";
// The parentheses make the id available to handlers as matches[1]. A path whose id has another
// length, or capital letters, matches no route and ends as a 404.
constexpr const char* kIdPattern = "([0-9a-f]{16})";

// dump() throws on a string that is not valid UTF-8; from a handler, that ends in the exception
// handler's 500.
void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), kJson);
}

// Returns void so that handlers, void themselves, can write `return fail(...)` to answer and stop
// in one statement.
void fail(httplib::Response& res, int status, const std::string& why) {
    reply(res, status, {{"error", why}});
}

const char* defaultError(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "no such resource";
        case 405:
            return "method not allowed";
        case 413:
            return "the body is too large";
        case 414:
            return "the address is too long";
        case 429:
            return "too many requests";
        default:
            return status >= 500 ? "the server failed" : "the request failed";
    }
}

}  // namespace

// The two limiters are built from limits_, not from the parameter, which has been moved from by
// then. Members are initialised in the order of their declaration, so limits_ must stay declared
// ahead of perAddress_ and perPlayer_.
ApiServer::ApiServer(Storage& storage, Metrics& metrics, ApiLimits limits, std::function<void()> runAdded)
    : storage_(storage),
      metrics_(metrics),
      limits_(std::move(limits)),
      runAdded_(std::move(runAdded)),
      perAddress_(limits_.requestsPerMinute),
      perPlayer_(limits_.runsPerMinute) {
    // The ceiling for a body on any route; the smaller maxSmallBody is applied per request, in the
    // pre-routing handler and again in the handlers that read small bodies.
    http_.set_payload_max_length(limits_.maxReplayBytes);
    http_.set_read_timeout(10, 0);
    http_.set_write_timeout(10, 0);
    routes();
}

// Returns the port in use, or -1 on failure. Port 0 lets the system pick a free one, so the caller
// learns the real number from here. It must succeed before listen(), which serves on the socket
// bound here.
int ApiServer::bind(const std::string& host, int port) {
    if (port == 0) return http_.bind_to_any_port(host);
    return http_.bind_to_port(host, port) ? port : -1;
}

// Blocks while the server runs, so stop() has to come from another thread or from a handler.
bool ApiServer::listen() { return http_.listen_after_bind(); }
void ApiServer::stop() { http_.stop(); }

// Gives the id of the player whose token the request carries. When it gives nothing, the 401 is
// already written and the caller must just return. Storage is asked by the token's hash, so it
// never sees the token itself.
std::optional<std::string> ApiServer::authorise(const httplib::Request& req, httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    std::optional<std::string> player;
    // The prefix must stand at the very start: "Bearer abc" looks up the hash of "abc". A missing
    // header reads as an empty string and fails here too.
    if (header.rfind(prefix, 0) == 0)
        player = storage_.playerByToken(tokenHash(header.substr(prefix.size())));
    if (!player) {
        res.set_header("WWW-Authenticate", "Bearer");
        fail(res, 401, "a player's token is needed (Authorization: Bearer <token>)");
    }
    return player;
}

void ApiServer::routes() {
    // Runs before any route, and its order matters. The cross-origin headers come first so that
    // the 429 and 413 below carry them too; without them a browser page could not read those
    // errors. An allowed preflight is answered before the limiter, so it does not use up the
    // address's requests.
    http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!limits_.corsOrigin.empty()) {
            const std::string origin = req.get_header_value("Origin");
            if (limits_.corsOrigin == "*" || origin == limits_.corsOrigin) {
                res.set_header("Access-Control-Allow-Origin", limits_.corsOrigin == "*" ? "*" : origin);
                // The reply can differ with the asking origin, so caches must not give one
                // origin's copy to another.
                res.set_header("Vary", "Origin");
                if (req.method == "OPTIONS") {
                    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
                    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
                    res.set_header("Access-Control-Max-Age", "600");
                    res.status = 204;
                    return httplib::Server::HandlerResponse::Handled;
                }
            }
        }
        if (!perAddress_.allow(req.remote_addr, nowMs())) {
            res.set_header("Retry-After", std::to_string(perAddress_.retryAfterSeconds()));
            fail(res, 429, "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The body is not read yet: its announced length is refused before it comes (a
        // chunked one is cut by the payload limit and checked by its handler).
        const bool replayUpload = req.method == "POST" && req.path == "/v1/runs";
        // A missing Content-Length reads as 0 and passes, which is why the handlers measure the
        // received body again. Replay uploads skip this check and are held to maxReplayBytes.
        if (!replayUpload && req.get_header_value<uint64_t>("Content-Length") > limits_.maxSmallBody) {
            fail(res, 413, "the body is too large");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Called for error statuses, including those the library sets itself. A body already written
    // by fail() is kept; an unknown path, for example, has none and gets {"error": "no such
    // resource"}.
    http_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) fail(res, res.status, defaultError(res.status));
    });
    // The exception's own text is not passed on to the client.
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        fail(res, 500, "the server failed");
    });
    http_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        metrics_.countRequest(Metrics::routeOf(req.method, req.path), res.status);
    });

    // The token leaves the server in this reply alone, as storage gets just its hash: a client
    // that loses it cannot ask for it again.
    http_.Post("/v1/players", [this](const httplib::Request&, httplib::Response& res) {
        const std::string id = newId(), token = newToken();
        if (!storage_.addPlayer(id, tokenHash(token), nowMs()))
            return fail(res, 500, "the player could not be stored");
        reply(res, 201, {{"player", id}, {"token", token}});
    });

    http_.Put(std::string("/v1/players/") + kIdPattern + "/name",
              [this](const httplib::Request& req, httplib::Response& res) {
                  const std::optional<std::string> player = authorise(req, res);
                  if (!player) return;
                  // A valid token is not enough: the id in the address must be the token's own
                  // player.
                  if (*player != std::string(req.matches[1])) return fail(res, 403, "that is another player");
                  if (req.body.size() > limits_.maxSmallBody) return fail(res, 413, "the body is too large");
                  std::string why;
                  const std::optional<std::string> name = readNameBody(req.body, why);
                  if (!name) return fail(res, 400, why);
                  if (!storage_.setName(*player, *name))
                      return fail(res, 500, "the name could not be stored");
                  reply(res, 200, {{"player", *player}, {"name", *name}});
              });

    http_.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) {
        const std::optional<std::string> player = authorise(req, res);
        if (!player) return;
        // Counted per player, so the token has to be resolved first. An upload over the limit is
        // turned away before anything is stored.
        if (!perPlayer_.allow(*player, nowMs())) {
            res.set_header("Retry-After", std::to_string(perPlayer_.retryAfterSeconds()));
            return fail(res, 429, "too many runs from this player");
        }
        if (req.body.empty()) return fail(res, 400, "the body is the replay file");
        const std::string id = newId();
        if (!storage_.addRun(id, *player, req.body, nowMs()))
            return fail(res, 500, "the run could not be stored");
        // Called after the run is stored, so whoever is told can already find it. The callback may
        // be empty.
        if (runAdded_) runAdded_();
        // 202, not 201: the run is accepted but still unchecked here, and its status is read later
        // under /v1/runs/ with this id.
        reply(res, 202, {{"run", id}, {"status", "pending"}});
    });

    http_.Get(
        std::string("/v1/runs/") + kIdPattern, [this](const httplib::Request& req, httplib::Response& res) {
            const std::optional<RunInfo> run = storage_.run(req.matches[1]);
            if (!run) return fail(res, 404, "no such run");
            // Made an array explicitly so that a run without battles gives [] and not null. No
            // token is asked for on this route.
            json battles = json::array();
            for (const BattleResult& b : run->battles)
                battles.push_back({{"score", b.score}, {"seconds", b.seconds}});
            json body = {
                {"run", run->id}, {"player", run->player}, {"status", run->status}, {"battles", battles}};
            if (!run->reason.empty()) body["reason"] = run->reason;
            reply(res, 200, body);
        });

    http_.Get(std::string("/v1/runs/") + kIdPattern + "/replay",
              [this](const httplib::Request& req, httplib::Response& res) {
                  const std::optional<RunInfo> run = storage_.run(req.matches[1]);
                  // An unknown run and one not verified get the same answer, so a replay is handed
                  // out after verification and not before.
                  if (!run || run->status != "verified") return fail(res, 404, "no verified run of that id");
                  const std::optional<std::string> text = storage_.replay(run->id);
                  // The run and its text are two separate reads, so the second may find nothing
                  // although the first did.
                  if (!text) return fail(res, 404, "no verified run of that id");
                  res.set_content(*text, "text/plain; charset=utf-8");
              });

    http_.Get("/v1/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
        std::string why;
        // Parameters absent from the address arrive as empty strings, and readBoardQuery decides
        // on them; whatever it rejects becomes a 400 with its reason.
        const std::optional<BoardQuery> q = readBoardQuery(
            req.get_param_value("period"), req.get_param_value("limit"), req.get_param_value("around"), why);
        if (!q) return fail(res, 400, why);
        json entries = json::array();
        // The period's start is worked out from the present time at each request, so the board
        // moves on to a new period without any reset.
        for (const BoardEntry& e :
             storage_.leaderboard(q->period, periodStart(q->period, nowMs()), q->limit, q->around))
            entries.push_back({{"rank", e.rank},
                               {"player", e.player},
                               {"name", e.name},
                               {"score", e.score},
                               {"at", isoTime(e.atMs)},
                               {"run", e.run}});
        reply(res, 200, {{"entries", entries}});
    });

    http_.Post("/v1/analytics", [this](const httplib::Request& req, httplib::Response& res) {
        const std::optional<std::string> player = authorise(req, res);
        if (!player) return;
        if (req.body.size() > limits_.maxSmallBody) return fail(res, 413, "the body is too large");
        std::string why;
        const std::optional<std::vector<std::string>> records = readAnalyticsBody(req.body, why);
        if (!records) return fail(res, 400, why);
        // The whole batch is stored in one call under one arrival time, and the reply tells how
        // many records it held.
        if (!storage_.addAnalytics(*player, *records, nowMs()))
            return fail(res, 500, "the records could not be stored");
        reply(res, 202, {{"accepted", records->size()}});
    });

    // Needs no token, but passes through the pre-routing handler like other requests, so frequent
    // polling counts against the caller's address.
    http_.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        reply(res, 200, {{"status", "ok"}, {"pending", storage_.pendingRuns()}});
    });

    http_.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        // The pending count is read from storage at each request, while the request counts come
        // from the logger above.
        res.set_content(metrics_.text(storage_.pendingRuns()), "text/plain; version=0.0.4");
    });
}

}  // namespace server
