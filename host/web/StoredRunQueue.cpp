// StoredRunQueue.cpp — sessions as numbered parts in a store, with an index of their states.
#include "StoredRunQueue.h"

#include <cstdio>   // snprintf
#include <cstdlib>  // strtod
#include <sstream>

#include "eng/KeyValueStore.h"
#include "eng/Log.h"

namespace host {

namespace {

// Keeps recorded sessions in a key-value store until they are sent. startSession adds an index
// line and hands out an Output, whose buffered text append() stores as numbered parts;
// finishSession then changes the state, and read() joins the parts in order. sent() erases a
// session, while refused() changes only its state, so its text stays. A session whose page died is
// still marked as recording, and recoverUnfinished tells it from a live one by the age of its
// heartbeat.
constexpr const char* kIndex = "sessions";  // "<id> <state>" lines, in the order played
constexpr const char* kPlayer = "player";

// The count is also the next free part number: a session X of two parts has "X parts" = 2, "X 0"
// and "X 1".
std::string partsKey(const std::string& id) { return id + " parts"; }
std::string partKey(const std::string& id, int n) { return id + " " + std::to_string(n); }
std::string beatKey(const std::string& id) { return id + " beat"; }

struct IndexLine {
    std::string id, state;
};

// Splits at the first space, so an id must not contain one; a line without a space is dropped.
std::vector<IndexLine> readIndex(eng::KeyValueStore& store) {
    std::vector<IndexLine> lines;
    std::istringstream text(store.getString(kIndex, ""));
    for (std::string line; std::getline(text, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos) lines.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return lines;
}

void writeIndex(eng::KeyValueStore& store, const std::vector<IndexLine>& lines) {
    std::string text;
    for (const IndexLine& l : lines) text += l.id + " " + l.state + "\n";
    store.setString(kIndex, text);
}

}  // namespace

// A recording's lines, kept in memory and written as the session's next part once a second
// (and whole at the end): a page killed loses at most its last second, which closing the cut
// recording then leaves out.
class StoredRunQueue::Output : public ReplayOutput {
public:
    // Holds a reference to the queue, so the queue must outlive every Output it hands out.
    Output(StoredRunQueue& queue, std::string id) : queue_(queue), id_(std::move(id)) {}
    // Only buffers, so the answer tells how earlier parts fared; a failure to store this text
    // shows at a later flush() or at close().
    bool write(const std::string& text) override {
        pending_ += text;
        return ok_;
    }
    bool flush() override {
        if (queue_.clock_() - lastWrite_ >= kWriteSeconds) keep();
        return ok_;
    }
    bool close() override {
        keep();
        return ok_;
    }

private:
    void keep() {
        lastWrite_ = queue_.clock_();
        if (pending_.empty()) return;
        // append() stands first so that later parts are still tried after a failure, while ok_
        // stays false once one part was not kept.
        ok_ = queue_.append(id_, pending_) && ok_;
        pending_.clear();
    }

