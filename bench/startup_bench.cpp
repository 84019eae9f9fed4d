// startup_bench.cpp — start-up to the first frame and peak memory: the game against a minimal
// SDL + GL program (bench/minimal/minimal_sdl_gl.cpp), in the same run.
//
// Each iteration starts both programs one after the other (in turn first), each with a
// 768 × 1024 window under the offscreen video driver (Mesa; `/0`) or in the X display of
// $DISPLAY (`/1`: run it under Xvfb, where a present copies the frame; skipped
// without one), and the dummy audio driver: the
// game as `searchlight --frames 1` with a save folder of its own (made by the first run and
// found by the others, as a player's is), the yardstick with one clear and one swap. The
// time runs from the fork to the line each prints once its first frame is shown (the game's
// "ran 1 frames", the yardstick's "first frame"); the peak memory is the child's
// largest resident set (getrusage of the waited-for child), and the processor time of the
// whole run (user + system, exit included), which a busy machine disturbs less than the
// wall clock. Counters: the medians of both and their ratios (ours / minimal: below 1 means
// less). Not part of ./test.
// Run: taskset -c 0-3 build/bench/startup_bench (under xvfb-run -a -s "-screen 0 1280x1024x24" for
// both cases)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;  // to the first frame
    double peakMb = 0;
    double cpuSeconds = 0;  // user + system, the whole run
    bool ok = false;
};

// Starts `argv`, waits for a line of its stderr containing `marker`, then for its exit.
Run runUntil(const std::vector<std::string>& argv, const char* marker, const char* videoDriver) {
    Run run;
    int err[2];
    if (pipe(err) != 0) return run;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
        close(err[0]);
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(err[1]);
    std::string seen;
    char buffer[4096];
    bool marked = false;
    for (;;) {
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, size_t(n));
        if (!marked && seen.find(marker) != std::string::npos) {
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            marked = true;
        }
    }
    close(err[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ok = marked && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) std::fprintf(stderr, "%s failed:\n%s\n", argv[0].c_str(), seen.c_str());
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    const char* videoDriver = state.range(0) == 1 ? "x11" : "offscreen";
    if (state.range(0) == 1 && !std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under xvfb-run -a)");
        return;
    }
    char saves[] = "/tmp/sl-startup-XXXXXX";
    if (!mkdtemp(saves)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<std::string> game = {SL_GAME_PROGRAM, "--frames",  "1",           "--fixed-dt", "0.0166",
                                     "--size",        "768x1024",  "--points",    "768x1024",   "--save-dir",
                                     saves,           "--content", SL_CONTENT_DIR};
    game.push_back("--verbose");  // the run's last line is a debug line
    const std::vector<std::string> minimal = {SL_MINIMAL_PROGRAM, "768", "1024"};
    std::vector<double> ours, theirs, oursMb, theirsMb, oursCpu, theirsCpu;
    bool gameFirst = true;
    for (auto _ : state) {
        Run a, b;
        if (gameFirst) {
            a = runUntil(game, "ran 1 frames", videoDriver);
            b = runUntil(minimal, "first frame", videoDriver);
        } else {
            b = runUntil(minimal, "first frame", videoDriver);
            a = runUntil(game, "ran 1 frames", videoDriver);
        }
        gameFirst = !gameFirst;
        if (!a.ok || !b.ok) {
            state.SkipWithError("a program did not show its first frame");
            break;
        }
        state.SetIterationTime(a.seconds);
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
        oursMb.push_back(a.peakMb);
        theirsMb.push_back(b.peakMb);
        oursCpu.push_back(a.cpuSeconds);
        theirsCpu.push_back(b.cpuSeconds);
    }
    std::string rm = std::string("rm -rf ") + saves;
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", saves);
    if (ours.empty()) return;
    state.counters["ours_ms"] = 1000 * median(ours);
    state.counters["minimal_ms"] = 1000 * median(theirs);
    state.counters["time_ratio"] = median(ours) / median(theirs);
    state.counters["ours_peak_mb"] = median(oursMb);
    state.counters["minimal_peak_mb"] = median(theirsMb);
    state.counters["memory_ratio"] = median(oursMb) / median(theirsMb);
    state.counters["ours_cpu_ms"] = 1000 * median(oursCpu);
    state.counters["minimal_cpu_ms"] = 1000 * median(theirsCpu);
    state.counters["cpu_ratio"] = median(oursCpu) / median(theirsCpu);
}

BENCHMARK(BM_StartUpToFirstFrame)
    ->ArgName("display")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
