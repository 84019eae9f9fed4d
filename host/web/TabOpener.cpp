// TabOpener.cpp — window.open, after the address checks.
#include "TabOpener.h"

#include <emscripten/emscripten.h>

#include "EscapedText.h"
#include "WebAddress.h"
#include "eng/Log.h"
#include "eng/Notice.h"

namespace host {

namespace {

// clang-format off
EM_JS(int, sl_open_tab, (const char* url), {
    var tab = null;
    try {
        tab = window.open(UTF8ToString(url), "_blank");
    } catch (e) {
    }
    if (!tab) return 0;
    try {
        tab.opener = null;  // the page opened cannot reach back into the game
    } catch (e) {
    }
    return 1;
});
// clang-format on

}  // namespace

bool TabOpener::open(const std::string& url, Finished finished) {
    std::string reason;
    if (!isOpenableAddress(url, reason)) {
        eng::logWarning("web page refused (%s): %s", reason.c_str(), escapeText(url.substr(0, 200)).c_str());
        eng::postNotice(kPageNotOpenedNotice);
        return false;
    }
    if (!sl_open_tab(url.c_str())) {
        eng::logWarning("web page not opened: the browser refused a new tab for %s", url.c_str());
        eng::postNotice(kPageNotOpenedNotice);
        return false;
    }
    eng::log("web page opened in a new tab: %s", url.c_str());
    opened_.push_back(std::move(finished));
    return true;
}

void TabOpener::frame() {
    std::vector<Finished> due;
    due.swap(opened_);  // a listener may open another page
    for (Finished& finished : due) {
        if (finished) finished(true);
    }
}

}  // namespace host
