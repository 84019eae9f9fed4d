// ServerOptions.cpp — reading the command line; numbers exactly, whatever the locale.
#include "ServerOptions.h"

#include <charconv>

namespace server {

namespace {

// Turns the argument list into a ServerOptions, starting from that struct's defaults and stopping
// at the first argument it cannot accept. parseServerOptions walks the list once, taking one value
// after most options, while whole and seconds convert numbers and demand that the entire text be
// used. An option given again overwrites its earlier single value. The caller must look at ok
// before using the options, since a failed parse can leave some of them already changed.
template <class T>
bool whole(const std::string& text, T& out, T least) {
    // from_chars skips no spaces and takes no leading plus sign, and the end test refuses
    // leftovers such as "12x". T is deduced from both out and least, so callers must match the
    // types: 0 for an int, 0LL for a long long, 0.0 for a double.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= least;
}

// Zero is refused, so an explicit value cannot be mistaken for the 0 that marks an unset lease.
// The upper bound also refuses infinity.
bool seconds(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out > 0 && out < 1e7;
}

}  // namespace

// The defaults quoted here are plain text; the values in effect are the initializers in
// ServerOptions, so change both together.
std::string serverUsage() {
    return "usage: searchlight-server [options]\n"
           "  --listen HOST:PORT         address to serve (default 127.0.0.1:8080; port 0: any free one)\n"
           "  --database FILE|URL        an SQLite file (default scores.db) or postgresql://...\n"
           "  --workers N                runs verified at once (default 2)\n"
           "  --content DIR              the game's content folder the runs are played with\n"
           "  --game PROGRAM             the game's program that plays them (default: searchlight beside "
           "this one)\n"
           "  --cpu-seconds N            CPU budget of one verification (default 60)\n"
           "  --memory-mb N              address space of one verification (default 1024; 0: no limit)\n"
           "  --timeout-seconds S        wall-clock limit of one verification (default 120)\n"
           "  --lease-seconds S          how long a claimed run waits for its verifier (default: timeout + "
           "30)\n"
           "  --requests-per-minute N    per client address (default 600; 0: no limit)\n"
           "  --runs-per-minute N        uploads per player (default 30; 0: no limit)\n"
           "  --cors-origin ORIGIN       a web page's origin allowed to call the API (\"*\": any)\n"
           "  --port-file FILE           write the port served to FILE once listening\n"
           "  --set-progress PLAYER KEY=VALUE...\n"
           "                             set a player's progress in the database and exit (an operator's "
           "move)\n";
}

ServerOptionsResult parseServerOptions(const std::vector<std::string>& args) {
    ServerOptionsResult r;
    ServerOptions& o = r.options;
    // Returns a copy of the result with ok still false, so each error can be a single return
    // statement.
    auto bad = [&](const std::string& why) {
        r.error = why;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Handled before the value check below, because it takes no value and may be the last
        // argument.
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--set-progress") {
            if (i + 1 >= args.size()) return bad("--set-progress needs a player");
            o.setProgressPlayer = args[++i];
            // Takes pairs until the next argument that begins with "--" or the end: in
            // "--set-progress p1 level=3 --workers 4" it takes level=3 and leaves --workers to the
            // outer loop.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                const std::string& pair = args[++i];
                const size_t eq = pair.find('=');
                long long value = 0;
                // An empty key, a missing "=" and a negative number are all refused.
                if (eq == std::string::npos || eq == 0 || !whole(pair.substr(eq + 1), value, 0LL))
                    return bad("--set-progress takes KEY=VALUE with a whole number: " + pair);
                o.setProgressValues.emplace_back(pair.substr(0, eq), value);
            }
            continue;
        }
        // From here on each option takes exactly one value, so a last argument without one is
        // refused before its name is looked at.
        if (i + 1 >= args.size()) return bad("unknown option or missing value: " + a);
        const std::string& v = args[++i];
        if (a == "--listen") {
            // Splitting at the last colon keeps an IPv6 host whole: "[::1]:8080" gives "[::1]" and
            // 8080.
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0 || !whole(v.substr(colon + 1), o.port, 0) ||
                o.port > 65535)
                return bad("--listen takes HOST:PORT");
            o.host = v.substr(0, colon);
        } else if (a == "--database") {
            o.database = v;
        } else if (a == "--workers") {
            if (!whole(v, o.workers, 1) || o.workers > 256) return bad("--workers takes 1 to 256");
        } else if (a == "--content") {
            o.contentDir = v;
        } else if (a == "--game") {
            o.gameProgram = v;
        } else if (a == "--cpu-seconds") {
            if (!whole(v, o.cpuSeconds, 1)) return bad("--cpu-seconds takes a whole number of seconds");
        } else if (a == "--memory-mb") {
            if (!whole(v, o.memoryMb, 0LL)) return bad("--memory-mb takes a whole number");
        } else if (a == "--timeout-seconds") {
            if (!seconds(v, o.timeoutSeconds)) return bad("--timeout-seconds takes a number of seconds");
        } else if (a == "--lease-seconds") {
            if (!seconds(v, o.leaseSeconds)) return bad("--lease-seconds takes a number of seconds");
        } else if (a == "--requests-per-minute") {
            // The 0.0 makes this a double, so a fraction such as 0.5 is accepted.
            if (!whole(v, o.requestsPerMinute, 0.0)) return bad("--requests-per-minute takes a number");
        } else if (a == "--runs-per-minute") {
            if (!whole(v, o.runsPerMinute, 0.0)) return bad("--runs-per-minute takes a number");
        } else if (a == "--cors-origin") {
            o.corsOrigin = v;
        } else if (a == "--port-file") {
            o.portFile = v;
        } else {
            return bad("unknown option " + a);
        }
    }
    r.ok = true;
    return r;
}

}  // namespace server
