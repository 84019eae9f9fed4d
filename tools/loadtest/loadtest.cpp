// loadtest — how fast the score server verifies runs and answers leaderboard reads.
//
//   build/tools/loadtest/loadtest [--battles N] [--runs N] [--workers N] [--clients N]
//                                 [--reads N] [--database ADDRESS] [--reuse 1] [--server PROGRAM]
//
// Fills the database with N stored battles (10 per player, straight through the storage;
// with --reuse 1, a database this program filled before is read as it is, its players'
// ids kept beside it in ADDRESS.players, so two builds' servers (--server) can take turns over
// the same battles),
// starts searchlight-server on a free loopback port over it (playing runs with the program it
// finds by default), then has the clients upload
// runs (the golden first battle, each by a new player) and, once they are verified, read
// the boards (all, week, day; one read in four around a player). It prints the runs
// verified per second per worker, verification against real time per worker, and the
// p50/p99 latency of the board reads. A benchmark, not a test: it asserts nothing.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Clock.h"
#include "ReplayFile.h"
#include "Secrets.h"
#include "Storage.h"

// Control runs straight down main: the database is filled or an earlier filling is picked up, the
// server is spawned over it, and two rounds of client threads then talk to it over HTTP, first
// posting runs and later reading boards. The player ids gathered while filling are what the second
// round draws from. In both rounds the threads share one atomic counter that hands out request
// numbers, and they are joined before their results are used. The server's own metrics supply the
// verification figures, while the read latencies are measured here, around each request.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Defaults for a run without arguments. An empty database means a file in the temporary folder,
// which is deleted at the end; a database given by address is left in place.
struct Options {
    long long battles = 1000000;
    int runs = 200, workers = 2, clients = 8, reads = 20000;
    bool reuse = false;
    std::string database, serverProgram = SL_SERVER_EXE;
};

// A file that cannot be opened gives an empty string, which the wait for the port file relies on.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every battle in the current day, so the day's and the week's boards hold them all.
bool seed(server::Storage& storage, long long battles, std::vector<std::string>& players) {
    // The fixed seed gives the same sequence of points at every filling, each from 0 to 3999.
    std::mt19937 random(7);
    // Rounded up, so a remainder gets a player of its own: 25 battles give (25 + 9) / 10 = 3
    // players, holding 10, 10 and 5.
    const long long count = (battles + 9) / 10;
    for (long long i = 0; i < count; ++i) {
        const std::string player = server::newId(), run = server::newId();
        if (!storage.addPlayer(player, server::tokenHash(server::newToken()), server::nowMs()) ||
            !storage.addRun(run, player, "seeded", server::nowMs()))
            return false;
        // The run takes the add, claim and finish steps in order, but the verdict is made up here
        // and nothing is played. Finishing names the claimed run's id and the same "seed" claimant
        // as the claim.
        std::optional<server::ClaimedRun> claimed = storage.claimRun("seed", server::nowMs(), 60000);
        if (!claimed) return false;
        server::Verdict verdict;
        verdict.verified = true;
        for (int b = 0; b < 10 && i * 10 + b < battles; ++b)
            verdict.battles.push_back({static_cast<long long>(random() % 4000), 60.0});
        if (!storage.finishRun(claimed->id, "seed", verdict, server::nowMs())) return false;
        // Listed only once the run is finished, so each id in the list belongs to a player whose
        // verdict was stored.
        players.push_back(player);
        if ((i + 1) % 10000 == 0) std::fprintf(stderr, "  %lld battles stored\n", (i + 1) * 10);
    }
    return true;
}

// Takes a copy because it sorts. The index is p times the size, rounded down: for 4 values and p =
// 0.5 that is index 2, the third smallest. The min keeps p = 1 inside the vector, and no values
// give 0, as when no read was made around a player.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The name goes into the pattern as a regular expression, so callers escape the braces of a label.
// The leading newline ties the match to the start of a line, which keeps out comment lines that
// mention the same name. A metric that is not found counts as 0.
double metric(const std::string& text, const std::string& name) {
    std::smatch m;
    const std::regex line("\n" + name + " ([0-9.e+]+)");
    return std::regex_search(text, m, line) ? std::stod(m[1]) : 0;
}

}  // namespace

