// ShareSheet.cpp — navigator.share with the share page's text and link, else a new tab.
#include "ShareSheet.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "EscapedText.h"
#include "WebAddress.h"
#include "eng/Log.h"

namespace host {

namespace {

// Opens the share sheet with the text and the link the share page carries (the networks
// name them differently); answers its number, or 0 where the browser has no share sheet or
// cannot share that. The outcome waits in Module.slShares: 1 shared, 0 not.
// clang-format off
EM_JS(int, sl_share_sheet_open, (const char* url), {
    if (typeof navigator.share !== "function") return 0;
    var page;
    try {
        page = new URL(UTF8ToString(url));
    } catch (e) {
        return 0;
    }
    var q = page.searchParams;
    var data = {text: q.get("text") || q.get("quote") || q.get("title") || ""};
    var link = q.get("url") || q.get("u");
    if (link) data.url = link;
    if (typeof navigator.canShare === "function" && !navigator.canShare(data)) return 0;
    var shares = Module.slShares || (Module.slShares = {next: 1, outcomes: new Map()});
    var id = shares.next++;
    shares.outcomes.set(id, -1);
    try {
        navigator.share(data).then(function() {
            shares.outcomes.set(id, 1);
        }, function(e) {
            console.log("share sheet: not shared (" + e.name + ")");
            shares.outcomes.set(id, 0);
        });
    } catch (e) {
        shares.outcomes.set(id, 0);
    }
    return id;
});
// clang-format on

// The sheet's outcome once it has one (1 shared, 0 not; then forgotten), else -1.
// clang-format off
EM_JS(int, sl_share_sheet_outcome, (int id), {
    var shares = Module.slShares;
    if (!shares || !shares.outcomes.has(id)) return 0;
    var outcome = shares.outcomes.get(id);
    if (outcome >= 0) shares.outcomes.delete(id);
    return outcome;
});
// clang-format on

}  // namespace

bool ShareSheet::open(const std::string& url, Finished finished) {
    std::string reason;
    if (!isOpenableAddress(url, reason)) {
        eng::log("share page refused (%s): %s", reason.c_str(), escapeText(url.substr(0, 200)).c_str());
        return false;
    }
    const int sheet = sl_share_sheet_open(url.c_str());
    if (sheet == 0) return tabs_.open(url, std::move(finished));
    eng::log("share sheet opened for %s", url.c_str());
    sheets_[sheet] = std::move(finished);
    return true;
}

void ShareSheet::frame() {
    tabs_.frame();
    std::vector<std::pair<Finished, bool>> due;  // a listener may share again
    for (auto it = sheets_.begin(); it != sheets_.end();) {
        const int outcome = sl_share_sheet_outcome(it->first);
        if (outcome < 0) {
            ++it;
            continue;
        }
        due.emplace_back(std::move(it->second), outcome == 1);
        it = sheets_.erase(it);
    }
    for (auto& [finished, shared] : due) {
        if (finished) finished(shared);
    }
}

}  // namespace host
