// StoreJournal.cpp — item names and the journal's text: per write, 's' (set) or 'r' (remove),
// the key as "<length>:<bytes>", and for a set the value the same way.
#include "web/StoreJournal.h"

#include <cstdlib>  // strtoull

namespace eng {

namespace {

std::string prefixOf(const std::string& path) { return std::to_string(path.size()) + ":" + path; }

void putText(std::string& out, const std::string& text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

// Reads "<length>:<bytes>" at `at`; false when the text does not hold one there.
bool takeText(const std::string& in, size_t& at, std::string& text) {
    const size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 19) return false;
    for (size_t i = at; i < colon; ++i)
        if (in[i] < '0' || in[i] > '9') return false;
    const unsigned long long length = std::strtoull(in.c_str() + at, nullptr, 10);
    if (length > in.size() - colon - 1) return false;
    text.assign(in, colon + 1, size_t(length));
    at = colon + 1 + size_t(length);
    return true;
}

}  // namespace

std::string storeItemName(const std::string& path, const std::string& key) {
    return prefixOf(path) + "v" + key;
}

std::string storeJournalName(const std::string& path) { return prefixOf(path) + "j"; }

std::string encodeJournal(const std::vector<JournalWrite>& writes) {
    std::string out;
    for (const JournalWrite& w : writes) {
        out += w.value ? 's' : 'r';
        putText(out, w.key);
        if (w.value) putText(out, *w.value);
    }
    return out;
}

bool decodeJournal(const std::string& text, std::vector<JournalWrite>& writes) {
    std::vector<JournalWrite> read;
    for (size_t at = 0; at < text.size();) {
        const char op = text[at++];
        JournalWrite w;
        if ((op != 's' && op != 'r') || !takeText(text, at, w.key)) return false;
        if (op == 's') {
            std::string value;
            if (!takeText(text, at, value)) return false;
            w.value = std::move(value);
        }
        read.push_back(std::move(w));
    }
    writes = std::move(read);
    return true;
}

}  // namespace eng
