// RecordingDelegate.h — a social delegate that writes down every answer it hears, in order.
#pragma once

#include <string>
#include <vector>

#include "bridge/vlSocialDelegate.h"

namespace bridgetest {

/// Writes the name of every operation it hears.
struct RecordingDelegate : vlSocialDelegate {
    // Grows until the test clears it, and repeats are kept, so a callback delivered twice shows up
    // as two entries instead of passing for one.
    std::vector<std::string> heard;
    // Each override must push exactly its own method name: SocialCallbacks compares the entry with
    // the suffix of the exported callback. An operation left out here would fall back to the base
    // class, which does nothing, and its row would find the list empty.
    void postFBComplited() override { heard.push_back("postFBComplited"); }
    void postFBError() override { heard.push_back("postFBError"); }
    void loginFBComplited() override { heard.push_back("loginFBComplited"); }
    void loginFBError() override { heard.push_back("loginFBError"); }
    void logoutFBComplited() override { heard.push_back("logoutFBComplited"); }
    void postTWComplited() override { heard.push_back("postTWComplited"); }
    void postTWError() override { heard.push_back("postTWError"); }
    void loginTWComplited() override { heard.push_back("loginTWComplited"); }
    void loginTWError() override { heard.push_back("loginTWError"); }
    void logoutTWComplited() override { heard.push_back("logoutTWComplited"); }
    void postVKComplited() override { heard.push_back("postVKComplited"); }
    void postVKError() override { heard.push_back("postVKError"); }
    void loginVKComplited() override { heard.push_back("loginVKComplited"); }
    void loginVKError() override { heard.push_back("loginVKError"); }
    // Logging out has no error counterpart, unlike posting and logging in.
    void logoutVKComplited() override { heard.push_back("logoutVKComplited"); }
    void showLoading() override { heard.push_back("showLoading"); }
    void hideLoading() override { heard.push_back("hideLoading"); }
};

}  // namespace bridgetest
