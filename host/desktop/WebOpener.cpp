// WebOpener.cpp — posix_spawnp of the opener and non-blocking reaping.
#include "WebOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>  // strerror
#include <vector>

#include "EscapedText.h"
#include "WebAddress.h"
#include "eng/Log.h"
#include "eng/Notice.h"

extern char** environ;

namespace host {

WebOpener::WebOpener(std::string program) : program_(std::move(program)) {}

bool WebOpener::open(const std::string& url, Finished finished) {
    std::string reason;
    if (!isOpenableAddress(url, reason)) {
        // Whatever it holds, the address cannot break the log's lines.
        eng::logWarning("web page refused (%s): %s", reason.c_str(), escapeText(url.substr(0, 200)).c_str());
        eng::postNotice(kPageNotOpenedNotice);
        return false;
    }
    if (program_.empty()) {
        eng::log("web page not opened (no opener): %s", url.c_str());
        return false;
    }
    std::string program = program_, address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        eng::logWarning("web page not opened: cannot start %s: %s", program_.c_str(), std::strerror(failed));
        eng::postNotice(kPageNotOpenedNotice);
        return false;
    }
    eng::log("web page opened with %s: %s", program_.c_str(), url.c_str());
    children_[pid] = std::move(finished);
    return true;
}

void WebOpener::reap() {
    std::vector<std::pair<Finished, bool>> done;
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        const pid_t got = waitpid(it->first, &status, WNOHANG);
        if (got == 0) {
            ++it;
            continue;
        }
        // Exited (or gone: someone else reaped it, which only counts as a failure).
        const bool zero = got == it->first && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!zero) {
            if (got == it->first) eng::logWarning("the opener %s ended without success", program_.c_str());
            eng::postNotice(kPageNotOpenedNotice);  // no browser, or it would not take the page
        }
        done.emplace_back(std::move(it->second), zero);
        it = children_.erase(it);
    }
    // Told after the list is settled: a listener may open another page.
    for (auto& [finished, zero] : done) {
        if (finished) finished(zero);
    }
}

}  // namespace host
