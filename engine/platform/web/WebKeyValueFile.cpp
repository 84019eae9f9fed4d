// WebKeyValueFile.cpp — the key-value store's file in the web build: the browser's storage.
//
// Every store keeps its texts in the page's local storage, an item per key named after the
// store's path and the key (StoreJournal.h). Writing an item is synchronous: once it returns,
// the browser holds the value, and a page closed or killed right after keeps it. Writes that
// belong together go through a journal item first, so all or none of them are kept. Texts are
// bytes, stored one byte per character, so every byte string comes back unchanged. Storage that is switched
// off (some private modes) leaves the store answering defaults; a full storage refuses a write, which is
// logged. Depends on: emscripten (EM_JS), KeyValueFile.h, StoreJournal.h, Log.
#include <emscripten/emscripten.h>

#include <cstdlib>  // free
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KeyValueFile.h"
#include "eng/Log.h"
#include "web/StoreJournal.h"

namespace eng {

namespace {

// Bytes ↔ a string of one character per byte, on the page's side.
// clang-format off
EM_JS(int, sl_storage_available, (), {
    try {
        var storage = globalThis.localStorage;
        var probe = "\u0001searchlight-probe";
        storage.setItem(probe, "1");
        storage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(char*, sl_storage_get, (const char* key, int keyLength, int* valueLength), {
    var name = "";
    for (var i = 0; i < keyLength; ++i) name += String.fromCharCode(HEAPU8[key + i]);
    var value = null;
    try {
        value = globalThis.localStorage.getItem(name);
    } catch (e) {
    }
    if (value === null) return 0;
    var bytes = _malloc(value.length + 1);
    for (var j = 0; j < value.length; ++j) HEAPU8[bytes + j] = value.charCodeAt(j) & 255;
    HEAP32[valueLength >> 2] = value.length;
    return bytes;
});
// clang-format on

// clang-format off
EM_JS(int, sl_storage_set, (const char* key, int keyLength, const char* value, int valueLength), {
    var name = "";
    for (var i = 0; i < keyLength; ++i) name += String.fromCharCode(HEAPU8[key + i]);
    var text = "";
    for (var j = 0; j < valueLength; ++j) text += String.fromCharCode(HEAPU8[value + j]);
    try {
        globalThis.localStorage.setItem(name, text);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, sl_storage_remove, (const char* key, int keyLength), {
    var name = "";
    for (var i = 0; i < keyLength; ++i) name += String.fromCharCode(HEAPU8[key + i]);
    try {
        globalThis.localStorage.removeItem(name);
    } catch (e) {
    }
});
// clang-format on

// The item's bytes into `out`; false when there is none.
bool getItem(const std::string& name, std::string& out) {
    int length = 0;
    char* value = sl_storage_get(name.data(), int(name.size()), &length);
    if (!value) return false;
    out.assign(value, size_t(length));
    std::free(value);
    return true;
}

bool setItem(const std::string& name, const std::string& value) {
    return sl_storage_set(name.data(), int(name.size()), value.data(), int(value.size())) != 0;
}

void removeItem(const std::string& name) { sl_storage_remove(name.data(), int(name.size())); }

class WebKeyValueFile : public KeyValueFile {
public:
    explicit WebKeyValueFile(const std::string& path) : path_(path), open_(sl_storage_available() != 0) {
        if (!open_) {
            log("KeyValueStore: the browser's storage is switched off for %s (answering defaults)",
                path.c_str());
            return;
        }
        finishJournal();
    }

    bool isOpen() const override { return open_; }
    bool isWritable() const override { return open_; }

    bool read(const std::string& key, std::string& out) const override {
        if (!open_) return false;
        // Inside writes that belong together, their values are not in the storage yet.
        if (auto pending = pending_.find(key); pending != pending_.end()) {
            if (!pending->second) return false;
            out = *pending->second;
            return true;
        }
        return getItem(storeItemName(path_, key), out);
    }

    bool write(const std::string& key, const std::string& value) override {
        if (!open_) return false;
        if (depth_ > 0) {
            pending_[key] = value;
            return true;
        }
        return store(key, value);
    }

    bool erase(const std::string& key) override {
        if (!open_) return false;
        if (depth_ > 0)
            pending_[key] = std::nullopt;
        else
            removeItem(storeItemName(path_, key));
        return true;
    }

    bool reopenForWriting() override { return open_; }

    bool writeTogether(const std::function<bool()>& writes) override {
        ++depth_;
        const bool made = writes();
        if (--depth_ > 0) return made && open_;
        if (!made || !open_) {
            pending_.clear();
            return false;
        }
        if (pending_.empty()) return true;
        std::vector<JournalWrite> journal;
        for (auto& [key, value] : pending_) journal.push_back(JournalWrite{key, std::move(value)});
        pending_.clear();
        const bool journaled = setItem(storeJournalName(path_), encodeJournal(journal));
        if (!journaled)
            log("KeyValueStore: %s: no room for the journal; %zu writes are made one by one", path_.c_str(),
                journal.size());
        return makeJournal(journal, journaled);
    }

private:
    bool store(const std::string& key, const std::string& value) {
        if (setItem(storeItemName(path_, key), value)) return true;
        log("KeyValueStore: writing \"%s\" failed: the browser's storage refused it (full?)", key.c_str());
        return false;
    }

    // Makes every write (all are tried); false when the storage refused any.
    bool apply(const std::vector<JournalWrite>& writes) {
        bool made = true;
        for (const JournalWrite& w : writes) {
            if (w.value)
                made = setItem(storeItemName(path_, w.key), *w.value) && made;
            else
                removeItem(storeItemName(path_, w.key));
        }
        return made;
    }

    // Makes the writes of a journal, then removes it (`journaled`: it is in the storage). A
    // write the full storage refused is tried again once the journal is gone: it held every
    // value, so its room mostly suffices for them.
    bool makeJournal(const std::vector<JournalWrite>& writes, bool journaled) {
        bool made = apply(writes);
        if (journaled) {
            removeItem(storeJournalName(path_));
            if (!made) made = apply(writes);
        }
        if (!made)
            log("KeyValueStore: %s: the storage is full; writes that belong together were partly made",
                path_.c_str());
        return made;
    }

    // A journal left behind is a page closed in the middle of writes that belong together:
    // they are made now, all of them.
    void finishJournal() {
        std::string text;
        if (!getItem(storeJournalName(path_), text)) return;
        std::vector<JournalWrite> writes;
        if (decodeJournal(text, writes)) {
            log("KeyValueStore: %s: %zu writes left half made by a closed page are finished", path_.c_str(),
                writes.size());
            makeJournal(writes, true);
        } else {
            log("KeyValueStore: %s: a damaged journal is dropped (the values stay as they were)",
                path_.c_str());
            removeItem(storeJournalName(path_));
        }
    }

    std::string path_;
    bool open_;
    int depth_ = 0;                                              // writeTogether calls under way
    std::map<std::string, std::optional<std::string>> pending_;  // their writes; no value = removed
};

}  // namespace

std::unique_ptr<KeyValueFile> openKeyValueFile(const std::string& path, bool /*readOnly*/) {
    return std::make_unique<WebKeyValueFile>(path);
}

}  // namespace eng
