// SocialShare.cpp — sessions, share pages, posts and their callbacks.
#include "SocialShare.h"

#include "WebAddress.h"
#include "eng/Log.h"
#include "services/vlStudioLinks.h"

namespace host {

// Keeps a local session per network, opens share pages for posts and passes the outcomes to the
// game's callbacks. The constructor looks up every callback once and logs the missing ones.
// Logins, logouts and posts put callback names in queued_; frame() delivers those first, then
// settles the posts that were answered or ran out of time. The opener's answer reaches its post
// through an id in posts_. When scripted, nothing is queued and no page opens, but deliver() still
// works for the replay.
SocialShare::SocialShare(PageOpener& opener, Clock clock, const CallbackLookup& lookup)
    : opener_(opener), clock_(std::move(clock)) {
    std::vector<std::string> missing;
    for (const std::string& suffix : callbackNames()) {
        const std::string symbol = kCallbackPrefix + suffix;
        if (Callback found = lookup ? lookup(symbol) : nullptr)
            callbacks_[suffix] = found;
        else
            missing.push_back(symbol);
    }
    eng::log("social callbacks: %zu of %zu found in the program", callbacks_.size(), callbackNames().size());
    for (const std::string& symbol : missing) eng::log("social callback %s not found", symbol.c_str());
}

const char* SocialShare::name(Network network) {
    switch (network) {
        case Network::FB:
            return "FB";
        case Network::TW:
            return "TW";
        case Network::VK:
            return "VK";
    }
    return "";
}

const std::vector<std::string>& SocialShare::callbackNames() {
    // Built once, on the first call, in the table's order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const vlSocialCallback& callback : vlSocialCallbackTable()) all.push_back(callback.operation);
        return all;
    }();
    return names;
}

std::string SocialShare::sharePage(Network network, const std::string& message, const std::string& caption) {
    const std::string page = percentEncode(vlStudioLinks::gamePage);
    switch (network) {
        case Network::FB:
            return std::string(vlStudioLinks::fbShare) + "?u=" + page + "&t=" + percentEncode(caption) +
                   "&quote=" + percentEncode(message);
        case Network::TW:
            return std::string(vlStudioLinks::twShare) + "?text=" + percentEncode(message);
        case Network::VK:
            return std::string(vlStudioLinks::vkShare) + "?url=" + page + "&title=" + percentEncode(message);
    }
    return "";
}

void SocialShare::login(Network network) {
    // The enum's value is the index, so session_ needs one place for each network. This is set
    // even when scripted, since only queue() looks at that flag.
    session_[static_cast<int>(network)] = true;
    // The name must match a key of callbacks_ letter for letter, spelling included; otherwise
    // deliver() logs it and calls nothing.
    queue(std::string("login") + name(network) + "Complited");
}

void SocialShare::logout(Network network) {
    session_[static_cast<int>(network)] = false;
    queue(std::string("logout") + name(network) + "Complited");
}

bool SocialShare::isLogin(Network network) const { return session_[static_cast<int>(network)]; }

void SocialShare::post(Network network, const std::string& message, const std::string& caption) {
    if (scripted_) return;  // the replay brings the outcome
    // The answer carries this number and not a pointer, because frame() may have erased the post
    // by the time it comes.
    const int id = nextPost_++;
    const bool started = opener_.open(sharePage(network, message, caption), [this, id](bool opened) {
        auto it = posts_.find(id);
        if (it == posts_.end()) return;  // already answered: it timed out
        it->second.finished = true;
        it->second.succeeded = opened;
    });
    // No post is stored and no showLoading queued, so the error goes out alone, without a
    // hideLoading.
    if (!started) {
        queue(std::string("post") + name(network) + "Error");
        return;
    }
    posts_[id] = Post{network, clock_(), false, false};
    queue("showLoading");
}

void SocialShare::queue(const std::string& suffix) {
    if (!scripted_) queued_.push_back(suffix);
}

void SocialShare::deliver(const std::string& suffix) {
    auto it = callbacks_.find(suffix);
    if (it == callbacks_.end()) {
        eng::log("social callback %s%s not found", kCallbackPrefix, suffix.c_str());
        return;
    }
    // Told only of callbacks that exist, and before the call, so the journal has the entry ahead
    // of whatever the callback does.
    if (journal_) journal_(suffix);
    it->second(nullptr, nullptr);
}

void SocialShare::frame() {
    // What the callbacks themselves ask for waits for the next frame.
    std::vector<std::string> due;
    due.swap(queued_);
    // Queued names go before the outcomes, so a post's showLoading comes ahead of its hideLoading
    // even when the answer is already there.
    for (const std::string& suffix : due) deliver(suffix);

    const double now = clock_();
    std::vector<std::string> outcomes;
    for (auto it = posts_.begin(); it != posts_.end();) {
        const Post& p = it->second;
        // An answer wins over the clock: a post started at 5 s is dropped from 15 s on only if it
        // is still unanswered.
        const bool timedOut = !p.finished && now - p.started >= kPostTimeout;
        if (!p.finished && !timedOut) {
            ++it;
            continue;
        }
        if (timedOut)
            eng::log("post on %s: no answer from the opener in %g s", name(p.network), kPostTimeout);
        // A post that timed out still has succeeded false, so it ends as an error.
        outcomes.push_back(std::string("post") + name(p.network) + (p.succeeded ? "Complited" : "Error"));
        it = posts_.erase(it);
    }
    // Delivered after the walk over posts_ is done, as a callback may call post() and add to the
    // map. Two finished posts give two hideLoading calls, one for each showLoading.
    for (const std::string& suffix : outcomes) {
        deliver("hideLoading");
        deliver(suffix);
    }
}

}  // namespace host
