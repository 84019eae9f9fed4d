// RunSender.cpp — the queue sent one request at a time; backoff while the server is away.
#include "RunSender.h"

#include <algorithm>  // min

#include <nlohmann/json.hpp>

#include "eng/Log.h"

namespace host {

namespace {

// The text of `key` in the object `j`, "" when it is not a text.
std::string textOf(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return "";
    const auto found = j.find(key);
    return found != j.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

RunSender::RunSender(std::string serverUrl, Queue& queue, HttpClient& http, Clock clock)
    : url_(std::move(serverUrl)), queue_(queue), http_(http), clock_(std::move(clock)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    // The player is kept with the server it was made on: another server knows it not.
    const nlohmann::json kept = nlohmann::json::parse(queue_.player(), nullptr, false);
    if (textOf(kept, "server") == url_ && !textOf(kept, "player").empty() && !textOf(kept, "token").empty()) {
        playerId_ = textOf(kept, "player");
        token_ = textOf(kept, "token");
    }
}

RunSender::~RunSender() {
    if (request_) http_.cancel(request_);
}

void RunSender::wake() { woken_ = true; }

double RunSender::retryIn() const { return backingOff_ ? std::max(0.0, nextTry_ - clock_()) : 0; }

void RunSender::frame() {
    if (request_) return;
    if (backingOff_) {
        if (clock_() < nextTry_) return;
        backingOff_ = false;
        woken_ = true;
    }
    if (!woken_) return;
    if (token_.empty()) return makePlayer();
    const std::vector<std::string> waiting = queue_.waiting();
    if (waiting.empty()) {
        woken_ = false;  // nothing more until a session joins
        return;
    }
    sendRun(waiting.front());
}

void RunSender::makePlayer() {
    HttpRequest request;
    request.method = "POST";
    request.url = url_ + "/v1/players";
    request.contentType = "application/json";
    request_ = http_.send(request, [this](const HttpResponse& answer) {
        request_ = 0;
        const nlohmann::json made = nlohmann::json::parse(answer.body, nullptr, false);
        if (answer.status != 201 || textOf(made, "player").empty() || textOf(made, "token").empty())
            return failed();
        playerId_ = textOf(made, "player");
        token_ = textOf(made, "token");
        queue_.keepPlayer(nlohmann::json({{"server", url_}, {"player", playerId_}, {"token", token_}}).dump());
        eng::logWithTag("server", "player %s made on %s", playerId_.c_str(), url_.c_str());
        succeeded();
    });
}

void RunSender::sendRun(const std::string& id) {
    HttpRequest request;
    request.method = "POST";
    request.url = url_ + "/v1/runs";
    request.contentType = "text/plain";
    request.timeoutSeconds = 60;
    request.headers.emplace_back("Authorization", "Bearer " + token_);
    if (!queue_.read(id, request.body)) {
        eng::logWithTag("server", "run %s cannot be read: kept aside", id.c_str());
        queue_.refused(id);
        return;
    }
    request_ = http_.send(request, [this, id](const HttpResponse& answer) {
        request_ = 0;
        if (answer.status == 202) {
            const std::string run = textOf(nlohmann::json::parse(answer.body, nullptr, false), "run");
            eng::logWithTag("server", "run %s sent: %s", id.c_str(), run.c_str());
            taken_.push_back(run);
            queue_.sent(id);
            return succeeded();
        }
        if (answer.status == 401) {
            // The server does not know this player (a new database): make the player again.
            token_.clear();
            playerId_.clear();
            return succeeded();
        }
        if (answer.status >= 400 && answer.status < 500 && answer.status != 429) {
            eng::logWithTag("server", "run %s refused (%d): %s", id.c_str(), answer.status, answer.body.c_str());
            queue_.refused(id);
            return succeeded();
        }
        eng::logWithTag("server", "run %s not sent (%d%s%s): trying again later", id.c_str(), answer.status,
                        answer.error.empty() ? "" : ", ", answer.error.c_str());
        failed();
    });
}

void RunSender::failed() {
    // Offline: try again later, later each time; a new session does not hurry it.
    backingOff_ = true;
    nextTry_ = clock_() + retry_;
    retry_ = std::min(retry_ * 2, kLastRetry);
}

void RunSender::succeeded() {
    retry_ = kFirstRetry;
    woken_ = true;  // the next run, if any
}

}  // namespace host
