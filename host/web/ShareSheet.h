// ShareSheet.h — a post shared through the browser's own share sheet where it has one.
//
// SocialShare hands over the network's share page; where the browser offers a share sheet
// (navigator.share: phones), the text and the link of that page go to the sheet instead,
// and the post is complete once the player shared it, an error when the sheet was closed or
// refused. Elsewhere the share page opens in a new tab (TabOpener), as before. Either way the
// outcome reaches whoever asked on the frame thread, at a frame after open(), so the game's
// callbacks come as they always did. Depends on PageOpener.h, TabOpener.h, WebAddress.h,
// EscapedText.h, eng/Log.h, emscripten.
#pragma once

#include <map>
#include <string>

#include "PageOpener.h"
#include "TabOpener.h"

namespace host {

/// Share pages through the share sheet, or in new tabs.
class ShareSheet : public PageOpener {
public:
    bool open(const std::string& url, Finished finished = {}) override;
    void frame() override;

private:
    TabOpener tabs_;                     // where there is no share sheet
    std::map<int, Finished> sheets_;     // by the page's number of the sheet, until it answers
};

}  // namespace host
