// Log.cpp — the debug log and the device language.
//
// One line per call, its control characters and Unicode line breaks escaped, written to
// stderr (switchable, and only from the terminal's level up), to an optional append-only log
// file and to every live LogCapture sink. The state lives in a function-local singleton
// guarded by a recursive mutex, so a sink that logs again does not dead-lock.
// The device language comes from the POSIX locale variables.
// Depends on: the C library (vsnprintf, stdio, getenv), eng/RegularFile and POSIX (dup, dup2).
#include "eng/Log.h"

#include <fcntl.h>     // open: the log file without blocking on a pipe
#include <sys/stat.h>  // fstat: regular files only
#include <unistd.h>    // dup, dup2: stderr captured

#include <cctype>   // tolower
#include <cerrno>   // errno
#include <cstdarg>  // va_list
#include <cstdio>   // vsnprintf, FILE
#include <cstdlib>  // getenv
#include <cstring>  // strerror
#include <map>      // sinks by id
#include <mutex>    // log may be called from the audio or host threads
#include <vector>   // snapshot of sink ids

#include "eng/RegularFile.h"  // the log file

namespace eng {

namespace {

struct LogState {
    std::recursive_mutex mutex;
    bool toStderr = true;
    LogLevel terminal = LogLevel::Debug;
    FILE* file = nullptr;
    std::map<int, std::function<void(const std::string&)>> sinks;
    int nextSinkId = 1;

    ~LogState() {
        if (file) std::fclose(file);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

std::string formatLine(const char* format, va_list args) {
    if (!format) return {};
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    std::string text;
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    // Callers used to printf sometimes end with a newline; the log adds its own.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// True for the bytes that begin something escapeControls() changes: control characters,
// the backslash, and the lead bytes of U+0080..U+009F (0xC2) and U+2028/U+2029 (0xE2).
bool mayNeedEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\' || c == 0xC2 || c == 0xE2; }

void appendHex(std::string& out, unsigned char c) {
    static const char* const hex = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

void emit(LogLevel level, const std::string& raw) {
    const std::string line = escapeControls(raw);
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.toStderr && level >= s.terminal) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed at once so the last lines before a crash are on disk.
        std::fflush(s.file);
    }
    // A sink may remove itself (or others) while running: iterate over a snapshot of ids.
    std::vector<int> ids;
    ids.reserve(s.sinks.size());
    for (const auto& [id, sink] : s.sinks) ids.push_back(id);
    for (int id : ids) {
        auto it = s.sinks.find(id);
        if (it != s.sinks.end()) {
            auto sink = it->second;
            sink(line);
        }
    }
}

}  // namespace

std::string escapeControls(const std::string& text, bool escapeBackslash) {
    size_t i = 0;
    while (i < text.size() && !mayNeedEscape(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return text;  // the common case: nothing to change
    std::string out(text, 0, i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (c == '\\') {
            out += escapeBackslash ? "\\\\" : "\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            appendHex(out, c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            appendHex(out, c);  // a C1 control: NEL (U+0085) ends a line for some readers
            appendHex(out, next);
            ++i;
        } else if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {
            appendHex(out, c);  // the line and paragraph separators
            appendHex(out, next);
            appendHex(out, third);
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {
// One formatted line at `level`, after `tag: ` when there is a tag.
void emitFormatted(LogLevel level, const char* tag, const char* format, va_list args) {
    const std::string line = formatLine(format, args);
    emit(level, tag ? std::string(tag) + ": " + line : line);
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(LogLevel::Debug, nullptr, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(LogLevel::Warning, nullptr, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(LogLevel::Error, nullptr, format, args);
    va_end(args);
}

void logWithTag(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(LogLevel::Debug, tag ? tag : "", format, args);
    va_end(args);
}

bool setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    // Only a regular file: a FIFO would hold the program up before its first frame.
    std::string why;
    s.file = openRegularFile(path, FileUse::Append, &why);
    if (!s.file) {
        // Reported through the remaining outputs; logging must never fail its caller.
        emit(LogLevel::Error, "log: cannot open log file " + path + " (" + why + ")");
        return false;
    }
    return true;
}

void setLogToStderr(bool on) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.toStderr = on;
}

void setTerminalLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.terminal = level;
}

LogLevel terminalLevel() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.terminal;
}

std::vector<std::string> captureStderr(const std::function<void()>& work) {
    LogState& s = state();
    // Held throughout: the log's own lines from other threads would land in the capture.
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    const int saved = sink ? ::dup(STDERR_FILENO) : -1;
    if (saved < 0 || ::dup2(::fileno(sink), STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        if (sink) std::fclose(sink);
        work();  // not captured: it prints where it would have
        return {};
    }
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::vector<std::string> lines;
    std::rewind(sink);
    std::string line;
    for (int c; (c = std::fgetc(sink)) != EOF;) {
        if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    std::fclose(sink);
    return lines;
}

LogCapture::LogCapture(std::function<void(const std::string& line)> sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    id_ = s.nextSinkId++;
    s.sinks.emplace(id_, std::move(sink));
}

LogCapture::~LogCapture() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sinks.erase(id_);
}

namespace {
using LanguageNames = std::map<std::string, LanguageType>;
const LanguageNames& languageNames() {
    static const LanguageNames table = {
        {"c", LanguageType::English},    {"posix", LanguageType::English}, {"en", LanguageType::English},
        {"zh", LanguageType::Chinese},   {"fr", LanguageType::French},     {"it", LanguageType::Italian},
        {"de", LanguageType::German},    {"es", LanguageType::Spanish},    {"nl", LanguageType::Dutch},
        {"ru", LanguageType::Russian},   {"ko", LanguageType::Korean},     {"ja", LanguageType::Japanese},
        {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese}, {"ar", LanguageType::Arabic},
        {"nb", LanguageType::Norwegian}, {"no", LanguageType::Norwegian},  {"nn", LanguageType::Norwegian},
        {"pl", LanguageType::Polish},
    };
    return table;
}

struct SetLanguage {
    bool set = false;
    LanguageType language = LanguageType::English;
};
SetLanguage& setLanguage() {
    static SetLanguage chosen;
    return chosen;
}
}  // namespace

LanguageType languageFromLocale(const std::string& locale) {
    // The language part ends at the territory, the code set or the modifier: "ru_RU.UTF-8@x".
    std::string lang;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-' || c == ':') break;
        lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    auto it = languageNames().find(lang);
    return it == languageNames().end() ? LanguageType::Other : it->second;
}

std::string localeOfLanguage(LanguageType language) {
    if (language == LanguageType::English) return "en";
    if (language == LanguageType::Norwegian) return "nb";
    for (const auto& [name, type] : languageNames())
        if (type == language) return name;
    return "und";  // "undetermined": no language of the table, read back as Other
}

void setDeviceLanguage(LanguageType language) { setLanguage() = SetLanguage{true, language}; }

LanguageType deviceLanguage() {
    if (setLanguage().set) return setLanguage().language;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        if (value && *value) return languageFromLocale(value);
    }
    // Nothing set: the C locale, which speaks English.
    return LanguageType::English;
}

}  // namespace eng
