// TabOpener.h — web pages in a new tab of the browser the game runs in.
//
// The address passes the same checks as on the desktop (WebAddress.h) before the browser
// sees it. The new tab gets no hold on the game's page (its opener is cut). A browser may
// refuse a tab that no touch, click or key asked for shortly before (pop-up blocking): that
// page counts as not opened. Whoever asked hears the outcome at the next frame.
// Depends on PageOpener.h, WebAddress.h, EscapedText.h, eng/Log.h, emscripten.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PageOpener.h"

namespace host {

/// Opens pages in new tabs.
class TabOpener : public PageOpener {
public:
    bool open(const std::string& url, Finished finished = {}) override;
    void frame() override;

private:
    std::vector<Finished> opened_;  // told at the next frame
};

}  // namespace host
