// FetchHttpClient.h — the web build's HTTP client: each request through the browser's fetch.
//
// fetch never blocks the page; its answer (or its failure: offline, refused, a timeout, a
// server that does not allow the page's origin) comes back in a promise, which hands it to
// HttpClient::arrived, and the game gets it in the next poll(). Only http and https
// addresses are sent; any other is answered at once as not reached. A timeout aborts the
// fetch. Depends on HttpClient.h, emscripten (EM_JS).
#pragma once

#include "HttpClient.h"

namespace host {

class FetchHttpClient : public HttpClient {
public:
    FetchHttpClient();
    ~FetchHttpClient() override;

    /// The answer of the fetch `id` (called from the page's promise).
    void fetched(RequestId id, HttpResponse response) { arrived(id, std::move(response)); }

protected:
    void start(RequestId id, HttpRequest request) override;
};

}  // namespace host
