// ScoreUploader.cpp — the upload thread and its HTTP requests.
#include "ScoreUploader.h"

#include <curl/curl.h>
#include <sys/stat.h>  // the credentials' file mode

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "eng/KeyValueStore.h"
#include "eng/Log.h"

namespace host {

namespace {

constexpr double kFirstRetry = 1, kLastRetry = 300;

struct Reply {
    long status = 0;  // 0: the server was not reached
    std::string body;
};

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Stops a request in flight when the uploader is stopped.
int abortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

Reply post(const std::string& url, const std::string& body, const std::string& type, const std::string& token,
           std::atomic<bool>& stopping) {
    Reply reply;
    CURL* curl = curl_easy_init();
    if (!curl) return reply;
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + type).c_str());
    if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char* kServerSetting = "ScoreServer";

}  // namespace

std::string chooseScoreServer(const std::string& given) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    if (given.empty()) return store.getString(kServerSetting, "");
    store.setString(kServerSetting, given);
    return given;
}

ScoreUploader::ScoreUploader(std::string serverUrl, const std::string& saveDir)
    : url_(std::move(serverUrl)),
      credentials_((std::filesystem::path(saveDir) / "server-player").string()),
      queue_(saveDir) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    curl_global_init(CURL_GLOBAL_DEFAULT);  // here, on the main thread: it is not thread-safe
}

ScoreUploader::~ScoreUploader() {
    stopping_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    curl_global_cleanup();
}

void ScoreUploader::start() {
    queue_.recoverUnfinished();  // the sessions of copies that crashed, before anything is sent
    thread_ = std::thread([this] { work(); });
}

void ScoreUploader::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
        idle_ = false;
    }
    wake_.notify_all();
}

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

bool ScoreUploader::ensurePlayer() {
    if (!token_.empty()) return true;
    const nlohmann::json saved = nlohmann::json::parse(readAll(credentials_), nullptr, false);
    if (saved.is_object() && saved.value("player", "") != "" && saved.value("token", "") != "" &&
        saved.value("server", "") == url_) {
        std::lock_guard<std::mutex> lock(mutex_);
        playerId_ = saved["player"];
        token_ = saved["token"];
        return true;
    }
    const Reply reply = post(url_ + "/v1/players", "", "application/json", "", stopping_);
    const nlohmann::json made = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 201 || !made.is_object() || !made.contains("player") || !made.contains("token"))
        return false;
    // The token opens the player's account: readable by the user only, written whole.
    const std::string part = credentials_ + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        chmod(part.c_str(), 0600);
        out << nlohmann::json({{"server", url_}, {"player", made["player"]}, {"token", made["token"]}})
                   .dump();
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, credentials_, ec);
    std::lock_guard<std::mutex> lock(mutex_);
    playerId_ = made["player"];
    token_ = made["token"];
    eng::logWithTag("server", "player %s made on %s", playerId_.c_str(), url_.c_str());
    return true;
}

ScoreUploader::Sent ScoreUploader::send(const std::string& path) {
    const Reply reply = post(url_ + "/v1/runs", readAll(path), "text/plain", token_, stopping_);
    if (reply.status == 202) {
        const nlohmann::json j = nlohmann::json::parse(reply.body, nullptr, false);
        eng::logWithTag("server", "run %s sent: %s", std::filesystem::path(path).filename().c_str(),
                        j.is_object() ? j.value("run", "?").c_str() : "?");
        return Sent::Taken;
    }
    if (reply.status >= 400 && reply.status < 500 && reply.status != 429 && reply.status != 401) {
        eng::logWithTag("server", "run %s refused (%ld): %s", std::filesystem::path(path).filename().c_str(),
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
            for (const std::string& path : queue_.waiting()) {
                if (stopping_) break;
                const Sent sent = send(path);
                if (sent == Sent::Later) {
                    failed = true;
                    break;
                }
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
            retry = std::min(retry * 2, kLastRetry);
            continue;
        }
        retry = kFirstRetry;
        if (!woken_) idle_ = true;
        wake_.notify_all();
        wake_.wait(lock, [&] { return woken_ || stopping_.load(); });
        woken_ = false;
    }
}

}  // namespace host
