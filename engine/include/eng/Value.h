// Value.h — the data read from property lists: string | array | dictionary.
//
// Numbers and booleans of a property list arrive as their text ("12", "0.5", "true",
// "false"); the as*() readers convert. Dictionaries keep the order of the file. Dictionary
// is the reference-counted wrapper that game code keeps and hands around.
#pragma once

#include <string>
#include <unordered_map>  // the key index of large dictionaries
#include <utility>
#include <variant>
#include <vector>

#include "eng/Ref.h"
#include "eng/Types.h"

namespace eng {

class Value;
using ValueArray = std::vector<Value>;

/// A dictionary of values in file order. Small dictionaries are searched in place; past a
/// handful of keys an index by key keeps lookups and insertions constant-time, so reading a
/// property list stays linear in its size.
class ValueDict {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    /// The value for `key`, or null.
    const Value* find(const std::string& key) const;
    /// The value for `key` to change, or null.
    Value* find(const std::string& key);
    /// True when `key` has a value.
    bool has(const std::string& key) const { return find(key) != nullptr; }
    /// Sets `key` (replacing an existing value in place, or appending).
    void set(const std::string& key, Value value);
    /// Removes `key` (nothing when absent); the others keep their order.
    void erase(const std::string& key);
    /// Number of keys.
    size_t size() const;
    /// True when there is no key.
    bool empty() const;
    /// The entries in file order.
    const std::vector<Entry>& entries() const { return entries_; }
    /// First entry, for range-for.
    const_iterator begin() const;
    /// Past the last entry.
    const_iterator end() const;

    /// Text of `key` ("" when absent or not a string).
    std::string stringFor(const std::string& key) const;
    /// Leading integer of the text of `key` (0 when absent).
    int intFor(const std::string& key) const;
    /// Leading decimal of the text of `key` (0 when absent).
    float floatFor(const std::string& key) const;
    /// False when absent, empty, "0" or "false"; true otherwise.
    bool boolFor(const std::string& key) const;
    /// The array of `key`, or null.
    const ValueArray* arrayFor(const std::string& key) const;
    /// The dictionary of `key`, or null.
    const ValueDict* dictFor(const std::string& key) const;

private:
    /// Position of `key` in entries_, or entries_.size() when absent.
    size_t indexOf(const std::string& key) const;
    /// Builds the index from entries_ (once the dictionary has grown past a handful of keys).
    void rebuildIndex();

    // Member functions that touch entries_ are defined out of line or after Value: the
    // element type is incomplete here, and clang instantiates them at the class's end.
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;  // key → position; empty while small
};

/// One property-list value.
class Value {
public:
    enum class Type { String, Array, Dict };
    /// An empty text.
    Value() : data_(std::string()) {}
    /// A text.
    Value(std::string s) : data_(std::move(s)) {}  // NOLINT: implicit on purpose
    /// A text.
    Value(const char* s) : data_(std::string(s)) {}  // NOLINT
    /// An array.
    Value(ValueArray a) : data_(std::move(a)) {}  // NOLINT
    /// A dictionary.
    Value(ValueDict d) : data_(std::move(d)) {}  // NOLINT

    /// What the value holds.
    Type type() const { return static_cast<Type>(data_.index()); }
    /// True for a text (numbers and booleans included).
    bool isString() const { return type() == Type::String; }
    /// True for an array.
    bool isArray() const { return type() == Type::Array; }
    /// True for a dictionary.
    bool isDict() const { return type() == Type::Dict; }

    /// The text ("" for arrays and dictionaries).
    const std::string& asString() const;
    /// Leading integer of the text (0 when none).
    int asInt() const;
    /// Leading decimal of the text (0 when none).
    float asFloat() const;
    /// False when empty, "0" or "false"; true otherwise (arrays and dictionaries: true).
    bool asBool() const;
    /// The array (empty for other types).
    const ValueArray& asArray() const;
    /// The array to fill in; a value of another type becomes an empty array first.
    ValueArray& asArray();
    /// The dictionary (empty for other types).
    const ValueDict& asDict() const;
    /// The dictionary to fill in; a value of another type becomes an empty dictionary first.
    ValueDict& asDict();

private:
    std::variant<std::string, ValueArray, ValueDict> data_;
};

/// A reference-counted dictionary, as handed around by game code.
class Dictionary : public Ref {
public:
    /// A new autoreleased dictionary holding `values`.
    static Dictionary* create(ValueDict values = {});
    /// The values, to change.
    ValueDict& values() { return values_; }
    /// The values.
    const ValueDict& values() const { return values_; }

protected:
    explicit Dictionary(ValueDict values) : values_(std::move(values)) {}
    ValueDict values_;
};

/// Parses "{x, y}"; absent or malformed text gives (0, 0).
Vec2 pointFromString(const std::string& text);
/// Parses "{w, h}"; absent or malformed text gives (0, 0).
Size sizeFromString(const std::string& text);
/// Parses "{{x, y}, {w, h}}"; absent or malformed text gives (0, 0, 0, 0).
Rect rectFromString(const std::string& text);

/// Reads a decimal number the same way whatever the process locale is (strtof rules:
/// leading blanks, sign, digits, fraction, exponent). Sets `end` past the number, or to
/// `text` when there is none.
float parseFloat(const char* text, const char** end);
/// The shortest decimal text that parseFloat reads back as exactly `value` ("0.1", "1e+20",
/// "-inf", "nan"), written the same way whatever the process locale is.
std::string formatFloat(float value);

}  // namespace eng
