// Log.h — the debug log and the device language.
//
// log() is printf-style; every line goes to the log file when one is set, to the capture
// sinks that tests install to check messages, and to stderr when its level is at least the
// terminal's (debug lines, log(), by default; a host shows only warnings and errors there).
// A line is always one line: control characters and the Unicode line breaks in it are
// escaped (escapeControls), whatever its pieces came from (file names, a replay's text).
// deviceLanguage() reads the desktop's locale settings (LC_ALL, LC_MESSAGES, LANG, LANGUAGE).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace eng {

/// How much a line matters: debug lines are for whoever reads the log file; warnings (content
/// missing or damaged, a page not opened) and errors (no sound, a file that cannot be written)
/// are for whoever runs the program too.
enum class LogLevel { Debug, Warning, Error };

/// Writes one printf-style debug line to the log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one printf-style warning line.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one printf-style error line.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one debug line with a tag ("main: ...").
void logWithTag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Also writes every line to `path` (appending; a file that is not a regular one, such as a
/// pipe, is refused without waiting for it); empty path stops it. False when it cannot be
/// opened (said on the remaining outputs).
bool setLogFile(const std::string& path);
/// Turns the copy to stderr on or off (tests keep their output quiet).
void setLogToStderr(bool on);
/// Lines below `level` no longer reach stderr; the log file and the captures get every line.
/// The engine starts at Debug (everything).
void setTerminalLevel(LogLevel level);
/// The least level that reaches stderr.
LogLevel terminalLevel();

/// `text` with everything that could start a new line, or hide one, escaped: tab, line
/// feed and carriage return as \t, \n, \r, the other control characters as \xHH, and the
/// C1 controls (U+0080 to U+009F, with NEL U+0085) and the line and paragraph separators
/// U+2028 and U+2029 as the \xHH of each of their UTF-8 bytes. With `escapeBackslash` a
/// backslash is written \\ too, so the text can be read back exactly; all else is kept.
std::string escapeControls(const std::string& text, bool escapeBackslash = false);

/// Runs `work` with the process's stderr sent to a file, and returns what was written there,
/// line by line (a library that prints on its own, such as the MP3 decoder, is heard in the
/// log this way). The log's own lines from other threads wait until it is over.
std::vector<std::string> captureStderr(const std::function<void()>& work);

/// While alive, receives every logged line (without the newline).
class LogCapture {
public:
    /// Starts handing every logged line to `sink`.
    explicit LogCapture(std::function<void(const std::string& line)> sink);
    /// Stops the capture.
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    int id_;
};

/// What a reader has already reported: content that is missing or damaged is asked for again
/// and again (a picture every frame, a sound at every shot), and the log names it once. The
/// caches forget it with their contents, so a fresh start reports it again.
class ReportedOnce {
public:
    /// True the first time `what` is given since the last forget().
    bool first(const std::string& what) { return seen_.insert(what).second; }
    /// Whether `what` was given since the last forget().
    bool has(const std::string& what) const { return seen_.count(what) > 0; }
    void forget() { seen_.clear(); }

private:
    std::set<std::string> seen_;
};

/// Languages the device can report.
enum class LanguageType {
    English,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Arabic,
    Norwegian,
    Polish,
    Other
};

/// The device's current language, from the locale settings (or the one set by
/// setDeviceLanguage).
LanguageType deviceLanguage();
/// Makes deviceLanguage() answer `language` from now on, whatever the locale says: a replay
/// plays in the language its recording's device had.
void setDeviceLanguage(LanguageType language);
/// The language of one locale name ("ru_RU.UTF-8" → Russian; "C"/"POSIX" → English).
LanguageType languageFromLocale(const std::string& locale);
/// A locale name languageFromLocale reads back as `language` ("ru"; "und" for Other).
std::string localeOfLanguage(LanguageType language);

}  // namespace eng
