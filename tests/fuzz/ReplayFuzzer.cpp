// ReplayFuzzer.cpp — replay files (--replay), read and checked, then played.
//
// Each input is read twice: as it is, and sealed, that is with its closing line's digest
// made to match what precedes it. Without the seal nearly every mutation would stop at the
// digest, and the records behind it would never be read. A replay that is accepted holds
// only what the host can run (a screen and a frame time in range, records in frame order
// within the run, touches of whole fingers at finite points), written out again it reads
// back as the same replay, and played it hands back each record once, at its frame.
#include <algorithm>  // count_if
#include <cmath>
#include <string>
#include <vector>

#include "Digest.h"
#include "FuzzKit.h"
#include "InputPlayer.h"
#include "ReplayFile.h"

namespace {

bool sameHeader(const host::ReplayHeader& a, const host::ReplayHeader& b) {
    return a.pointWidth == b.pointWidth && a.pointHeight == b.pointHeight && a.frameTime == b.frameTime &&
           a.contentDigest == b.contentDigest && a.screens == b.screens && a.autoPause == b.autoPause &&
           a.settings == b.settings;
}

void checkAccepted(const host::Replay& replay) {
    const host::ReplayHeader& h = replay.header;
    fuzz::require(h.pointWidth > 0 && h.pointHeight > 0 && h.pointWidth <= 100000 && h.pointHeight <= 100000,
                  "a screen size out of range");
    fuzz::require(std::isfinite(h.frameTime) && h.frameTime > 0 && h.frameTime <= 1,
                  "an unusable frame time");
    for (const auto& [key, value] : h.settings) fuzz::require(!key.empty(), "a setting without a key");
    unsigned long long last = 0;
    for (const host::ReplayEntry& e : replay.entries) {
        fuzz::require(e.frame < replay.frames && e.frame >= last, "a record outside the run or out of order");
        last = e.frame;
        if (e.hostCall) {
            fuzz::require(!e.callback.empty(), "a host call-back without a name");
            continue;
        }
        if (e.savesChanged) continue;
        if (e.input.kind != eng::InputEvent::Kind::Touches) continue;
        fuzz::require(!e.input.touches.empty() && e.input.touches.size() <= host::Replay::kMaxTouches,
                      "a touch of no fingers or too many");
        for (const eng::Touch& t : e.input.touches)
            fuzz::require(
                t.getId() >= 0 && std::isfinite(t.getLocation().x) && std::isfinite(t.getLocation().y),
                "a finger without an id or a point");
    }

    // Written out again, it reads back the same, and writing that gives the same text.
    const std::string text = host::formatReplay(replay);
    const host::ReplayReadResult again = host::parseReplay(text);
    fuzz::require(again.ok, "a replay written out is refused");
    fuzz::require(sameHeader(again.replay.header, h) && again.replay.entries == replay.entries &&
                      again.replay.frames == replay.frames,
                  "a replay written out reads back otherwise");
    fuzz::require(host::formatReplay(again.replay) == text, "a replay written twice gives two texts");

    // Played frame by frame (only the frames that have records: a run may last 2^40 frames),
    // every record comes back once, inputs and call-backs each in the order written.
    host::InputPlayer player(replay);
    fuzz::require(player.frames() == replay.frames, "the player lasts otherwise than the replay");
    std::vector<host::ReplayEntry> played;
    for (size_t i = 0; i < replay.entries.size();) {
        const unsigned long long frame = replay.entries[i].frame;
        for (const std::string& callback : player.callbacksFor(frame))
            played.push_back(host::ReplayEntry::ofCallback(frame, callback));
        std::vector<eng::InputEvent> inputs;
        player.inputsFor(frame, inputs);
        for (eng::InputEvent& input : inputs)
            played.push_back(host::ReplayEntry::ofInput(frame, std::move(input)));
        while (i < replay.entries.size() && replay.entries[i].frame == frame) ++i;
    }
    // Marks of the saves are not played.
    const size_t playable = size_t(std::count_if(replay.entries.begin(), replay.entries.end(),
                                                 [](const host::ReplayEntry& e) { return !e.savesChanged; }));
    fuzz::require(played.size() == playable, "the player lost or repeated a record");
    // The player gives a frame's call-backs before its inputs; within each kind the order holds.
    for (bool hostCall : {false, true}) {
        std::vector<const host::ReplayEntry*> written, got;
        for (const host::ReplayEntry& e : replay.entries)
            if (e.hostCall == hostCall && !e.savesChanged) written.push_back(&e);
        for (const host::ReplayEntry& e : played)
            if (e.hostCall == hostCall) got.push_back(&e);
        fuzz::require(written.size() == got.size(), "the player mixed inputs and call-backs");
        for (size_t i = 0; i < written.size(); ++i)
            fuzz::require(*written[i] == *got[i], "the player gave a record otherwise or out of order");
    }
}

void read(const std::string& text) {
    const host::ReplayReadResult result = host::parseReplay(text);
    if (!result.ok) {
        fuzz::require(!result.error.empty() && result.error.find('\n') == std::string::npos,
                      "a refused replay without a one-line reason");
        return;
    }
    fuzz::require(result.error.empty(), "an accepted replay with an error");
    checkAccepted(result.replay);
}

// `text` with its closing line's digest replaced by the digest of what precedes it (the
// frame count it gives is kept), or with a closing line added when it has none.
std::string sealed(const std::string& text) {
    std::string body = text;
    if (!body.empty() && body.back() != '\n') body += '\n';
    const size_t lastStart = body.size() < 2 ? std::string::npos : body.rfind('\n', body.size() - 2);
    const size_t closingStart = lastStart == std::string::npos ? 0 : lastStart + 1;
    std::string frames = "1000";
    if (body.compare(closingStart, 4, "end ") == 0) {
        const size_t begin = closingStart + 4;
        const size_t space = body.find_first_of(" \n", begin);
        frames = body.substr(begin, space - begin);
        body.resize(closingStart);
    }
    host::Digest digest;
    digest.add(body);
    return body + "end " + frames + " " + digest.hex() + "\n";
}

void readReplay(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    read(text);
    read(sealed(text));
}

const fuzz::Registration harness("replay", &readReplay);

}  // namespace
