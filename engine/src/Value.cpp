// Value.cpp — property-list values, their readers, and the "{x, y}" text forms.
//
// Numbers in property lists are text, so every reader converts on demand: integers like
// strtol (clamped to int), decimals like strtof but always with the "C" locale, so a player
// whose desktop writes "0,5" still gets 0.5 from "0.5". The point, size and rectangle
// parsers are strict: anything that is not exactly the brace form gives zeros.
// Decimals are written back in the "C" locale too, as the shortest text that reads back exactly.
// Depends on: the C library (strtol, strtof_l); <sstream> for writing; eng/Ref for Dictionary.
#include "eng/Value.h"

#include <locale.h>  // newlocale, locale_t
#include <cctype>    // isspace
#include <climits>   // INT_MIN, INT_MAX
#include <clocale>   // the "C" locale for number parsing
#include <cmath>     // isfinite
#include <cstddef>   // ptrdiff_t
#include <cstdlib>   // strtol, strtof_l
#include <iomanip>   // setprecision
#include <locale>    // the classic locale for number writing
#include <sstream>   // ostringstream

namespace eng {

namespace {

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

const ValueArray& emptyArray() {
    static const ValueArray empty;
    return empty;
}

const ValueDict& emptyDict() {
    static const ValueDict empty;
    return empty;
}

locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

int leadingInt(const std::string& text) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool textIsTrue(const std::string& text) { return !(text.empty() || text == "0" || text == "false"); }

// A cursor over brace forms: "{a, b}" and "{{a, b}, {c, d}}".
struct BraceReader {
    const char* p;

    void skipSpaces() {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    }
    bool expect(char c) {
        skipSpaces();
        if (*p != c) return false;
        ++p;
        return true;
    }
    bool number(float& out) {
        skipSpaces();
        const char* end = p;
        float v = parseFloat(p, &end);
        if (end == p || !std::isfinite(v)) return false;
        out = v;
        p = end;
        return true;
    }
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    bool atEnd() {
        skipSpaces();
        return *p == '\0';
    }
};

}  // namespace

float parseFloat(const char* text, const char** end) {
    if (!text) {
        if (end) *end = text;
        return 0;
    }
    char* stop = nullptr;
    float v = cLocale() ? strtof_l(text, &stop, cLocale()) : std::strtof(text, &stop);
    if (end) *end = stop;
    return v;
}

std::string formatFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Nine significant digits always round-trip a float; the first precision that does is
    // the shortest text. (Not std::to_chars: some standard libraries lack it for floats.)
    std::string text;
    for (int digits = 1; digits <= 9; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::setprecision(digits) << value;
        text = out.str();
        if (parseFloat(text.c_str(), nullptr) == value) break;
    }
    return text;
}

// ---- ValueDict ----

namespace {

// Up to this many keys a scan beats hashing; property lists of real content stay below it.
constexpr size_t kIndexFrom = 16;

}  // namespace

size_t ValueDict::size() const { return entries_.size(); }

bool ValueDict::empty() const { return entries_.empty(); }

ValueDict::const_iterator ValueDict::begin() const { return entries_.begin(); }

ValueDict::const_iterator ValueDict::end() const { return entries_.end(); }

size_t ValueDict::indexOf(const std::string& key) const {
    if (!index_.empty()) {
        auto found = index_.find(key);
        return found != index_.end() ? found->second : entries_.size();
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == key) return i;
    }
    return entries_.size();
}

void ValueDict::rebuildIndex() {
    index_.clear();
    if (entries_.size() < kIndexFrom) return;
    index_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

const Value* ValueDict::find(const std::string& key) const {
    const size_t i = indexOf(key);
    return i < entries_.size() ? &entries_[i].second : nullptr;
}

Value* ValueDict::find(const std::string& key) {
    const size_t i = indexOf(key);
    return i < entries_.size() ? &entries_[i].second : nullptr;
}

void ValueDict::set(const std::string& key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
    if (!index_.empty())
        index_.emplace(key, entries_.size() - 1);
    else if (entries_.size() == kIndexFrom)
        rebuildIndex();
}

void ValueDict::erase(const std::string& key) {
    const size_t i = indexOf(key);
    if (i == entries_.size()) return;
    // `key` may be the erased entry's own name: it is not read after the erase.
    if (!index_.empty()) index_.erase(key);
    entries_.erase(entries_.begin() + std::ptrdiff_t(i));
    if (index_.empty()) return;
    if (entries_.size() < kIndexFrom) {
        index_.clear();
        return;
    }
    for (auto& [name, position] : index_) {
        if (position > i) --position;  // every later entry moved down by one
    }
}

std::string ValueDict::stringFor(const std::string& key) const {
    const Value* v = find(key);
    return v ? v->asString() : std::string();
}

int ValueDict::intFor(const std::string& key) const {
    const Value* v = find(key);
    return v ? v->asInt() : 0;
}

float ValueDict::floatFor(const std::string& key) const {
    const Value* v = find(key);
    return v ? v->asFloat() : 0.0f;
}

bool ValueDict::boolFor(const std::string& key) const {
    const Value* v = find(key);
    return v ? v->asBool() : false;
}

const ValueArray* ValueDict::arrayFor(const std::string& key) const {
    const Value* v = find(key);
    return v && v->isArray() ? &v->asArray() : nullptr;
}

const ValueDict* ValueDict::dictFor(const std::string& key) const {
    const Value* v = find(key);
    return v && v->isDict() ? &v->asDict() : nullptr;
}

// ---- Value ----

const std::string& Value::asString() const {
    if (const auto* s = std::get_if<std::string>(&data_)) return *s;
    return emptyString();
}

int Value::asInt() const { return isString() ? leadingInt(asString()) : 0; }

float Value::asFloat() const { return isString() ? parseFloat(asString().c_str(), nullptr) : 0.0f; }

bool Value::asBool() const { return isString() ? textIsTrue(asString()) : true; }

const ValueArray& Value::asArray() const {
    if (const auto* a = std::get_if<ValueArray>(&data_)) return *a;
    return emptyArray();
}

ValueArray& Value::asArray() {
    if (!isArray()) data_ = ValueArray();
    return std::get<ValueArray>(data_);
}

const ValueDict& Value::asDict() const {
    if (const auto* d = std::get_if<ValueDict>(&data_)) return *d;
    return emptyDict();
}

ValueDict& Value::asDict() {
    if (!isDict()) data_ = ValueDict();
    return std::get<ValueDict>(data_);
}

// ---- Dictionary ----

Dictionary* Dictionary::create(ValueDict values) { return autoreleased(new Dictionary(std::move(values))); }

// ---- brace forms ----

Vec2 pointFromString(const std::string& text) {
    BraceReader r{text.c_str()};
    float x = 0, y = 0;
    if (!r.pair(x, y) || !r.atEnd()) return {};
    return {x, y};
}

Size sizeFromString(const std::string& text) {
    BraceReader r{text.c_str()};
    float w = 0, h = 0;
    if (!r.pair(w, h) || !r.atEnd()) return {};
    return {w, h};
}

Rect rectFromString(const std::string& text) {
    BraceReader r{text.c_str()};
    float x = 0, y = 0, w = 0, h = 0;
    if (!(r.expect('{') && r.pair(x, y) && r.expect(',') && r.pair(w, h) && r.expect('}')) || !r.atEnd())
        return {};
    return {x, y, w, h};
}

}  // namespace eng
