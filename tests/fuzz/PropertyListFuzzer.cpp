// PropertyListFuzzer.cpp — property-list XML, the text every description, particle effect,
// atlas and localisation table is written in.
//
// A document the reader accepts is written out again and read back: what comes back must be
// the same values, so nothing is dropped, invented or cut on the way in. Texts with control
// characters other than tab and line breaks are not written back: XML 1.0 cannot carry them.
#include <string>

#include "DescriptionBuilder.h"  // escapedXml
#include "FuzzKit.h"
#include "eng/PropertyList.h"

namespace {

bool writable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// Appends `v` as XML; false when a text cannot be written.
bool write(const eng::Value& v, std::string& out) {
    if (v.isDict()) {
        out += "<dict>";
        for (const auto& [key, item] : v.asDict()) {
            if (!writable(key)) return false;
            out += "<key>" + sltest::escapedXml(key) + "</key>";
            if (!write(item, out)) return false;
        }
        out += "</dict>";
    } else if (v.isArray()) {
        out += "<array>";
        for (const eng::Value& item : v.asArray())
            if (!write(item, out)) return false;
        out += "</array>";
    } else {
        if (!writable(v.asString())) return false;
        out += "<string>" + sltest::escapedXml(v.asString()) + "</string>";
    }
    return true;
}

bool same(const eng::Value& a, const eng::Value& b) {
    if (a.type() != b.type()) return false;
    if (a.isString()) return a.asString() == b.asString();
    if (a.isArray()) {
        if (a.asArray().size() != b.asArray().size()) return false;
        for (size_t i = 0; i < a.asArray().size(); ++i)
            if (!same(a.asArray()[i], b.asArray()[i])) return false;
        return true;
    }
    const auto& da = a.asDict().entries();
    const auto& db = b.asDict().entries();
    if (da.size() != db.size()) return false;
    for (size_t i = 0; i < da.size(); ++i)
        if (da[i].first != db[i].first || !same(da[i].second, db[i].second)) return false;
    return true;
}

// Every reader of a value, as the game's code calls them.
void readAll(const eng::Value& v) {
    (void)v.asInt();
    (void)v.asFloat();
    (void)v.asBool();
    for (const eng::Value& item : v.asArray()) readAll(item);
    for (const auto& [key, item] : v.asDict()) {
        fuzz::require(v.asDict().find(key) != nullptr, "a key of a dictionary is not found in it");
        readAll(item);
    }
}

void readPropertyList(const uint8_t* data, size_t size) {
    const std::optional<eng::Value> value = eng::PropertyList::parse(fuzz::text(data, size), "fuzz input");
    if (!value) return;
    readAll(*value);
    std::string xml = "<plist version=\"1.0\">";
    if (!write(*value, xml)) return;
    xml += "</plist>";
    const std::optional<eng::Value> again = eng::PropertyList::parse(xml, "written again");
    fuzz::require(again.has_value(), "a document written from accepted values is refused");
    fuzz::require(same(*value, *again), "values written and read again differ");
}

const fuzz::Registration harness("plist", &readPropertyList);

}  // namespace