// Returns 2 for an unknown option and 1 when the set-up fails. Requests that fail later are only
// counted and printed, and the result is still 0.
int main(int argc, char** argv) {
    Options o;
    // Options are read in pairs, which is why --reuse takes a value too.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--battles")
            o.battles = std::stoll(v);
        else if (a == "--runs")
            o.runs = std::stoi(v);
        else if (a == "--workers")
            o.workers = std::stoi(v);
        else if (a == "--clients")
            o.clients = std::stoi(v);
        else if (a == "--reads")
            o.reads = std::stoi(v);
        else if (a == "--database")
            o.database = v;
        else if (a == "--reuse")
            o.reuse = v == "1";
        else if (a == "--server")
            o.serverProgram = v;
        else {
            std::fprintf(stderr, "loadtest: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::string dir = (fs::temp_directory_path() / "sl-loadtest-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so dir holds the real folder name from
    // here on.
    if (!mkdtemp(dir.data())) return 1;
    const std::string database = o.database.empty() ? dir + "/scores.sqlite" : o.database;

    std::vector<std::string> players;
    const std::string playersFile = database + ".players";
    if (o.reuse) {
        std::ifstream in(playersFile);
        for (std::string id; std::getline(in, id);) players.push_back(id);
        if (!players.empty())
            std::printf("reusing the %zu players of %s\n", players.size(), database.c_str());
    }
    // Also reached with --reuse when the list of players is absent or empty, so the first such run
    // fills the database and the following ones read it.
    if (players.empty()) {
        std::string error;
        // The storage belongs to this block and is destroyed at its end, before the server is
        // started on the same database.
        std::unique_ptr<server::Storage> storage = server::openStorage(database, 2, error);
        if (!storage) {
            std::fprintf(stderr, "loadtest: %s\n", error.c_str());
            return 1;
        }
        const auto t0 = Clock::now();
        if (!seed(*storage, o.battles, players)) {
            std::fprintf(stderr, "loadtest: the battles could not be stored\n");
            return 1;
        }
        std::printf("stored %lld battles of %zu players in %.1f s\n", o.battles, players.size(),
                    std::chrono::duration<double>(Clock::now() - t0).count());
        // The list is written only after the whole filling has succeeded.
        if (o.reuse) {
            std::ofstream out(playersFile);
            for (const std::string& id : players) out << id << '\n';
        }
    }

    const std::string portFile = dir + "/port", log = dir + "/server.log";
    // Port 0 lets the system pick a free port; the server reports which one through the port file.
    std::vector<std::string> args = {o.serverProgram,
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--database",
                                     database,
                                     "--port-file",
                                     portFile,
                                     "--workers",
                                     std::to_string(o.workers),
                                     "--content",
                                     SL_CONTENT_DIR,
                                     "--requests-per-minute",
                                     "0",
                                     "--runs-per-minute",
                                     "0"};
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn. The array has to end with a null pointer.
    std::vector<char*> argvv;
    for (std::string& s : args) argvv.push_back(s.data());
    argvv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added: standard output is opened on the log first, and
    // standard error is then made a copy of it.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argvv[0], &actions, nullptr, argvv.data(), environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    // Ends the server and clears the folder on every return below. The server is killed and waited
    // for before the folder goes, since its log, and by default its database, lie there.
    struct Stop {
        pid_t pid;
        std::string dir;
        ~Stop() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } stop{pid, dir};
    int port = 0;
    // Polls every 10 ms, at most 3000 times, so the server has about 30 seconds to write its port.
    for (int i = 0; i < 3000 && port == 0; ++i) {
        const std::string text = readAll(portFile);
        if (!text.empty()) port = std::stoi(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port == 0) {
        std::fprintf(stderr, "loadtest: the server did not start:\n%s", readAll(log).c_str());
        return 1;
    }

    // The golden first battle, recorded with the content the server plays.
    const host::ReplayReadResult golden = host::readReplay(std::string(SL_GOLDEN_DIR) + "/first-battle.rpl");
    if (!golden.ok) return 1;
    // Formatted once and only read by the threads. All uploads carry the same battle, so one scene
    // length serves for every run in the figures below.
    const std::string replay = host::formatReplay(golden.replay);
    const double sceneSeconds = golden.replay.sceneSeconds();

    // Uploads: each client makes players and sends one run for each.
    std::atomic<int> next{0}, failed{0};
    std::vector<std::string> runs(size_t(o.runs));
    const auto uploadStart = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < o.clients; ++c)
        clients.emplace_back([&] {
            httplib::Client http("127.0.0.1", port);
            // Each number is handed to exactly one client, so a quicker client takes more runs and
            // no two threads write the same element of runs. A number whose request fails is used
            // up and not tried again.
            for (int i; (i = next++) < o.runs;) {
                auto made = http.Post("/v1/players", "", "application/json");
                if (!made || made->status != 201) {
                    ++failed;
                    continue;
                }
                const nlohmann::json p = nlohmann::json::parse(made->body);
                auto sent =
                    http.Post("/v1/runs", {{"Authorization", "Bearer " + p["token"].get<std::string>()}},
                              replay, "text/plain");
                if (!sent || sent->status != 202) {
                    ++failed;
                    continue;
                }
                runs[size_t(i)] = nlohmann::json::parse(sent->body)["run"];
            }
        });
    for (std::thread& t : clients) t.join();
    clients.clear();
    httplib::Client http("127.0.0.1", port);
    // Uploads are answered before their runs are verified, so the clock is stopped only when the
    // server reports nothing pending.
    for (;;) {
        auto health = http.Get("/healthz");
        if (health && health->status == 200 && nlohmann::json::parse(health->body)["pending"] == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double uploadSeconds = std::chrono::duration<double>(Clock::now() - uploadStart).count();
    auto metrics = http.Get("/metrics");
    const std::string m = metrics ? metrics->body : "";
    const double verified = metric(m, "searchlight_runs_total\\{verdict=\"verified\"\\}");
    const double verifySeconds = metric(m, "searchlight_verification_seconds_sum");
    std::printf("%d runs uploaded by %d clients (%d failed), %.0f verified in %.2f s with %d workers\n",
                o.runs, o.clients, failed.load(), verified, uploadSeconds, o.workers);
    // The time covers uploading as well as verifying: 200 runs verified in 10 s by 2 workers print
    // 10.0.
    std::printf("  %.1f runs verified per second per worker\n", verified / uploadSeconds / o.workers);
    // Based on the server's summed verification time instead of the elapsed time. With 200 runs of
    // 60 scene seconds and a sum of 24 s, this prints 500 x real time and 120 ms each. The
    // conditions avoid dividing by a missing or zero metric.
    std::printf(
        "  verification %.0f x real time per worker (%.1f scene s per run, %.1f ms of verification each)\n",
        verifySeconds > 0 ? verified * sceneSeconds / verifySeconds : 0, sceneSeconds,
        verified > 0 ? 1000 * verifySeconds / verified : 0);

    // Reads.
    const char* periods[] = {"all", "week", "day"};
    // Per client: the top rows' reads and the reads around a player.
    std::vector<std::vector<double>> latencies(size_t(o.clients)), aroundLatencies(size_t(o.clients));
    // The upload threads have been joined, so the counters can start again for the reads.
    next = 0;
    failed = 0;
    for (int c = 0; c < o.clients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client reader("127.0.0.1", port);
            // One generator per client, seeded with its number: it needs no lock, and its sequence
            // of draws repeats from run to run.
            std::mt19937 random(static_cast<unsigned>(c));
            for (int i; (i = next++) < o.reads;) {
                std::string path = std::string("/v1/leaderboard?limit=10&period=") + periods[i % 3];
                // As 3 and 4 share no factor, reads around a player go through all the periods: i
                // = 3 asks for all, 7 for week, 11 for day.
                const bool around = i % 4 == 3 && !players.empty();
                if (around) path += "&around=" + players[random() % players.size()];
                // Only the request is timed, not the building of its path. Each client appends to
                // its own vector, so no lock disturbs the timing, and a failed read's time is kept
                // as well.
                const auto t0 = Clock::now();
                auto res = reader.Get(path.c_str());
                (around ? aroundLatencies : latencies)[size_t(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (!res || res->status != 200) ++failed;
            }
        });
    for (std::thread& t : clients) t.join();
    std::vector<double> top, aroundOne;
    for (const auto& l : latencies) top.insert(top.end(), l.begin(), l.end());
    for (const auto& l : aroundLatencies) aroundOne.insert(aroundOne.end(), l.begin(), l.end());
    // The overall percentiles come from the joined samples, because they cannot be worked out from
    // the percentiles of the two groups.
    std::vector<double> all = top;
    all.insert(all.end(), aroundOne.begin(), aroundOne.end());
    std::printf(
        "%d leaderboard reads by %d clients over %lld battles (%d failed): p50 %.2f ms, p99 %.2f ms\n",
        o.reads, o.clients, o.battles, failed.load(), percentile(all, 0.5), percentile(all, 0.99));
    std::printf("  the top rows: p50 %.2f ms, p99 %.2f ms; around a player: p50 %.2f ms, p99 %.2f ms\n",
                percentile(top, 0.5), percentile(top, 0.99), percentile(aroundOne, 0.5),
                percentile(aroundOne, 0.99));
    return 0;
}
