// ScoreUploader.cpp — the upload thread and its HTTP requests.
#include "ScoreUploader.h"

#include <sys/stat.h>  // the credentials' file mode

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "CurlHttpClient.h"
#include "eng/KeyValueStore.h"
#include "eng/Log.h"

namespace host {

namespace {

// Seconds between passes that failed: the wait starts at the first value and is capped at the
// second.
constexpr double kFirstRetry = 1, kLastRetry = 300;

// The uploader runs on its own thread already: each exchange is made there, waiting.
HttpResponse post(const std::string& url, const std::string& body, const std::string& type,
                  const std::string& token, const std::atomic<bool>& stopping) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = body;
    request.contentType = type;
    request.timeoutSeconds = 60;
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return CurlHttpClient::perform(request, &stopping);
}

// A file that cannot be opened reads as an empty text, so callers see no error here.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char* kServerSetting = "ScoreServer";

}  // namespace

// A server given once is remembered for later runs that give none. Giving an empty one reads the
// remembered one and does not clear it.
std::string chooseScoreServer(const std::string& given) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    if (given.empty()) return store.getString(kServerSetting, "");
    store.setString(kServerSetting, given);
    return given;
}

std::string serverPlayerFile(const std::string& saveDir) {
    return (std::filesystem::path(saveDir) / "server-player").string();
}

ServerPlayer savedServerPlayer(const std::string& file, const std::string& serverUrl) {
    // Parsing with exceptions off turns a missing, empty or broken file into a value that is no
    // object, so each of them means no saved player.
    const nlohmann::json saved = nlohmann::json::parse(readAll(file), nullptr, false);
    if (!saved.is_object()) return {};
    const auto text = [&](const char* key) {
        const auto found = saved.find(key);
        return found != saved.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    std::string url = serverUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The credentials belong to one server: with another address they count as absent, and its
    // token is not used there. Both addresses are compared without trailing slashes.
    if (text("player").empty() || text("token").empty() || text("server") != url) return {};
    return {text("player"), text("token")};
}

bool saveServerPlayer(const std::string& file, const std::string& serverUrl, const ServerPlayer& player) {
    std::string url = serverUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The token opens the player's account: readable by the user only, written whole.
    const std::string part = file + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        chmod(part.c_str(), 0600);
        out << nlohmann::json({{"server", url}, {"player", player.id}, {"token", player.token}}).dump();
        // Flushed before the rename, so a full disk is noticed while the old credentials are still
        // in place.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    return !ec;
}

ScoreUploader::ScoreUploader(std::string serverUrl, const std::string& saveDir)
    : url_(std::move(serverUrl)),
      credentials_(serverPlayerFile(saveDir)),
      queue_(saveDir) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

// The flag is set before wake() takes the mutex, so the worker either sees it when it checks its
// condition or is already waiting and gets the notification.
ScoreUploader::~ScoreUploader() {
    stopping_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
}

// Recovery runs on the caller's thread before the worker exists, so the first pass already lists
// the recovered sessions in their order. Call it once: assigning over a running std::thread ends
// the program.
void ScoreUploader::start() {
    queue_.recoverUnfinished();  // the sessions of copies that crashed, before anything is sent
    thread_ = std::thread([this] { work(); });
}

void ScoreUploader::wake() {
    {
        // idle_ is cleared together with woken_, so finish() cannot take the idleness of an
        // earlier pass for the end of the one it asks for.
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
        idle_ = false;
    }
    wake_.notify_all();
}

// Asks for one more pass and gives it at most `seconds`. What is not sent by then stays in the
// queue's folder for a later run.
void ScoreUploader::finish(double seconds) {
    wake();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Offline, the exit does not wait for a server that did not answer a moment ago.
        wake_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return idle_ || backingOff_; });
    }
    stopping_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::string ScoreUploader::playerId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return playerId_;
}

