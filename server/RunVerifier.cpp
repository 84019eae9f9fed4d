// RunVerifier.cpp — the checks in order (cheapest first), then the game's replay.
#include "RunVerifier.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ReplayFile.h"

namespace server {

namespace {

// Judges an uploaded run and returns a Verdict, either refused with a reason or verified with the
// battles and progress the replay produced. verifyRun first tests the replay text in memory, then
// writes it to a directory of its own, has a child process play it, and turns the way that child
// ended into the verdict. The helpers serve that last step: refusalReason explains a refusal from
// the child's error output, and readReport fills the verdict from its report.
Verdict rejected(std::string reason) {
    Verdict v;
    v.reason = std::move(reason);
    return v;
}

// A file that cannot be opened reads as an empty string, which readReport then refuses as
// unparsable.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the game's report says: each battle's score and length, and the saved totals at the end.
bool readReport(const std::string& text, Verdict& verdict) {
    // With exceptions off, bad JSON gives a discarded value that is not an object, so the next
    // test catches it.
    const nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    if (!report.is_object() || !report.contains("battles") || !report["battles"].is_array() ||
        !report.contains("savedAtEnd") || !report["savedAtEnd"].is_object())
        return false;
    for (const nlohmann::json& battle : report["battles"]) {
        if (!battle.is_object() || !battle.contains("score") || !battle["score"].is_number_integer() ||
            !battle.contains("seconds") || !battle["seconds"].is_number())
            return false;
        // Battles are added as they are read, so a bad later entry leaves the earlier ones behind;
        // verifyRun clears them.
        verdict.battles.push_back({battle["score"].get<long long>(), battle["seconds"].get<double>()});
    }
    return Progress::fromJson(report["savedAtEnd"].dump(), verdict.progressAfter);
}

// Stream formatting drops trailing zeros: 120.0 reads "120", where std::to_string would give
// "120.000000".
std::string seconds(double s) {
    std::ostringstream text;
    text << s;
    return text.str();
}

}  // namespace

// For "searchlight: cannot replay run.rpl: bad header" and a newline, the marker is at 11, the
// search for the next ": " starts at 27 and finds it at 34, and the 10 characters from 36 up to
// the newline are the reason.
std::string refusalReason(const std::string& errorOutput) {
    // The program says "searchlight: cannot replay FILE: WHY" on one line.
    const std::string marker = ": cannot replay ";
    const size_t at = errorOutput.find(marker);
    if (at == std::string::npos) return "the game refused the replay";
    const size_t why = errorOutput.find(": ", at + marker.size());
    const size_t end = errorOutput.find('\n', at);
    // A ": " past the end of the line belongs to other output, so the general reason is given
    // instead.
    if (why == std::string::npos || (end != std::string::npos && why > end))
        return "the game refused the replay";
    return "the game refused the replay: " +
           errorOutput.substr(why + 2, end == std::string::npos ? end : end - why - 2);
}

Verdict verifyRun(const std::string& runId, const std::string& replayText, const Progress& progress,
                  const VerifierConfig& config) {
    // The size is tested before parsing, so the parser's work is bounded by the configured limit.
    if (replayText.size() > config.maxReplayBytes)
        return rejected("the replay is larger than " + std::to_string(config.maxReplayBytes) + " bytes");
    const host::ReplayReadResult read = host::parseReplay(replayText);
    if (!read.ok) return rejected("the replay is refused: " + read.error);
    const host::Replay& replay = read.replay;
    if (replay.header.contentDigest != config.contentDigest)
        return rejected("it was recorded with other content (digest " + replay.header.contentDigest +
                        "; this server plays " + config.contentDigest + ")");
    if (replay.sceneSeconds() > host::Replay::kMaxSceneSeconds)
        return rejected("it lasts " + seconds(replay.sceneSeconds()) + " s, longer than the " +
                        seconds(host::Replay::kMaxSceneSeconds) + " s a run may last");
    Progress claimed;
    std::string why;
    if (!Progress::fromSettings(replay.header.settings, claimed, why)) return rejected(why);
    // The replay's header states the progress it began with; a run played from any other progress
    // would not continue the player's verified history.
    if (!(claimed == progress))
        return rejected("it starts from a progress (" + claimed.describe() +
                        ") that is not where the player's verified runs left it (" + progress.describe() +
                        ")");

    const std::filesystem::path dir = std::filesystem::path(config.workDir) / runId;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Removes the directory on every way out from here, the early return below included. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{dir};
    const std::string replayPath = (dir / "run.rpl").string(), reportPath = (dir / "report.json").string(),
                      errorPath = (dir / "errors.txt").string();
    {
        // The inner block closes the file before the child starts. An earlier failure to create
        // the directory also shows up here, as a failed write.
        std::ofstream out(replayPath, std::ios::binary);
        out << replayText;
        if (!out.flush()) return rejected("the server could not write the replay to play it");
    }
    const ChildOutcome child = runChild({config.gameProgram, "--headless", "--no-drawing", "--content",
                                         config.contentDir, "--content-digest", config.contentDigest,
                                         "--replay", replayPath, "--report", reportPath},
                                        config.limits, errorPath, dir.string());
    Verdict verdict;
    switch (child.end) {
        case ChildOutcome::End::NotStarted:
            verdict = rejected("the server could not start the game to play it");
            break;
        case ChildOutcome::End::TimedOut:
            verdict =
                rejected("its verification took longer than " + seconds(config.limits.wallSeconds) + " s");
            break;
        case ChildOutcome::End::Signalled:
            // The kernel sends SIGXCPU at the soft CPU limit and SIGKILL at the hard one, so both
            // are reported as the CPU budget.
            verdict =
                child.signal == SIGXCPU || child.signal == SIGKILL
                    ? rejected("its verification went past its CPU budget of " +
                               std::to_string(config.limits.cpuSeconds) + " s")
                    : rejected("the game's replay of it stopped on signal " + std::to_string(child.signal));
            break;
        case ChildOutcome::End::Exited:
            // Exit status 2 is the one taken as a refusal explained in the error output; other
            // non-zero statuses are reported by number.
            if (child.exitCode == 2) {
                verdict = rejected(refusalReason(readAll(errorPath)));
            } else if (child.exitCode != 0) {
                verdict = rejected("the game's replay of it failed (exit status " +
                                   std::to_string(child.exitCode) + ")");
            } else if (!readReport(readAll(reportPath), verdict)) {
                verdict = rejected("the game's replay of it wrote no readable report");
            } else {
                verdict.verified = true;
            }
            break;
    }
    // Drops whatever a partly read report left, so a refused run carries no battles or progress.
    if (!verdict.verified) {
        verdict.battles.clear();
        verdict.progressAfter = Progress();
    }
    // Set last because assigning from rejected() replaces the whole verdict.
    verdict.verifySeconds = child.seconds;
    return verdict;
}

}  // namespace server
