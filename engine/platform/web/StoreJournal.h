// StoreJournal.h — how the web build's key-value store names its items in the browser's
// storage, and its journal of writes that belong together (engine-internal).
//
// A store at a path keeps each value in an item of its own, named after the path (its length
// first, so no two stores share a name) and the key. Writes that belong together are first
// written as one journal item, then made, then the journal is removed: a page closed between
// the two leaves the journal, and the next opening of the store makes its writes again, so
// either none or all of them are kept. Depends on the standard library only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

/// One write of a journal: a value to store, or (no value) a key to remove.
struct JournalWrite {
    std::string key;
    std::optional<std::string> value;
};

/// The name of the item holding `key`'s value in the store at `path`.
std::string storeItemName(const std::string& path, const std::string& key);
/// The name of the store's journal item.
std::string storeJournalName(const std::string& path);
/// The journal text of `writes`, in order.
std::string encodeJournal(const std::vector<JournalWrite>& writes);
/// The writes of a journal text; false (and nothing in `writes`) when it is damaged.
bool decodeJournal(const std::string& text, std::vector<JournalWrite>& writes);

}  // namespace eng
