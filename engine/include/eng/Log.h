// Log.h — the debug log and the device language.
//
// log() is printf-style; every line goes to stderr, to the log file when one is set, and to
// the capture sinks that tests install to check messages. deviceLanguage() reads the
// desktop's locale settings (LC_ALL, LC_MESSAGES, LANG, LANGUAGE).
#pragma once

#include <functional>
#include <set>
#include <string>

namespace eng {

/// Writes one printf-style line to the log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one line with a tag ("main: ...").
void logWithTag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Also writes every line to `path` (appending); empty path stops it.
void setLogFile(const std::string& path);
/// Turns the copy to stderr on or off (tests keep their output quiet).
void setLogToStderr(bool on);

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
