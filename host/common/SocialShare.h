// SocialShare.h — the social networks without their SDKs: their web share pages stand in.
//
// A login marks a local session at once (the queries answer it without delay); a post opens
// the network's share page with the text percent-encoded. Every outcome goes back to the
// game through its exported callbacks, which the host finds by name (the desktop in the
// running program, as a phone's host does; the web build in the bridge's table of them), and is
// called on the frame thread at the next frame, never inside the request: a login or logout
// is confirmed; a post is complete when the page was opened (on the desktop: the opener
// started and exited with 0), and an error when the page was refused, could not be opened,
// or gave no answer within kPostTimeout seconds. A post in progress is framed by showLoading
// and hideLoading. A replay makes the outcomes scripted: no page opens and nothing is
// delivered but what the replay delivers, and a recording is told of every call-back
// delivered, since when a post completes depends on the browser. Depends on PageOpener.h,
// WebAddress.h, services/vlStudioLinks.h, bridge/vlSocialCallbacks.h.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PageOpener.h"
#include "bridge/vlSocialCallbacks.h"  // the callbacks' names

namespace host {

/// The three networks.
enum class Network { FB, TW, VK };

/// Sessions, share pages and callbacks of the three networks.
class SocialShare {
public:
    /// Seconds a post waits for the opener before it is an error.
    static constexpr double kPostTimeout = 10.0;
    /// What every exported callback's name starts with.
    static constexpr const char* kCallbackPrefix = vlSocialCallbackPrefix;

    /// Seconds on a steady clock.
    using Clock = std::function<double()>;
    /// Told of each call-back delivered, by name without the prefix.
    using Journal = std::function<void(const std::string& callback)>;
    /// One of the game's callbacks.
    using Callback = void (*)(void*, void*);
    /// The game's function of that full name, or null.
    using CallbackLookup = std::function<Callback(const std::string& name)>;

    /// Pages open through `opener`; `clock` times the posts. Looks up every callback now.
    SocialShare(PageOpener& opener, Clock clock, const CallbackLookup& lookup);
    SocialShare(const SocialShare&) = delete;
    SocialShare& operator=(const SocialShare&) = delete;

    void login(Network network);
    void logout(Network network);
    bool isLogin(Network network) const;
    /// Opens the share page of `network` with `message` (and `caption`, FB only).
    void post(Network network, const std::string& message, const std::string& caption = "");

    /// Delivers what is due: the callbacks queued before this frame, then the outcome of
    /// every post that has one. Call once per frame on the frame thread.
    void frame();

    /// Sets who is told of each call-back delivered (empty: nobody).
    void setJournal(Journal journal) { journal_ = std::move(journal); }
    /// Scripted (a replay): posts open no page and no call-back is delivered but by
    /// deliverScripted(); sessions still start and end at once.
    void setScripted(bool scripted) { scripted_ = scripted; }
    /// Delivers the call-back `suffix` now (a replay's recorded one).
    void deliverScripted(const std::string& suffix) { deliver(suffix); }

    /// The share page of `network` for a post.
    static std::string sharePage(Network network, const std::string& message, const std::string& caption);
    /// "FB", "TW" or "VK".
    static const char* name(Network network);
    /// The names of the callbacks (without the prefix), in the delegate's order.
    static const std::vector<std::string>& callbackNames();
    /// How many of them were found in the program.
    size_t callbacksFound() const { return callbacks_.size(); }

private:
    struct Post {
        Network network;
        double started = 0;
        bool finished = false;  // the opener answered
        bool succeeded = false;
    };

    /// Queues the callback `suffix` for the next frame.
    void queue(const std::string& suffix);
    /// Calls the callback `suffix` now.
    void deliver(const std::string& suffix);

    PageOpener& opener_;
    Clock clock_;
    std::map<std::string, Callback> callbacks_;
    bool session_[3] = {false, false, false};
    std::vector<std::string> queued_;
    Journal journal_;
    bool scripted_ = false;
    std::map<int, Post> posts_;
    int nextPost_ = 1;
};

}  // namespace host
