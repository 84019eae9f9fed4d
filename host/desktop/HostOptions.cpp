// HostOptions.cpp — parsing and help text of the desktop host's command line.
//
// Values are checked strictly (whole-string numbers, positive sizes) so that a typo stops
// the program with a clear line instead of starting it with a silently different setting.
// Depends on: HostOptions.h and the standard library only.
#include "HostOptions.h"

#include "GameConfig.h"  // the default width in the help

#include <cerrno>   // strtoll / strtof range errors
#include <cmath>    // isfinite
#include <cstdlib>  // strtoll, strtof

namespace host {

namespace {

// Reads a whole decimal number from 1 up to the largest long long. `out` is written only on
// success, so a refused value leaves the option's default alone. "12" gives 12, while "12x" stops
// at the x, and "0" and "-3" fail the lower bound.
bool parseCount(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and doesn't clear it on success, so an error
    // left by an earlier call would make a good number look out of range.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Text without digits needs no test of its own: for "abc" strtoll leaves `end` at the start,
    // where the character is 'a' and not the terminator.
    if (errno != 0 || *end != '\0' || value < 1) return false;
    out = value;
    return true;
}

// Works like parseCount for a fraction, so "0.02" passes and "0.02s" doesn't. Zero is refused
// because a fixedDt of 0 stands for the real clock.
bool parseSeconds(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float value = std::strtof(text.c_str(), &end);
    // strtof reads "inf" and "nan" as complete values without setting errno, so only isfinite
    // keeps them out.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0) return false;
    out = value;
    return true;
}

/// "WxH" with two positive integers.
bool parseSize(const std::string& text, int& w, int& h) {
    // The split is at the first x: "640x960" gives 640 and 960. "640x" leaves an empty second part
    // and "1x2x3" leaves "2x3", and parseCount refuses both.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // Both halves go into locals first, so `w` and `h` are set together or not at all.
    long long a = 0, b = 0;
    if (!parseCount(text.substr(0, x), a) || !parseCount(text.substr(x + 1), b)) return false;
    // The bound keeps both numbers well inside int, which the casts below rely on.
    if (a > 100000 || b > 100000) return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

// Walks the arguments once and stops at the first mistake, returning its message with `ok` still
// false; the options read up to then stay filled in and must not be used. A repeated option
// overwrites its earlier value. Rules that tie options together wait until after the loop, so
// their order on the command line doesn't matter.
ParseResult parseHostOptions(const std::vector<std::string>& args) {
    ParseResult result;
    HostOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool hasInlineValue = false;
        // Only an argument that begins with two dashes is split, and only at its first '=':
        // "--server=a=b" becomes the name "--server" and the value "a=b".
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            // The value has to be cut out before `name` is shortened, because both come from the
            // same string.
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInlineValue = true;
        }
        // Switches can only be turned on. "--headless=1" is an error and isn't quietly taken as
        // "--headless".
        auto flag = [&](bool& target) {
            if (hasInlineValue) {
                result.error = "option " + name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // An inline value counts even when it is empty, so "--log=" doesn't swallow the next
        // argument. Otherwise the next argument is taken whatever it looks like, even with leading
        // dashes.
        auto takeValue = [&]() {
            if (hasInlineValue) return true;
            if (i + 1 >= args.size()) {
                result.error = "option " + name + " needs a value";
                return false;
            }
            // Moving the loop's own index keeps the value from being read as an option on the next
            // turn.
            value = args[++i];
            return true;
        };
        // Fills in the message and hands back a copy of the result, so a branch can refuse and
        // return in one statement. "--frames 0" gives "option --frames: '0' is not a positive
        // whole number".
        auto refuse = [&](const char* what) {
            result.error = "option " + name + ": '" + value + "' is not " + what;
            return result;
        };

        if (name == "--help" || name == "-h") {
            // Help doesn't end the parsing, so a mistake elsewhere on the line is still reported
            // as an error.
            if (!flag(o.help)) return result;
        } else if (name == "--headless") {
            if (!flag(o.headless)) return result;
        } else if (name == "--fullscreen") {
            if (!flag(o.fullscreen)) return result;
        } else if (name == "--no-auto-pause") {
            if (!flag(o.noAutoPause)) return result;
        } else if (name == "--verbose") {
            if (!flag(o.verbose)) return result;
        } else if (name == "--no-drawing") {
            if (!flag(o.noDrawing)) return result;
        } else if (name == "--autoplay") {
            if (!flag(o.autoplay)) return result;
        } else if (name == "--autoplay-upgrades") {
            if (!flag(o.autoplayUpgrades)) return result;
            // Upgrades imply the autopilot, so code that tests `autoplay` covers both options. The
            // replay check below therefore refuses this one too, under the name --autoplay.
            o.autoplay = true;
        } else if (name == "--battles") {
            if (!takeValue()) return result;
            if (!parseCount(value, o.battles)) return refuse("a positive whole number");
        } else if (name == "--frames") {
            if (!takeValue()) return result;
            if (!parseCount(value, o.frames)) return refuse("a positive whole number");
        } else if (name == "--fixed-dt") {
            if (!takeValue()) return result;
            if (!parseSeconds(value, o.fixedDt)) return refuse("a positive number of seconds");
        } else if (name == "--size") {
            if (!takeValue()) return result;
            if (!parseSize(value, o.pixelWidth, o.pixelHeight)) return refuse("a size WxH");
        } else if (name == "--points") {
            if (!takeValue()) return result;
            if (!parseSize(value, o.pointWidth, o.pointHeight)) return refuse("a size WxH");
        } else if (name == "--screenshot" || name == "--capture-frame" || name == "--save-dir" ||
                   name == "--content" || name == "--log" || name == "--opener" ||
                   name == "--analytics-log" || name == "--record" || name == "--replay" ||
                   name == "--report" || name == "--server" || name == "--content-digest") {
            if (!takeValue()) return result;
            // In these fields an empty string means the option was not given, so accepting
            // "--report=" would silently drop the request.
            if (value.empty())
                return refuse(name == "--opener"   ? "a program"
                              : name == "--server" ? "an address"
                                                   : "a file or folder name");
            // The last case, logFile, catches every name not listed here. A new text option must
            // be added to this chain as well as to the condition above, or its value would end up
            // as the log file.
            std::string& target = name == "--screenshot"       ? o.screenshot
                                  : name == "--capture-frame"  ? o.captureFrame
                                  : name == "--save-dir"       ? o.saveDir
                                  : name == "--content"        ? o.contentDir
                                  : name == "--opener"         ? o.opener
                                  : name == "--analytics-log"  ? o.analyticsLog
                                  : name == "--record"         ? o.record
                                  : name == "--replay"         ? o.replay
                                  : name == "--report"         ? o.report
                                  : name == "--server"         ? o.server
                                  : name == "--content-digest" ? o.contentDigest
                                                               : o.logFile;
            target = value;
        } else {
            // Shows the argument as typed, with any "=value" that was cut from `name`. `i` still
            // points at it because no value has been taken on this path. A bare word without
            // dashes ends here too.
            result.error = "unknown option '" + args[i] + "'";
            return result;
        }
    }
    // Only lower-case digits pass, so the same digest written with capitals is refused.
    if (!o.contentDigest.empty() &&
        (o.contentDigest.size() != 16 ||
         o.contentDigest.find_first_not_of("0123456789abcdef") != std::string::npos)) {
        result.error = "option --content-digest needs the 16 hexadecimal digits of a content digest";
        return result;
    }
    if (!o.contentDigest.empty() && o.replay.empty()) {
        result.error = "option --content-digest needs --replay (a recording reads the content itself)";
        return result;
    }
    // Tested after the loop so that --headless may also follow --no-drawing.
    if (o.noDrawing && !o.headless) {
        result.error = "option --no-drawing needs --headless (a window would stay black)";
        return result;
    }
    // A replay brings its own screen, frame time and saves; being asked for others is a mistake.
    if (!o.replay.empty()) {
        // A field that differs from its default shows that its option was given. This holds
        // because the parsers above let no zero size, zero time or empty name through. Only the
        // first clash is named: with both --points and --fixed-dt the message speaks of --points.
        const char* clash = o.pointWidth         ? "--points"
                            : o.fixedDt > 0      ? "--fixed-dt"
                            : !o.saveDir.empty() ? "--save-dir"
                            : o.noAutoPause      ? "--no-auto-pause"
                            : o.autoplay         ? "--autoplay"
                                                 : nullptr;
        if (clash) {
            result.error =
                std::string("option ") + clash + " cannot be used with --replay (the replay sets it)";
            return result;
        }
    }
    // This is the only place that sets `ok`, so each early return above counts as a refusal.
    result.ok = true;
    return result;
}

// Builds the help as one string, with the defaults set into the fixed text as they are; a long
// path simply makes its line longer. Nothing links this text to the parser, so a new or changed
// option has to be edited in both. The int casts print the default sizes as whole numbers, where
// to_string on a float would add six decimals.
std::string hostUsage(const std::string& contentDefault, const std::string& saveDefault) {
    return "Usage: searchlight [options]\n"
           "Searchlight: defend the town's houses from the night raid with a searchlight.\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --headless          run without a window, graphics or sound (tests, servers)\n"
           "  --frames N          stop after N frames (default: run until the window closes)\n"
           "  --fixed-dt S        advance every frame by S seconds instead of the real clock\n"
           "  --size WxH          window size in pixels (default: the largest 3:4 portrait\n"
           "                      window that fits the display)\n"
           "  --points WxH        screen size the game sees, in points (default: " +
           std::to_string(int(gameConfig().defaultPoints.width)) +
           " wide,\n"
           "                      the height from the window's aspect at start, at\n"
           "                      least " +
           std::to_string(int(gameConfig().defaultPoints.height)) +
           "), e.g. 640x960; any window shows them whole,\n"
           "                      scaled to fit\n"
           "  --fullscreen        fill the display (F11 switches while playing); the game\n"
           "                      keeps its shape between black bars\n"
           "  --no-auto-pause     go on with a battle when the window loses the focus\n"
           "                      (default: the pause dialog opens)\n"
           "  --screenshot FILE   write a PNG of the last frame to FILE before exiting\n"
           "  --capture-frame FILE  write what the last frame drew (pictures, quads, blends)\n"
           "                      to FILE before exiting, for bench/render_bench\n"
           "  --save-dir DIR      folder of the saved settings and progress\n"
           "                      (default: " +
           saveDefault +
           ")\n"
           "  --content DIR       folder of the game's content (default: " +
           contentDefault +
           ")\n"
           "  --log FILE          append the log to FILE (default: searchlight.log in the save\n"
           "                      folder, the run before kept as searchlight.log.1)\n"
           "  --verbose           show every log line on the terminal (default: warnings and\n"
           "                      errors only; the rest is in the log file)\n"
           "  --opener PROGRAM    program that opens web pages, called as PROGRAM URL\n"
           "                      (default: $SEARCHLIGHT_OPENER, else xdg-open; headless: none)\n"
           "  --analytics-log FILE  write the analytics lines to FILE\n"
           "                      (default: analytics.log in the save folder)\n"
           "  --autoplay          let the autopilot play (it presses Play, aims the light,\n"
           "                      closes dialogs); the mouse and keys are not heard\n"
           "  --autoplay-upgrades the same, and it spends the points on upgrades between\n"
           "                      battles\n"
           "  --no-drawing        with --headless: frames draw nothing (fastest; the balance\n"
           "                      simulator)\n"
           "  --battles N         stop once N battles have ended\n"
           "  --record FILE       write every input of the run to the replay FILE (the frame\n"
           "                      time is fixed: --fixed-dt, else 1/60 s)\n"
           "  --replay FILE       play the replay FILE again, in a window or --headless, in a\n"
           "                      temporary save folder that starts as the recording did\n"
           "  --report FILE       write what the run did as JSON to FILE at exit: frames,\n"
           "                      scene seconds, each battle, a digest of the final state\n"
           "  --content-digest D  with --replay: the content folder's digest as the caller\n"
           "                      knows it (a score server), instead of reading the folder\n"
           "  --server URL        score server that verifies and ranks your runs (kept for\n"
           "                      later starts; every session is recorded and sent to it)\n";
}

}  // namespace host
