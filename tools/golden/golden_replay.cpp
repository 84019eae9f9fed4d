// golden-replay — what tools/golden/rerecord.py does to replay files, with the game's own
// replay reader and writer.
//
//   golden-replay stamp CONTENT FILE...
//       writes the digest of the content folder CONTENT into each replay's header (and so its
//       closing digest); the inputs and the frame count stay as they are.
//   golden-replay script RECORDING SCRIPT OUT
//       writes OUT: RECORDING changed by the lines of SCRIPT, in order:
//         cut FRAME      the records from FRAME on are dropped; a finger still down is lifted
//                        there, where it was
//         frames N       the run lasts N frames
//         input ... / host ...   a record as a replay writes it, put after those of its frame
//       Blank lines and lines starting with '#' are skipped.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ContentDigest.h"
#include "ReplayFile.h"

namespace {

bool write(const std::string& path, const host::Replay& replay) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << host::formatReplay(replay);
    return bool(out.flush());
}

int stamp(const std::string& content, int count, char** files) {
    const std::string digest = host::contentDigest(content);
    if (digest.empty()) {
        std::fprintf(stderr, "golden-replay: cannot read the content folder %s\n", content.c_str());
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        host::ReplayReadResult read = host::readReplay(files[i]);
        if (!read.ok) {
            std::fprintf(stderr, "golden-replay: %s: %s\n", files[i], read.error.c_str());
            return 1;
        }
        if (read.replay.header.contentDigest == digest) continue;
        std::printf("%s: content %s -> %s\n", files[i], read.replay.header.contentDigest.c_str(),
                    digest.c_str());
        read.replay.header.contentDigest = digest;
        if (!write(files[i], read.replay)) {
            std::fprintf(stderr, "golden-replay: cannot write %s\n", files[i]);
            return 1;
        }
    }
    return 0;
}

// Lifts every finger still down before `frame` at its last place, at `frame`.
void liftFingers(std::vector<host::ReplayEntry>& entries, unsigned long long frame) {
    std::map<int, eng::Vec2> down;
    for (const host::ReplayEntry& e : entries) {
        if (!e.isInput() || e.input.kind != eng::InputEvent::Kind::Touches) continue;
        for (const eng::Touch& t : e.input.touches) {
            if (e.input.phase == eng::TouchPhase::Ended || e.input.phase == eng::TouchPhase::Cancelled)
                down.erase(t.getId());
            else
                down[t.getId()] = t.getLocation();
        }
    }
    if (down.empty()) return;
    std::vector<eng::Touch> touches;
    for (const auto& [id, at] : down) touches.emplace_back(id, at);
    entries.push_back(host::ReplayEntry::ofInput(
        frame, eng::InputEvent::touch(eng::TouchPhase::Ended, std::move(touches))));
}

int script(const std::string& recording, const std::string& scriptPath, const std::string& outPath) {
    host::ReplayReadResult read = host::readReplay(recording);
    if (!read.ok) {
        std::fprintf(stderr, "golden-replay: %s: %s\n", recording.c_str(), read.error.c_str());
        return 1;
    }
    host::Replay& replay = read.replay;
    std::ifstream in(scriptPath);
    if (!in) {
        std::fprintf(stderr, "golden-replay: cannot read %s\n", scriptPath.c_str());
        return 1;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word) || word[0] == '#') continue;
        unsigned long long n = 0;
        std::string why;
        if (word == "cut" && fields >> n) {
            std::erase_if(replay.entries, [n](const host::ReplayEntry& e) { return e.frame >= n; });
            liftFingers(replay.entries, n);
        } else if (word == "frames" && fields >> n) {
            replay.frames = n;
        } else {
            host::ReplayEntry entry;
            if (!host::parseReplayEntry(line, entry, why)) {
                std::fprintf(stderr, "golden-replay: %s:%d: %s\n", scriptPath.c_str(), number,
                             why.empty() ? "not a script line" : why.c_str());
                return 1;
            }
            const auto after = std::upper_bound(
                replay.entries.begin(), replay.entries.end(), entry.frame,
                [](unsigned long long frame, const host::ReplayEntry& e) { return frame < e.frame; });
            replay.entries.insert(after, std::move(entry));
        }
    }
    if (!replay.entries.empty() && replay.entries.back().frame >= replay.frames) {
        std::fprintf(stderr, "golden-replay: a record at frame %llu, after the run's last frame\n",
                     replay.entries.back().frame);
        return 1;
    }
    if (!write(outPath, replay)) {
        std::fprintf(stderr, "golden-replay: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "stamp" && argc >= 4) return stamp(argv[2], argc - 3, argv + 3);
    if (command == "script" && argc == 5) return script(argv[2], argv[3], argv[4]);
    std::fputs(
        "usage: golden-replay stamp CONTENT FILE...\n"
        "       golden-replay script RECORDING SCRIPT OUT\n",
        stderr);
    return 2;
}
