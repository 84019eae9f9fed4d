// ReplayFile.h — the replay file: what a run needs to be played again exactly.
//
// A text file, one record per line, so a replay can be read in a bug report and its changes
// read in a review. The header holds the format version, the screen in points, the fixed
// frame time, a digest of the content folder, whether the host showed its screens over the
// game, whether losing the focus paused a battle, the device's language, and the saved settings at the start;
// then, in frame order, every input the game got, every call-back the host's services made and a mark for each
// frame in which the saves changed; the last line holds the number of frames the run lasted and a digest of
// everything before it, so a damaged or cut file is refused instead of replayed wrongly. A recording cut by a
// crash can be closed afterwards (closeCutRecording): it then says so, and plays up to its last mark or record
// and stops there, as the crashed program did, without the program's exit. Texts are written with spaces, control characters and backslashes as
// \xHH. Numbers are written shortest and exact, whatever the locale. Depends on Digest.h, eng/InputEvent.h.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Digest.h"
#include "eng/InputEvent.h"

namespace host {

/// What a replay holds before its inputs.
struct ReplayHeader {
    int pointWidth = 768, pointHeight = 1024;
    float frameTime = 1.0f / 60.0f;
    std::string contentDigest;  ///< ContentDigest of the content folder
    bool screens = false;       ///< the host's own screens shown over the game (a window)
    bool autoPause = true;      ///< a battle pauses when the window loses the focus
    /// The device's language as a locale name ("ru"), which the game shows when the player
    /// chose none; empty in replays made before it was recorded (they play in this device's).
    std::string deviceLanguage;
    /// The saved settings at the start: key and stored text, in key order.
    std::vector<std::pair<std::string, std::string>> settings;
};

/// One thing that reached the game in a frame: an input, or a host call-back by name; or a
/// mark that the saves changed in that frame (which a replay does not play: it tells how far
/// a crashed recording got).
struct ReplayEntry {
    unsigned long long frame = 0;
    bool hostCall = false;
    bool savesChanged = false;  ///< a mark, neither input nor call-back
    eng::InputEvent input;  ///< when neither hostCall nor savesChanged
    std::string callback;   ///< when hostCall

    static ReplayEntry ofInput(unsigned long long frame, eng::InputEvent input);
    static ReplayEntry ofCallback(unsigned long long frame, std::string callback);
    static ReplayEntry ofSavesChanged(unsigned long long frame);
    /// An input to give the game (not a call-back, not a mark).
    bool isInput() const { return !hostCall && !savesChanged; }
};

bool operator==(const ReplayEntry& a, const ReplayEntry& b);

/// A whole replay.
struct Replay {
    /// The format this program writes and reads.
    static constexpr int kVersion = 1;
    /// Fingers of one touch event, at most.
    static constexpr size_t kMaxTouches = 32;
    // The cap on a replay's length, the score server's and the program's: readReplay and
    // parseReplay refuse a replay past any of the three, and a recording closes when it
    // reaches them (the run goes on unrecorded), so every recording can be played and sent.
    /// The longest run a score server takes, in scene seconds (frames × frame time): two
    /// hours hold several battles at the highest levels, whose longest lasts about 19 minutes.
    static constexpr double kMaxSceneSeconds = 2 * 60 * 60;
    /// The most frames, whatever the frame time: the longest run at 240 frames a second.
    static constexpr unsigned long long kMaxFrames = 2ULL * 60 * 60 * 240;
    /// The largest replay file a score server takes: a finger moving in every frame of
    /// the longest run writes about 20 MB.
    static constexpr size_t kMaxFileBytes = 24u << 20;
    /// The most frames a run of frame time `frameTime` may last under the cap.
    static unsigned long long maxFrames(float frameTime);

    /// Scene seconds the run lasts.
    double sceneSeconds() const { return double(frames) * double(header.frameTime); }

    ReplayHeader header;
    std::vector<ReplayEntry> entries;  ///< in frame order
    unsigned long long frames = 0;     ///< frames the run lasted
    /// The recording was cut (the program crashed or was killed) and closed afterwards: the
    /// run stops after its frames without what the program does at its exit (crediting a
    /// battle under way), as the crashed one did.
    bool cut = false;
};

/// The outcome of reading a replay: the replay, or why it was refused (one line).
struct ReplayReadResult {
    bool ok = false;
    std::string error;
    Replay replay;
};

/// Reads and checks the replay file at `path`.
ReplayReadResult readReplay(const std::string& path);
/// Reads and checks a replay from its text.
ReplayReadResult parseReplay(const std::string& text);
/// The text of a whole replay file.
std::string formatReplay(const Replay& replay);
/// Reads one record as a replay file writes it ("input 120 key escape", "host 300 NAME").
bool parseReplayEntry(const std::string& line, ReplayEntry& entry, std::string& why);
/// Closes the text of a recording that was cut before its closing line (the program crashed
/// or was killed): a line cut in the middle goes, the run ends after its last record (the
/// saves' last mark among them) and is marked cut. False with `why` when what is left is not
/// the start of a replay (no whole header), or is already closed.
bool closeCutRecording(const std::string& text, std::string& closed, std::string& why);

/// Where a recording's text goes as it is written: a file on a desktop, the browser's
/// storage on the web.
class ReplayOutput {
public:
    virtual ~ReplayOutput() = default;
    /// Appends `text`; false when it could not be taken.
    virtual bool write(const std::string& text) = 0;
    /// Keeps what was written so far (a crash after this loses none of it).
    virtual bool flush() = 0;
    /// Flushes and closes; false when some of it could not be kept.
    virtual bool close() = 0;
};

/// Writes a replay file as the run goes: the header at once, the entries as they come, the
/// closing line at the end. A failure is remembered; error() says what it was.
class ReplayWriter {
public:
    ReplayWriter() = default;
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    /// Creates `path` (replacing it; only a regular file) and writes the header. False when it
    /// cannot be written.
    bool open(const std::string& path, const ReplayHeader& header);
    /// Writes the header to `output`, which `name` names in errors. False when it cannot be written.
    bool open(std::unique_ptr<ReplayOutput> output, const std::string& name, const ReplayHeader& header);
    /// Appends one entry (its frame must not be before the last one's).
    void add(const ReplayEntry& entry);
    /// Puts what was written so far into the file.
    void flush();
    /// Writes the closing line for a run of `frames` frames and closes. True when all of the
    /// file was written.
    bool finish(unsigned long long frames);
    bool isOpen() const { return output_ != nullptr; }
    const std::string& error() const { return error_; }

private:
    void write(const std::string& line);

    std::unique_ptr<ReplayOutput> output_;
    std::string path_, error_;
    Digest digest_;
};

}  // namespace host
