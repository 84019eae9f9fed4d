// HttpClient.cpp — the ids, callbacks and hand-over every host's HTTP client shares.
#include "HttpClient.h"

namespace host {

HttpClient::RequestId HttpClient::send(HttpRequest request, Callback done) {
    const RequestId id = ++last_;
    callbacks_[id] = std::move(done);
    start(id, std::move(request));
    return id;
}

void HttpClient::cancel(RequestId id) { callbacks_.erase(id); }

void HttpClient::arrived(RequestId id, HttpResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    arrived_.emplace_back(id, std::move(response));
}

void HttpClient::poll() {
    std::vector<std::pair<RequestId, HttpResponse>> answers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers.swap(arrived_);
    }
    for (auto& [id, response] : answers) {
        auto found = callbacks_.find(id);
        if (found == callbacks_.end()) continue;  // cancelled
        // Out of the table first: the callback may send, cancel or poll again.
        Callback done = std::move(found->second);
        callbacks_.erase(found);
        if (done) done(response);
    }
}

}  // namespace host
