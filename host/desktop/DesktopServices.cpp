// DesktopServices.cpp — the desktop's parts of the services, made from the configuration.
#include "DesktopServices.h"

#include <dlfcn.h>

#include <chrono>

#include "ScoreUploader.h"  // the player the uploader keeps

namespace host {

namespace {

// Turns the configuration into the desktop's service objects and hands them to services_ by
// reference or pointer. An empty server address leaves both http_ and serverBoard_ null, so no
// worker thread is started and the services get a null server board.
double steadySeconds() {
    using namespace std::chrono;
    // Steady time never jumps with the wall clock, but only differences between readings mean
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The program's own exported functions, as a phone's native-method interface finds them.
SocialShare::Callback programFunction(const std::string& name) {
    // Gives null when no loaded symbol has that name; the cast does not check the function's
    // signature.
    return reinterpret_cast<SocialShare::Callback>(dlsym(RTLD_DEFAULT, name.c_str()));
}

}  // namespace

// The parameter is moved from, so the other initializers read config_. Members are built in the
// order the class declares them, so config_ must precede its readers and http_ must precede
// serverBoard_.
DesktopServices::DesktopServices(ServicesConfig config)
    : config_(std::move(config)),
      leaderboard_(config_.saveDir + "/" + kLeaderboardFile),
      analytics_(config_.analyticsLog.empty() ? config_.saveDir + "/" + kAnalyticsFile
                                              : config_.analyticsLog),
      opener_(config_.opener),
      social_(opener_, config_.clock ? config_.clock : SocialShare::Clock(steadySeconds), programFunction),
      http_(config_.serverUrl.empty() ? nullptr : std::make_unique<CurlHttpClient>()),
      serverBoard_(http_ ? std::make_unique<ServerBoard>(*http_, config_.serverUrl,
                                                         [file = serverPlayerFile(config_.saveDir),
                                                          url = config_.serverUrl] {
                                                             return savedServerPlayer(file, url).id;
                                                         })
                         : nullptr),
      services_(leaderboard_, analytics_, opener_, social_,
                ScoreBoard::playerName(config_.player.empty() ? Leaderboard::loginName() : config_.player),
                config_.showScreens, serverBoard_.get()) {}

// An explicit option wins even when headless, and an empty environment variable counts as unset.
std::string DesktopServices::chooseOpener(const std::string& option, const char* environment, bool headless) {
    if (!option.empty()) return option;
    if (environment && *environment) return environment;
    return headless ? std::string() : kDefaultOpener;
}

}  // namespace host
