// PropertyList.cpp — XML property lists into Values, on pugixml.
//
// The XML is parsed by pugixml; the walk over plist/dict/array/string/integer/real/true/
// false/date/data is ours. Any structural fault (not a plist, a key without a value, an
// unknown element, bad base64, nesting past kMaxDepth) rejects the whole document with one
// log line: a half-read description would build a half-right screen.
// Depends on: pugixml; eng/FileSystem for reading; eng/Log.
#include "eng/PropertyList.h"

#include <cstdarg>  // fail() is printf-style
#include <cstdio>   // vsnprintf

#include <pugixml.hpp>  // the XML parser

#include "eng/FileSystem.h"
#include "eng/Log.h"

namespace eng {

namespace PropertyList {

namespace {

// Deeper documents are refused: Values are built and destroyed recursively, and real
// content nests a handful of levels.
constexpr int kMaxDepth = 512;

// All character data of an element (pugixml splits text around CDATA sections).
std::string textOf(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes base64, skipping the line breaks and tabs plistlib puts in; false on bad input.
bool decodeBase64(const std::string& text, std::string& out) {
    out.clear();
    unsigned bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding) return false;  // stray character, or data after the padding
        bits = (bits << 6) | static_cast<unsigned>(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    // Six leftover bits cannot come from whole bytes.
    return count < 6;
}

class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    bool read(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nested deeper than %d levels", kMaxDepth);
        const std::string name = node.name();
        if (name == "string") {
            out = Value(textOf(node));
        } else if (name == "integer" || name == "real" || name == "date") {
            out = Value(trimmed(textOf(node)));
        } else if (name == "true" || name == "false") {
            out = Value(name);
        } else if (name == "data") {
            std::string bytes;
            if (!decodeBase64(textOf(node), bytes)) return fail("bad base64 in <data>");
            out = Value(std::move(bytes));
        } else if (name == "array") {
            ValueArray items;
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                Value item;
                if (!read(child, item, depth + 1)) return false;
                items.push_back(std::move(item));
            }
            out = Value(std::move(items));
        } else if (name == "dict") {
            ValueDict dict;
            pugi::xml_node child = nextElement(node.first_child());
            while (child) {
                if (std::string(child.name()) != "key")
                    return fail("<%s> where a <key> was expected", child.name());
                std::string key = textOf(child);
                pugi::xml_node valueNode = nextElement(child.next_sibling());
                if (!valueNode) return fail("key \"%s\" has no value", key.c_str());
                if (std::string(valueNode.name()) == "key")
                    return fail("key \"%s\" has no value", key.c_str());
                Value value;
                if (!read(valueNode, value, depth + 1)) return false;
                dict.set(key, std::move(value));
                child = nextElement(valueNode.next_sibling());
            }
            out = Value(std::move(dict));
        } else {
            return fail("unknown element <%s>", node.name());
        }
        return true;
    }

    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char message[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        logWarning("PropertyList: %s: %s", source_.c_str(), message);
        return false;
    }

private:
    static pugi::xml_node nextElement(pugi::xml_node node) {
        while (node && node.type() != pugi::node_element) node = node.next_sibling();
        return node;
    }

    const std::string& source_;
};

}  // namespace

std::optional<Value> parse(const std::string& xml, const std::string& sourceName) {
    pugi::xml_document doc;
    // Keep a string made only of blanks: "<string> </string>" is a space, not an empty text.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    Reader reader(sourceName);
    if (!result) {
        reader.fail("malformed XML at offset %lld: %s", static_cast<long long>(result.offset),
                    result.description());
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "plist") {
        reader.fail("the root element is <%s>, not <plist>", root ? root.name() : "");
        return std::nullopt;
    }
    pugi::xml_node first;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        if (first) {
            reader.fail("<plist> holds more than one value");
            return std::nullopt;
        }
        first = child;
    }
    if (!first) {
        reader.fail("<plist> holds no value");
        return std::nullopt;
    }
    Value value;
    if (!reader.read(first, value, 1)) return std::nullopt;
    return value;
}

std::optional<Value> readFile(const std::string& name) {
    if (name.empty()) {
        log("PropertyList: no file name given");
        return std::nullopt;
    }
    const std::string path = FileSystem::instance().fullPathFor(name);
    if (path.empty()) {
        logWarning("PropertyList: cannot find %s", name.c_str());
        return std::nullopt;
    }
    // Far past any description or table the game has (31 KB the largest): a file this big is
    // not one, and reading it would take seconds and gigabytes.
    const std::optional<uint64_t> size = FileSystem::instance().fileSize(path);
    if (size && *size > kMaxFileBytes) {
        log("PropertyList: %s is larger than %s (%llu bytes); not read", path.c_str(),
            FileSystem::sizeText(kMaxFileBytes).c_str(), static_cast<unsigned long long>(*size));
        return std::nullopt;
    }
    std::optional<std::string> text = FileSystem::instance().readText(path);
    if (!text) {
        logWarning("PropertyList: cannot read %s", path.c_str());
        return std::nullopt;
    }
    return parse(*text, path);
}

ValueDict readDictionary(const std::string& name) {
    std::optional<Value> value = readFile(name);
    if (!value) return {};
    if (!value->isDict()) {
        logWarning("PropertyList: %s: the top value is not a dictionary", name.c_str());
        return {};
    }
    return std::move(value->asDict());
}

}  // namespace PropertyList

}  // namespace eng