// Looks for the player in memory, then in the credentials file, and only then asks the server for
// a new one. The mutex is taken just to store the result, not during the request, so playerId()
// and wake() do not wait for the network.
bool ScoreUploader::ensurePlayer() {
    if (!token_.empty()) return true;
    if (const ServerPlayer saved = savedServerPlayer(credentials_, url_); !saved.id.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        playerId_ = saved.id;
        token_ = saved.token;
        return true;
    }
    const HttpResponse reply = post(url_ + "/v1/players", "", "application/json", "", stopping_);
    const nlohmann::json made = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 201 || !made.is_object() || !made.contains("player") || !made.contains("token"))
        return false;
    // Checked first because converting another JSON type to a string throws, and an exception
    // leaving the worker thread would end the program.
    if (!made["player"].is_string() || !made["token"].is_string()) return false;
    // Saved before it is used, so no run is sent under a player the next start could not find.
    if (!saveServerPlayer(credentials_, url_, {made["player"], made["token"]})) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    playerId_ = made["player"];
    token_ = made["token"];
    eng::logWithTag("server", "player %s made on %s", playerId_.c_str(), url_.c_str());
    return true;
}

ScoreUploader::Sent ScoreUploader::send(const std::string& path) {
    const HttpResponse reply = post(url_ + "/v1/runs", readAll(path), "text/plain", token_, stopping_);
    if (reply.status == 202) {
        // The id is only logged: an answer without one (or not text) still took the run.
        const nlohmann::json j = nlohmann::json::parse(reply.body, nullptr, false);
        const auto run = j.is_object() ? j.find("run") : j.end();
        const std::string id = j.is_object() && run != j.end() && run->is_string() ? run->get<std::string>() : "?";
        eng::logWithTag("server", "run %s sent: %s", std::filesystem::path(path).filename().c_str(), id.c_str());
        return Sent::Taken;
    }
    // These answers judge the run itself, so repeating it would not help: a 400 sets it aside. 401
    // and 429 do not, and like a 503 they leave the file queued.
    if (reply.status >= 400 && reply.status < 500 && reply.status != 429 && reply.status != 401) {
        eng::logWithTag("server", "run %s refused (%d): %s", std::filesystem::path(path).filename().c_str(),
                        reply.status, reply.body.c_str());
        return Sent::Refused;
    }
    if (reply.status == 401) {
        // The server does not know this player (a new database): make the player again.
        std::lock_guard<std::mutex> lock(mutex_);
        token_.clear();
        playerId_.clear();
    }
    return Sent::Later;
}

void ScoreUploader::work() {
    double retry = kFirstRetry;
    while (!stopping_) {
        bool failed = false;
        if (!ensurePlayer()) {
            failed = true;
        } else {
            // Oldest first, stopping at the first run that must wait, so later ones do not
            // overtake it: if the second of three gets a 503, the first is gone and the other two
            // stay.
            for (const std::string& path : queue_.waiting()) {
                if (stopping_) break;
                const Sent sent = send(path);
                if (sent == Sent::Later) {
                    failed = true;
                    break;
                }
                // The file leaves the queue only after the server's answer, so a crash during the
                // request loses no run.
                sent == Sent::Taken ? queue_.sent(path) : queue_.refused(path);
            }
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (failed) {
            // Offline: try again later, later each time; a new session does not hurry it.
            backingOff_ = true;
            wake_.notify_all();
            wake_.wait_for(lock, std::chrono::duration<double>(retry), [&] { return stopping_.load(); });
            backingOff_ = false;
            // Waits of 1, 2, 4 and so on up to 256 seconds, then 300 each time, until a pass
            // succeeds.
            retry = std::min(retry * 2, kLastRetry);
            continue;
        }
        retry = kFirstRetry;
        // A wake during the pass may mean a session that was not in its list: then idle_ stays
        // false, the wait below returns at once and another pass follows.
        if (!woken_) idle_ = true;
        wake_.notify_all();
        wake_.wait(lock, [&] { return woken_ || stopping_.load(); });
        // Cleared under the lock the wait returned with, so a wake from here on counts for the
        // next round.
        woken_ = false;
    }
}

}  // namespace host
