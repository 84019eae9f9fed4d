// WebOpener.h — opens web pages in the user's browser through the system's opener.
//
// The opener (xdg-open, or the program given with --opener) is started with an argument
// vector, [opener, address], never through a shell, and only for addresses that pass
// isOpenableAddress. It is reaped without waiting, once per frame, and whoever asked hears
// whether it exited with 0. Without an opener (headless, none given) pages are only logged.
// Depends on PageOpener.h, WebAddress.h, eng/Log.h, POSIX spawn and wait.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "PageOpener.h"

namespace host {

/// Starts the opener and reaps it.
class WebOpener : public PageOpener {
public:
    /// `program` is the opener, found on PATH unless it holds a "/"; empty: no opener.
    explicit WebOpener(std::string program);
    WebOpener(const WebOpener&) = delete;
    WebOpener& operator=(const WebOpener&) = delete;

    /// Checks `url` and starts the opener with it. False (logged) when the address is refused,
    /// there is no opener or it cannot be started; `finished` is then never called.
    /// `finished` hears whether the opener exited with 0.
    bool open(const std::string& url, Finished finished = {}) override;
    /// Reaps every opener that has exited, without waiting, and tells its `finished`.
    void reap();
    void frame() override { reap(); }
    /// Openers started and not reaped yet.
    size_t running() const { return children_.size(); }
    /// The opener; empty when there is none.
    const std::string& program() const { return program_; }

private:
    std::string program_;
    std::map<pid_t, Finished> children_;
};

}  // namespace host
