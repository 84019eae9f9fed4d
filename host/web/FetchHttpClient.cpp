// FetchHttpClient.cpp — requests out through fetch, answers back through sl_fetch_arrived.
#include "FetchHttpClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>  // free

namespace host {

namespace {

// The one client whose fetches are under way (the page has one); answers of a client gone are dropped.
FetchHttpClient* current = nullptr;

// Bytes go both ways as they are (a replay is text, but nothing here assumes UTF-8).
// clang-format off
EM_JS(void, sl_fetch, (double id, const char* method, const char* url, const char* headers,
                       const unsigned char* body, int bodyLength, double timeoutSeconds), {
    var names = UTF8ToString(headers).split("\n");
    var head = {};
    for (var i = 0; i + 1 < names.length; i += 2) head[names[i]] = names[i + 1];
    var init = {method: UTF8ToString(method), headers: head, cache: "no-store", credentials: "omit"};
    if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
    var abort = new AbortController();
    init.signal = abort.signal;
    var timer = setTimeout(function() { abort.abort(); }, timeoutSeconds * 1000);
    var answer = function(status, bytes, error) {
        clearTimeout(timer);
        var data = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, data);
        var size = lengthBytesUTF8(error) + 1, why = _malloc(size);
        stringToUTF8(error, why, size);
        _sl_fetch_arrived(id, status, data, bytes.length, why);
        _free(data);
        _free(why);
    };
    fetch(UTF8ToString(url), init)
        .then(function(response) {
            return response.arrayBuffer().then(function(buffer) {
                answer(response.status, new Uint8Array(buffer), "");
            });
        })
        .catch(function(e) {
            answer(0, new Uint8Array(0), abort.signal.aborted ? "it took too long" : String(e && e.message || e));
        });
});
// clang-format on

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

FetchHttpClient::FetchHttpClient() { current = this; }

FetchHttpClient::~FetchHttpClient() {
    if (current == this) current = nullptr;
}

void FetchHttpClient::start(RequestId id, HttpRequest request) {
    if (!isWebAddress(request.url)) {
        HttpResponse refused;
        refused.error = "not an http or https address";
        arrived(id, refused);
        return;
    }
    std::string headers;
    if (!request.contentType.empty()) headers += "Content-Type\n" + request.contentType + "\n";
    for (const auto& [name, value] : request.headers) {
        // A line break would split a header into two on the way to fetch.
        if (name.find('\n') != std::string::npos || value.find('\n') != std::string::npos) continue;
        headers += name + "\n" + value + "\n";
    }
    sl_fetch(double(id), request.method.c_str(), request.url.c_str(), headers.c_str(),
             reinterpret_cast<const unsigned char*>(request.body.data()), int(request.body.size()),
             request.timeoutSeconds);
}

}  // namespace host

/// A fetch's answer, from the page: status 0 and `error` when the server was not reached.
extern "C" EMSCRIPTEN_KEEPALIVE void sl_fetch_arrived(double id, int status, const char* body, int length,
                                                      const char* error) {
    if (!host::current) return;
    host::HttpResponse response;
    response.status = status;
    response.body.assign(body, size_t(length));
    response.error = error ? error : "";
    if (status == 0 && response.error.empty()) response.error = "the server could not be reached";
    host::current->fetched(host::HttpClient::RequestId(id), std::move(response));
}
