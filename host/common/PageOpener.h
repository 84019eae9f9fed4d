// PageOpener.h — what opens a web page for the game, on whatever the host runs on.
//
// The desktop starts the system's opener (host/desktop/WebOpener); the web build opens a new
// tab of the browser (host/web/TabOpener). Either checks the address first (WebAddress.h)
// and tells whoever asked, on the frame thread and never inside open(), whether the page was
// opened. A page that could not be opened (address refused, no browser, the browser's error)
// also posts the notice kPageNotOpenedNotice, so the player is not left wondering; a host
// that opens no pages on purpose (headless, a replay) only logs them. Depends on the standard
// library only.
#pragma once

#include <functional>
#include <string>

namespace host {

/// The localisation key of the notice a page that did not open shows.
inline constexpr const char* kPageNotOpenedNotice = "pageNotOpened";

/// Opens web pages.
class PageOpener {
public:
    /// Told, on the frame thread, whether the page was opened.
    using Finished = std::function<void(bool opened)>;

    virtual ~PageOpener() = default;
    /// Checks `url` and starts opening it. False (logged) when the address is refused or the
    /// page cannot be opened; `finished` is then never called.
    virtual bool open(const std::string& url, Finished finished = {}) = 0;
    /// Delivers the outcomes that are known; called once per frame.
    virtual void frame() = 0;
};

}  // namespace host
