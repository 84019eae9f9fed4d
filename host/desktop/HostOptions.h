// HostOptions.h — the command line of the desktop host.
//
// Parsed into a plain struct so main() stays a straight sequence and the parsing can be
// tested on its own. Every option accepts "--name value" and "--name=value".
#pragma once

#include <string>
#include <vector>

namespace host {

/// What the command line asked for.
struct HostOptions {
    bool help = false;
    bool headless = false;
    bool fullscreen = false;
    bool noAutoPause = false;             ///< a battle goes on when the window loses the focus
    bool verbose = false;                 ///< every log line on the terminal, debug lines too
    long long frames = 0;                 ///< 0 = run until the window closes
    long long battles = 0;                ///< stop once this many battles ended; 0 = no limit
    bool noDrawing = false;               ///< headless frames draw nothing
    bool autoplay = false;                ///< the autopilot plays
    bool autoplayUpgrades = false;        ///< ... and buys upgrades between battles
    float fixedDt = 0;                    ///< 0 = real clock
    int pixelWidth = 0, pixelHeight = 0;  ///< --size; 0 = chosen by the platform
    int pointWidth = 0, pointHeight = 0;  ///< --points; 0 = the game's default width
    std::string screenshot;               ///< PNG written after the last frame; empty = none
    std::string captureFrame;             ///< draw list of the last frame written here; empty = none
    std::string saveDir;                  ///< empty = the user's data folder
    std::string contentDir;               ///< empty = the built-in default
    std::string logFile;                  ///< empty = searchlight.log in the save folder
    std::string opener;                   ///< program that opens web pages; empty = the default
    std::string analyticsLog;             ///< empty = analytics.log in the save folder
    std::string record;                   ///< replay file to write; empty = none
    std::string replay;                   ///< replay file to play; empty = none
    std::string report;                   ///< JSON report written at exit; empty = none
    std::string server;                   ///< score server's address; empty = the saved one
    std::string contentDigest;            ///< --content-digest: the content's, as the caller knows it
};

/// The outcome of parsing: the options, or the reason they were refused.
struct ParseResult {
    bool ok = false;
    std::string error;  ///< one line, without the program name
    HostOptions options;
};

/// Parses the arguments after the program name.
ParseResult parseHostOptions(const std::vector<std::string>& args);

/// The --help text; `contentDefault` and `saveDefault` are shown as the defaults.
std::string hostUsage(const std::string& contentDefault, const std::string& saveDefault);

}  // namespace host