    StoredRunQueue& queue_;
    std::string id_, pending_;
    // So far in the past that the first flush() writes without waiting.
    double lastWrite_ = -1e300;
    bool ok_ = true;
};

StoredRunQueue::StoredRunQueue(std::string path, Clock clock)
    : store_(std::move(path), "score server: cannot keep the sessions"), clock_(std::move(clock)) {}

std::unique_ptr<ReplayOutput> StoredRunQueue::startSession(std::string& id) {
    if (!store()) return nullptr;
    const std::vector<IndexLine> index = readIndex(*store());
    // Zero-padded milliseconds, so that the ids sort as the sessions were played; a second
    // session in the same millisecond gets the next free id.
    const long long ms = static_cast<long long>(clock_() * 1000);
    // At a clock of 12.5 s the first try is "0000000000012500-000", and if the index has it,
    // "0000000000012500-001". With all 1000 suffixes taken the result is null.
    for (int n = 0; n < 1000; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%016lld-%03d", ms, n);
        bool taken = false;
        for (const IndexLine& l : index) taken |= l.id == name;
        if (taken) continue;
        id = name;
        // The zero count is written along with the index line because read() takes a missing count
        // for an unknown session, but 0 for an empty one.
        store()->writeTogether([&] {
            std::vector<IndexLine> lines = readIndex(*store());
            lines.push_back({id, kRecording});
            writeIndex(*store(), lines);
            store()->setInt(partsKey(id), 0);
        });
        // lastBeat_ is shared by the whole queue; without this reset, a session begun soon after
        // another's beat would start with no heartbeat of its own.
        lastBeat_ = -1e300;
        beat(id);
        return std::make_unique<Output>(*this, id);
    }
    return nullptr;
}

bool StoredRunQueue::append(const std::string& id, const std::string& text) {
    if (!store()) return false;
    bool kept = false;
    store()->writeTogether([&] {
        // With parts 0 and 1 stored the count is 2, so this text becomes part 2 and the count 3.
        const int parts = store()->getInt(partsKey(id), 0);
        store()->setString(partKey(id, parts), text);
        store()->setInt(partsKey(id), parts + 1);
    });
    kept = store()->keepsChanges();
    if (!kept) eng::logWithTag("server", "the session %s could not be kept whole (the storage is full?)", id.c_str());
    return kept;
}

void StoredRunQueue::finishSession(const std::string& id) {
    if (!store()) return;
    store()->writeTogether([&] {
        setState(id, kFinished);
        store()->remove(beatKey(id));
    });
}

void StoredRunQueue::beat(const std::string& id) {
    const double now = clock_();
    if (!store() || now - lastBeat_ < kBeatSeconds) return;
    lastBeat_ = now;
    char text[32];
    // Other pages compare this reading with their own clock, so the clock must count from a start
    // common to all pages.
    std::snprintf(text, sizeof text, "%.3f", now);
    store()->setString(beatKey(id), text);
}

std::vector<std::string> StoredRunQueue::sessions(const std::string& state) {
    std::vector<std::string> ids;
    if (!store()) return ids;
    for (const IndexLine& l : readIndex(*store()))
        if (l.state == state) ids.push_back(l.id);
    return ids;
}

bool StoredRunQueue::read(const std::string& id, std::string& text) {
    text.clear();
    if (!store()) return false;
    // The default -1 tells a session without a count from one with no parts yet.
    const int parts = store()->getInt(partsKey(id), -1);
    if (parts < 0) return false;
    for (int n = 0; n < parts; ++n) {
        // A missing part fails the whole read, as joining the text around the gap would give a
        // false recording.
        if (!store()->has(partKey(id, n))) return false;
        text += store()->getString(partKey(id, n), "");
    }
    return true;
}

StoredRunQueue::Recovered StoredRunQueue::recoverUnfinished() {
    Recovered recovered;
    if (!store()) return recovered;
    const double now = clock_();
    // sessions() returns a list of its own, so the index can be rewritten inside the loop.
    for (const std::string& id : sessions(kRecording)) {
        // A page recording it now (another tab) keeps its heartbeat going.
        const std::string beat = store()->getString(beatKey(id), "");
        // A session with no heartbeat counts as dead.
        if (!beat.empty() && now - std::strtod(beat.c_str(), nullptr) < kDeadAfterSeconds) continue;
        std::string text, closed, why;
        if (read(id, text) && closeCutRecording(text, closed, why)) {
            // The closed text replaces all parts: of five, 0 to 4 are removed, then part 0 is
            // written anew and the count set to 1. Removal must come first, since key 0 is used
            // again.
            store()->writeTogether([&] {
                const int parts = store()->getInt(partsKey(id), 0);
                for (int n = 0; n < parts; ++n) store()->remove(partKey(id, n));
                store()->setString(partKey(id, 0), closed);
                store()->setInt(partsKey(id), 1);
                setState(id, kFinished);
                store()->remove(beatKey(id));
            });
            ++recovered.closed;
            eng::logWithTag("server", "the session %s of a page that died is closed where it stopped", id.c_str());
        } else {
            // No longer marked as recording, the session is passed over by the next recovery; its
            // parts stay.
            setState(id, kRefused);
            ++recovered.setAside;
            eng::logWithTag("server", "the session %s of a page that died cannot be sent (%s): kept aside",
                            id.c_str(), why.c_str());
        }
    }
    return recovered;
}

void StoredRunQueue::sent(const std::string& id) {
    if (store()) store()->writeTogether([&] { forget(id); });
}

void StoredRunQueue::refused(const std::string& id) {
    if (store()) setState(id, kRefused);
}

std::string StoredRunQueue::player() { return store() ? store()->getString(kPlayer, "") : ""; }

void StoredRunQueue::keepPlayer(const std::string& text) {
    if (store()) store()->setString(kPlayer, text);
}

// Callers must have checked that the store is open. An id not in the index changes nothing.
void StoredRunQueue::setState(const std::string& id, const std::string& state) {
    store()->writeTogether([&] {
        std::vector<IndexLine> lines = readIndex(*store());
        for (IndexLine& l : lines)
            if (l.id == id) l.state = state;
        writeIndex(*store(), lines);
    });
}

// Needs an open store too. The count is read before its key goes, as it alone tells which part
// keys exist.
void StoredRunQueue::forget(const std::string& id) {
    const int parts = store()->getInt(partsKey(id), 0);
    for (int n = 0; n < parts; ++n) store()->remove(partKey(id, n));
    store()->remove(partsKey(id));
    store()->remove(beatKey(id));
    std::vector<IndexLine> lines = readIndex(*store());
    std::vector<IndexLine> kept;
    for (const IndexLine& l : lines)
        if (l.id != id) kept.push_back(l);
    writeIndex(*store(), kept);
}

}  // namespace host
