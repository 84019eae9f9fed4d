// ReplayFile.cpp — writing and checking replay files.
//
// Reading checks, in this order: the first line names the format (else it is not a replay),
// the version is one this program knows, the closing line is there (else it was cut), the
// digest of what precedes it matches (else it was changed), and every line before it is a
// well-formed record in frame order within the run's frames. Any failure refuses the whole
// file with one line saying which of these it was and where. A recording cut by a crash is
// closed by reading it the same way up to where it stops.
#include "ReplayFile.h"

#include <sys/stat.h>  // the file's size before it is read

#include <algorithm>  // min
#include <charconv>   // exact, locale-independent numbers
#include <cmath>      // floor, isfinite

#include "eng/RegularFile.h"
#include "eng/Value.h"  // formatFloat, parseFloat where to_chars has no decimals

namespace host {

namespace {

// The constants kMagic, kEnd, kSaved and kCut are shared by the writing and the reading side, so
// changing one makes existing replay files unreadable. They contain no space, because splitFields
// compares them as whole fields.
constexpr const char* kMagic = "searchlight-replay";
constexpr const char* kEnd = "end";
constexpr const char* kSaved = "saved";  // the saves changed in this frame
constexpr const char* kCut = "cut";      // the recording was closed after a crash
// Bounds that keep a damaged number from turning into a run of years or a huge screen.
constexpr int kMaxPoints = 100000;
// The largest finger id accepted is 65536 itself, since parseInput refuses only ids above it.
constexpr int kMaxFingerId = 1 << 16;
constexpr float kMaxCoordinate = 1e6f;

// The position in this table is the numeric value of eng::TouchPhase: formatEntry indexes it with
// the enum and parseInput casts the index back. Reordering the enum or the table would silently
// change the meaning of stored replays.
const char* const kPhaseNames[] = {"began", "moved", "ended", "cancelled"};
// Indexed by the numeric value of eng::Key in both directions, like the phase names. A key added
// to the enum needs its name here at the same position, or formatEntry reads past the table.
const char* const kKeyNames[] = {"other", "escape", "enter", "space", "m",    "f11",
                                 "tab",   "left",   "right", "up",    "down", "tab-back"};

// Narrows to float before formatting, so the text is the shortest one that gives back the same
// float. The default frame time of 1/60 comes out as 0.016666668, without the digits a double
// would add.
std::string number(double value) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return ec == std::errc() ? std::string(buffer, end) : "0";
#else
    // A standard library without decimals in to_chars (the web build's): the engine's
    // shortest exact text, which reads back the same.
    return eng::formatFloat(static_cast<float>(value));
#endif
}

// Makes any text fit in one field of a line: "a b" becomes "a\x20b". Escaping the blank keeps
// splitFields from cutting the text, escaping the line break keeps the record on one line, and
// escaping the backslash keeps unescapeField unambiguous. Bytes from 0x7f up are escaped too, so
// UTF-8 text is stored as plain ASCII.
std::string escapeField(const std::string& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned so that those above 0x7f compare as large values and give a
    // table index of 0 to 15; a signed char could give a negative one.
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out.empty() ? "\\x" : out;  // "\x" alone: the empty text, so the field is never missing
}

// Undoes escapeField. On false, `out` may already hold the part decoded before the bad escape, so
// callers must not use it.
bool unescapeField(const std::string& field, std::string& out) {
    out.clear();
    if (field == "\\x") return true;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // An escape takes four characters. In "ab\x2" the backslash is at 2 and 2 + 4 exceeds the
        // size of 5, so the field is refused before anything past its end is read.
        if (i + 4 > field.size() || field[i + 1] != 'x') return false;
        int value = 0;
        auto [end, ec] = std::from_chars(field.data() + i + 2, field.data() + i + 4, value, 16);
        if (ec != std::errc() || end != field.data() + i + 4) return false;
        out += char(value);
        // Skips three characters here and the fourth through the loop's own increment.
        i += 3;
    }
    return true;
}

