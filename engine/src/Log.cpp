// Log.cpp — the debug log and the device language.
//
// One line per call, written to stderr (switchable), to an optional append-only log file and
// to every live LogCapture sink. The state lives in a function-local singleton guarded by a
// recursive mutex, so a sink that logs again does not dead-lock.
// The device language comes from the POSIX locale variables.
// Depends on: the C library (vsnprintf, stdio, getenv) and eng/RegularFile.
#include "eng/Log.h"

#include <cctype>   // tolower
#include <cstdarg>  // va_list
#include <cstdio>   // vsnprintf, FILE
#include <cstdlib>  // getenv
#include <map>      // sinks by id
#include <mutex>    // log may be called from the audio or host threads
#include <vector>   // snapshot of sink ids

#include "eng/RegularFile.h"  // the log file

namespace eng {

namespace {

struct LogState {
    std::recursive_mutex mutex;
    bool toStderr = true;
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

void emit(const std::string& line) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.toStderr) {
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

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(line);
}

void logWithTag(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(std::string(tag ? tag : "") + ": " + line);
}

void setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return;
    // Only a regular file: a FIFO would hold the program up before its first frame.
    std::string why;
    s.file = openRegularFile(path, FileUse::Append, &why);
    if (!s.file) {
        // Reported through the remaining outputs; logging must never fail its caller.
        emit("log: cannot open log file " + path + " (" + why + ")");
    }
}

void setLogToStderr(bool on) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.toStderr = on;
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