// Splits at every single blank, without merging runs: "a  b" gives "a", "" and "b", and a trailing
// blank gives an empty last field. The parsers count fields exactly, so stray blanks make a line
// invalid. An empty line still gives one empty field, which is why callers may read f[0] without a
// check.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string::npos ? line.size() : space;
        fields.push_back(line.substr(start, end - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return fields;
}

// Succeeds only when the whole text is one number that fits T: "12x", " 12", "+12" and an
// overflowing value all fail. A minus sign is refused for unsigned types but accepted for int, so
// callers with an int check the lower bound themselves.
template <class T>
bool parseWhole(const std::string& text, T& out, int base = 10) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also accepts "inf" and "nan"; the finite check keeps them from reaching the range
    // comparisons, which a NaN could slip through.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
#else
    // What from_chars takes and no more: no blank, plus sign or hexadecimal.
    if (text[0] == ' ' || text[0] == '+' || text.find_first_of("xX") != std::string::npos) return false;
    const char* end = nullptr;
    out = eng::parseFloat(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

// Gives the position of the name in the table, or -1 when it is not there. Callers must rule out
// -1 before casting the result to an enum.
template <size_t N>
int indexOf(const char* const (&names)[N], const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

// Gives the record's line without its line break. The saves mark is tested before the host call,
// the same precedence as in operator==, and parseEntryFields reads back each form written here.
std::string formatEntry(const ReplayEntry& entry) {
    const std::string frame = std::to_string(entry.frame);
    if (entry.savesChanged) return std::string(kSaved) + " " + frame;
    if (entry.hostCall) return "host " + frame + " " + escapeField(entry.callback);
    const eng::InputEvent& e = entry.input;
    std::string line = "input " + frame + " ";
    switch (e.kind) {
        case eng::InputEvent::Kind::Touches:
            // Each finger adds three fields, id, x and y, after the phase; parseInput relies on
            // that grouping to count the fingers.
            line += std::string("touch ") + kPhaseNames[static_cast<int>(e.phase)];
            for (const eng::Touch& t : e.touches)
                line += " " + std::to_string(t.getId()) + " " + number(t.getLocation().x) + " " +
                        number(t.getLocation().y);
            return line;
        case eng::InputEvent::Kind::Key:
            return line + "key " + kKeyNames[static_cast<int>(e.key)];
        case eng::InputEvent::Kind::Focus:
            return line + "focus " + (e.focused ? "gained" : "lost");
        case eng::InputEvent::Kind::Background:
            return line + "background";
        case eng::InputEvent::Kind::Foreground:
            return line + "foreground";
    }
    return line;
}

// The format line must come first, because parseReplay decides from it alone whether to read on.
// The other lines may be read in any order as long as they precede the first record.
std::vector<std::string> formatHeader(const ReplayHeader& h) {
    std::vector<std::string> lines;
    lines.push_back(std::string(kMagic) + " " + std::to_string(Replay::kVersion));
    lines.push_back("points " + std::to_string(h.pointWidth) + " " + std::to_string(h.pointHeight));
    lines.push_back("frame-time " + number(h.frameTime));
    lines.push_back("content " + escapeField(h.contentDigest));
    lines.push_back(std::string("screens ") + (h.screens ? "1" : "0"));
    lines.push_back(std::string("auto-pause ") + (h.autoPause ? "1" : "0"));
    // An empty language is left out altogether, since parseHeaderLine refuses a device-language
    // line whose text is empty. Reading then leaves the field at its empty default.
    if (!h.deviceLanguage.empty()) lines.push_back("device-language " + escapeField(h.deviceLanguage));
    for (const auto& [key, value] : h.settings)
        lines.push_back("setting " + escapeField(key) + " " + escapeField(value));
    return lines;
}

// Must be called once the digest covers every line before this one, line breaks included. The
// closing line itself is never part of the digest.
std::string endLine(unsigned long long frames, const Digest& digest) {
    return std::string(kEnd) + " " + std::to_string(frames) + " " + digest.hex();
}

// Parses one input record's fields after "input FRAME".
bool parseInput(const std::vector<std::string>& f, eng::InputEvent& e, std::string& why) {
    // Reading f[2] needs at least three fields, which parseEntryFields has checked before calling.
    const std::string& kind = f[2];
    if (kind == "touch") {
        const int phase = f.size() > 3 ? indexOf(kPhaseNames, f[3]) : -1;
        if (phase < 0) return why = "a touch without a known phase", false;
        // The phase check above guarantees at least four fields, so the unsigned subtraction
        // cannot wrap. Ten fields leave six after the phase, which is two fingers; eleven leave
        // seven and are refused, as is a touch with no finger at all.
        if ((f.size() - 4) % 3 != 0 || f.size() == 4) return why = "a touch without whole fingers", false;
        if ((f.size() - 4) / 3 > Replay::kMaxTouches) return why = "a touch of too many fingers", false;
        std::vector<eng::Touch> touches;
        for (size_t i = 4; i + 2 < f.size(); i += 3) {
            int id = 0;
            float x = 0, y = 0;
            if (!parseWhole(f[i], id) || id < 0 || id > kMaxFingerId || !parseFloat(f[i + 1], x) ||
                !parseFloat(f[i + 2], y) || std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
                return why = "a finger that is not an id and a point", false;
            touches.emplace_back(id, eng::Vec2(x, y));
        }
        // The cast is valid because indexOf gave a position within the phase table.
        e = eng::InputEvent::touch(static_cast<eng::TouchPhase>(phase), std::move(touches));
        return true;
    }
    if (kind == "key") {
        const int key = f.size() == 4 ? indexOf(kKeyNames, f[3]) : -1;
        if (key < 0) return why = "an unknown key", false;
        e = eng::InputEvent::press(static_cast<eng::Key>(key));
        return true;
    }
    if (kind == "focus") {
        if (f.size() != 4 || (f[3] != "gained" && f[3] != "lost"))
            return why = "a focus neither gained nor lost", false;
        e = eng::InputEvent::focus(f[3] == "gained");
        return true;
    }
    if ((kind == "background" || kind == "foreground") && f.size() == 3) {
        e = eng::InputEvent::lifeCycle(kind == "background");
        return true;
    }
    why = "an unknown input '" + kind + "'";
    return false;
}

// Parses one header line into `h`; false with `why` when it is not one.
bool parseHeaderLine(const std::vector<std::string>& f, ReplayHeader& h, std::string& why) {
    const std::string& name = f[0];
    if (name == "points" && f.size() == 3) {
        // Both sides must lie between 1 and 100000. The values are parsed straight into `h`, so a
        // refused line can leave them changed; parseReplay then drops the whole header.
        if (parseWhole(f[1], h.pointWidth) && parseWhole(f[2], h.pointHeight) && h.pointWidth > 0 &&
            h.pointHeight > 0 && h.pointWidth <= kMaxPoints && h.pointHeight <= kMaxPoints)
            return true;
        return why = "a screen size that is not two positive whole numbers", false;
    }
    if (name == "frame-time" && f.size() == 2) {
        // Zero must be refused because Replay::maxFrames divides by the frame time. The upper
        // bound of one second is inclusive.
        if (parseFloat(f[1], h.frameTime) && h.frameTime > 0 && h.frameTime <= 1) return true;
        return why = "a frame time that is not a number of seconds up to 1", false;
    }
    if (name == "content" && f.size() == 2) {
        if (unescapeField(f[1], h.contentDigest)) return true;
        return why = "a badly written content digest", false;
    }
    // Any value other than "0" or "1" fails this condition and falls through to the unknown-line
    // refusal at the end.
    if ((name == "screens" || name == "auto-pause") && f.size() == 2 && (f[1] == "0" || f[1] == "1")) {
        (name == "screens" ? h.screens : h.autoPause) = f[1] == "1";
        return true;
    }
    if (name == "device-language" && f.size() == 2) {
        if (unescapeField(f[1], h.deviceLanguage) && !h.deviceLanguage.empty()) return true;
        return why = "a badly written device language", false;
    }
    if (name == "setting" && f.size() == 3) {
        std::string key, value;
        if (!unescapeField(f[1], key) || !unescapeField(f[2], value) || key.empty())
            return why = "a badly written setting", false;
        // Settings are appended in file order, unlike the other header lines, where a repeated
        // line overwrites the earlier value. An empty value is allowed, an empty key is not.
        h.settings.emplace_back(std::move(key), std::move(value));
        return true;
    }
    why = "an unknown header line '" + name + "'";
    return false;
}

// Leaves `ok` at its default of false and the replay empty, so nothing read before the failure
// reaches the caller.
ReplayReadResult refuse(std::string why) {
    ReplayReadResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

ReplayEntry ReplayEntry::ofInput(unsigned long long frame, eng::InputEvent input) {
    ReplayEntry e;
    e.frame = frame;
    e.input = std::move(input);
    return e;
}

ReplayEntry ReplayEntry::ofSavesChanged(unsigned long long frame) {
    ReplayEntry e;
    e.frame = frame;
    e.savesChanged = true;
    return e;
}

ReplayEntry ReplayEntry::ofCallback(unsigned long long frame, std::string callback) {
    ReplayEntry e;
    e.frame = frame;
    e.hostCall = true;
    e.callback = std::move(callback);
    return e;
}

// Compares only the part that the entry's kind uses: two marks of the same frame are equal
// whatever their input or callback fields hold.
bool operator==(const ReplayEntry& a, const ReplayEntry& b) {
    if (a.frame != b.frame || a.hostCall != b.hostCall || a.savesChanged != b.savesChanged) return false;
    if (a.savesChanged) return true;
    return a.hostCall ? a.callback == b.callback : a.input == b.input;
}

std::string formatReplay(const Replay& replay) {
    std::string text;
    Digest digest;
    // Adds the line and its break to the text and the digest together. ReplayWriter::write does
    // the same, and parseReplay digests the raw bytes, so all three must cover exactly the same
    // characters.
    auto put = [&](const std::string& line) {
        text += line;
        text += '\n';
        digest.add(line);
        digest.add("\n", 1);
    };
    for (const std::string& line : formatHeader(replay.header)) put(line);
    for (const ReplayEntry& entry : replay.entries) put(formatEntry(entry));
    // The mark goes through `put` after the last entry, so the digest covers it and it stands
    // directly before the closing line, the one place where parseReplay accepts it.
    if (replay.cut) put(kCut);
    text += endLine(replay.frames, digest) + "\n";
    return text;
}

unsigned long long Replay::maxFrames(float frameTime) {
    // Written as a negation so that a NaN is caught along with zero and negative values.
    if (!(frameTime > 0)) return 0;
    // Rounds down so that the run stays within the scene seconds. The float nearest 1/60 is
    // slightly above it, so 7200 seconds give 431999 frames rather than 432000. Very short frame
    // times are held by the other cap, kMaxFrames, which is 1728000.
    const double frames = std::floor(kMaxSceneSeconds / double(frameTime));
    return std::min<unsigned long long>(kMaxFrames, static_cast<unsigned long long>(frames));
}

namespace {
std::string tooLong() {
    return "it is longer than a replay may be (" + std::to_string(int(Replay::kMaxSceneSeconds / 3600)) +
           " hours of frames)";
}
std::string tooLarge() {
    return "it is larger than a replay may be (" + std::to_string(Replay::kMaxFileBytes >> 20) + " MB)";
}
// Parses the fields of an input, host or saves record into `entry`.
bool parseEntryFields(const std::vector<std::string>& f, ReplayEntry& entry, std::string& why) {
    unsigned long long frame = 0;
    // A saves mark needs two fields and the other records three; the third is what parseInput and
    // the host branch read without checking again. The caller must have established that f[0] is
    // one of the three record names, because whatever is neither a mark nor a host call is parsed
    // as an input.
    if (f.size() < (f[0] == kSaved ? 2u : 3u) || !parseWhole(f[1], frame))
        return why = "a record without its frame", false;
    if (f[0] == kSaved) {
        if (f.size() != 2) return why = "a badly written mark of the saves", false;
        entry = ReplayEntry::ofSavesChanged(frame);
        return true;
    }
    if (f[0] == "host") {
        std::string callback;
        if (f.size() != 3 || !unescapeField(f[2], callback) || callback.empty())
            return why = "a badly written host call-back", false;
        entry = ReplayEntry::ofCallback(frame, std::move(callback));
        return true;
    }
    eng::InputEvent input;
    if (!parseInput(f, input, why)) return false;
    entry = ReplayEntry::ofInput(frame, std::move(input));
    return true;
}

}  // namespace

// Checks one line by itself. Frame order and the run's length need the whole file and are checked
// in parseReplay. `entry` is assigned only on success.
bool parseReplayEntry(const std::string& line, ReplayEntry& entry, std::string& why) {
    const std::vector<std::string> f = splitFields(line);
    if (f.empty() || (f[0] != "input" && f[0] != "host" && f[0] != kSaved))
        return why = "not a record of a replay's inputs", false;
    return parseEntryFields(f, entry, why);
}

ReplayReadResult parseReplay(const std::string& text) {
    if (text.size() > Replay::kMaxFileBytes) return refuse(tooLarge());
    // The first line says what the file is; nothing else is read before that is settled.
    const size_t firstEnd = text.find('\n');
    const std::string first =
        text.substr(0, firstEnd == std::string::npos ? std::min<size_t>(text.size(), 64) : firstEnd);
    const std::string prefix = std::string(kMagic) + " ";
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    if (first.rfind(prefix, 0) != 0) return refuse("it is not a Searchlight replay");
    int version = 0;
    if (!parseWhole(first.substr(prefix.size()), version) || version < 1)
        return refuse("it is not a Searchlight replay (its format line is damaged)");
    if (version > Replay::kVersion)
        return refuse("it was made by a newer version of the game (format " + std::to_string(version) +
                      "; this one reads format " + std::to_string(Replay::kVersion) + ")");

    // The closing line: the last line, ended by a line break.
    if (text.empty() || text.back() != '\n')
        return refuse("it is truncated (it does not end with its closing line)");
    // Starts the search before the final line break, so it finds the break that ends the line
    // above. The closing line then runs from bodyEnd up to the final break, and bodyEnd is also
    // the number of bytes the digest covers.
    const size_t lastStart = text.rfind('\n', text.size() - 2);
    const size_t bodyEnd = lastStart == std::string::npos ? 0 : lastStart + 1;
    const std::vector<std::string> closing = splitFields(text.substr(bodyEnd, text.size() - 1 - bodyEnd));
    if (closing.empty() || closing[0] != kEnd) return refuse("it is truncated (its closing line is missing)");
    unsigned long long frames = 0;
    uint64_t expected = 0;
    // The digest must have exactly 16 hexadecimal digits, the full width of 64 bits, so a
    // shortened one is refused rather than read as a smaller number.
    if (closing.size() != 3 || !parseWhole(closing[1], frames) || closing[2].size() != 16 ||
        !parseWhole(closing[2], expected, 16))
        return refuse("it is damaged (its closing line is not a frame count and a digest)");
    // A first limit that needs no header. The tighter one depends on the frame time and is applied
    // after the header has been read.
    if (frames > Replay::kMaxFrames) return refuse(tooLong());
    Digest digest;
    // The digest is compared before any record is parsed, so an altered file is reported as such
    // and not as a puzzling error in some line.
    digest.add(text.data(), bodyEnd);
    if (digest.value() != expected) return refuse("it is damaged (its contents do not match its digest)");

    ReplayReadResult result;
    Replay& replay = result.replay;
    replay.frames = frames;
    bool inHeader = true;
    bool sawPoints = false, sawFrameTime = false, sawContent = false;
    size_t lineNumber = 1;
    size_t pos = firstEnd + 1;
    while (pos < bodyEnd) {
        ++lineNumber;
        // A break is found on each pass, because the byte just before bodyEnd is one.
        const size_t end = text.find('\n', pos);
        const std::vector<std::string> f = splitFields(text.substr(pos, end - pos));
        pos = end + 1;
        std::string why;
        auto damaged = [&](const std::string& what) {
            return refuse("it is damaged at line " + std::to_string(lineNumber) + " (" + what + ")");
        };
        const bool isEntry = f[0] == "input" || f[0] == "host" || f[0] == kSaved;
        if (f[0] == kCut) {
            // Only ever the last line before the closing one, and only once.
            if (f.size() != 1 || pos != bodyEnd) return damaged("a cut mark that is not the last record");
            replay.cut = true;
            continue;
        }
        // The header has no end marker: it lasts until the first record, which clears inHeader. A
        // header line after that is refused.
        if (inHeader && !isEntry) {
            if (!parseHeaderLine(f, replay.header, why)) return damaged(why);
            sawPoints |= f[0] == "points";
            sawFrameTime |= f[0] == "frame-time";
            sawContent |= f[0] == "content";
            continue;
        }
        if (!isEntry) return damaged("a header line '" + f[0] + "' among the inputs");
        inHeader = false;
        ReplayEntry entry;
        if (!parseEntryFields(f, entry, why)) return damaged(why);
        // Frames count from 0, so a run of 10 frames has records in frames 0 to 9, and a run of 0
        // frames can have none.
        if (entry.frame >= frames) return damaged("a record after the run's last frame");
        // Equal frames are accepted, since several inputs can arrive in one frame; only a step
        // backwards is refused.
        if (!replay.entries.empty() && entry.frame < replay.entries.back().frame)
            return damaged("a record out of frame order");
        replay.entries.push_back(std::move(entry));
    }
    // These three lines are required, while a missing screens, auto-pause or device-language line
    // leaves the default of ReplayHeader in place.
    if (!sawPoints || !sawFrameTime || !sawContent)
        return refuse(
            "it is damaged (its header lacks the screen size, the frame time or the content digest)");
    if (frames > Replay::maxFrames(replay.header.frameTime)) return refuse(tooLong());
    result.ok = true;
    return result;
}

ReplayReadResult readReplay(const std::string& path) {
    std::string why;
    std::FILE* in = eng::openRegularFile(path, eng::FileUse::Read, &why);
    if (!in) return refuse(why == eng::kNotARegularFile ? why : "it cannot be read");
    // Not read into memory at all past the cap.
    struct stat status {};
    // When fstat fails, reading goes on and parseReplay applies the same cap to the text.
    if (::fstat(::fileno(in), &status) == 0 &&
        static_cast<unsigned long long>(status.st_size) > Replay::kMaxFileBytes) {
        std::fclose(in);
        return refuse(tooLarge());
    }
    std::string text;
    char buffer[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    // fread returns 0 both at the end and on an error, so ferror tells them apart, and it must be
    // asked before the stream is closed.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return refuse("it cannot be read");
    return parseReplay(text);
}

namespace {

// A recording in a regular file, flushed to the system at each flush().
class FileOutput : public ReplayOutput {
public:
    // Takes ownership of the stream: either close() or the destructor closes it.
    explicit FileOutput(std::FILE* file) : file_(file) {}
    ~FileOutput() override {
        if (file_) std::fclose(file_);
    }
    // fputs stops at a zero byte; the replay's lines contain none, because escapeField writes
    // control bytes as \xHH.
    bool write(const std::string& text) override { return std::fputs(text.c_str(), file_) >= 0; }
    bool flush() override { return std::fflush(file_) == 0; }
    bool close() override {
        // The stream is closed even when the flush failed, and both results count. Clearing file_
        // keeps the destructor from closing it a second time.
        const bool flushed = flush();
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return flushed && closed;
    }

private:
    std::FILE* file_;
};

}  // namespace

// Writes no closing line. A recording destroyed without finish() is left unclosed, and
// closeCutRecording can complete its text.
ReplayWriter::~ReplayWriter() = default;

bool ReplayWriter::open(const std::string& path, const ReplayHeader& header) {
    // Lets go of any earlier output before opening the new file. If the opening fails, the writer
    // is left without an output, so add() and flush() do nothing and error() keeps the reason.
    output_.reset();
    std::string why;
    std::FILE* file = eng::openRegularFile(path, eng::FileUse::Replace, &why);
    if (!file) {
        path_ = path;
        error_ = "cannot write the replay " + path + " (" + why + ")";
        return false;
    }
    return open(std::make_unique<FileOutput>(file), path, header);
}

bool ReplayWriter::open(std::unique_ptr<ReplayOutput> output, const std::string& name, const ReplayHeader& header) {
    output_ = std::move(output);
    path_ = name;
    // The digest and the error start afresh before the header is written, because the header lines
    // are the first bytes digested.
    digest_ = Digest();
    error_.clear();
    for (const std::string& line : formatHeader(header)) write(line);
    // Flushing at once puts the whole header out before the first frame; closeCutRecording can do
    // nothing with a recording whose header is incomplete.
    flush();
    return error_.empty();
}

void ReplayWriter::add(const ReplayEntry& entry) { write(formatEntry(entry)); }

void ReplayWriter::write(const std::string& line) {
    if (!output_) return;
    // Only the first failure is kept. Later lines are still attempted, but the remembered error
    // makes finish() return false.
    if (!output_->write(line + '\n') && error_.empty()) error_ = "cannot write the replay " + path_;
    digest_.add(line);
    digest_.add("\n", 1);
}

void ReplayWriter::flush() {
    if (!output_) return;
    if (!output_->flush() && error_.empty()) error_ = "cannot write the replay " + path_;
}

// True only if nothing has failed since open(). The output is closed and released even after an
// error, so a second call finds none and returns false.
bool ReplayWriter::finish(unsigned long long frames) {
    if (!output_) return false;
    if (!output_->write(endLine(frames, digest_) + '\n') && error_.empty())
        error_ = "cannot write the replay " + path_;
    if (!output_->close() && error_.empty()) error_ = "cannot write the replay " + path_;
    output_.reset();
    return error_.empty();
}

bool closeCutRecording(const std::string& text, std::string& closed, std::string& why) {
    // A line the crash cut in the middle is not a record.
    const size_t lastBreak = text.rfind('\n');
    // Keeps everything up to and including the last line break: "input 7 key esc" without its
    // break is dropped. With no break at all the body is empty, and the final check refuses it.
    std::string body = lastBreak == std::string::npos ? std::string() : text.substr(0, lastBreak + 1);
    // The run lasted at least up to its last record's frame: it stops after that frame.
    unsigned long long frames = 0;
    size_t lineStart = body.empty() ? std::string::npos : body.rfind('\n', body.size() - 2);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::vector<std::string> last = splitFields(body.substr(lineStart, body.size() - 1 - lineStart));
    if (!last.empty() && last[0] == kEnd) return why = "it is already closed", false;
    // If the last line belongs to the header, the recording had no entries yet and is closed as a
    // run of 0 frames.
    const bool isRecord = !last.empty() && (last[0] == "input" || last[0] == "host" || last[0] == kSaved);
    if (isRecord && last.size() >= 2) {
        // The frame must be below the cap, because the count is one more than it: a last record in
        // frame 120 gives a run of 121 frames, which keeps that record inside the run.
        if (!parseWhole(last[1], frames) || frames >= Replay::kMaxFrames)
            return why = "its last record has no frame", false;
        ++frames;
    }
    // The mark is added before the digest is taken, since parseReplay digests everything ahead of
    // the closing line.
    body += std::string(kCut) + "\n";
    Digest digest;
    digest.add(body);
    closed = body + endLine(frames, digest) + "\n";
    // What is left must be a replay: a header cut short is not.
    const ReplayReadResult read = parseReplay(closed);
    if (!read.ok) return why = read.error, false;
    return true;
}

}  // namespace host
