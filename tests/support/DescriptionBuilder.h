// DescriptionBuilder.h — the property-list files a test writes (an atlas, a folder's list of
// atlases, a particle effect), built from names and values instead of spelled out as XML.
//
// A value is kept as its XML; a dictionary keeps the order it was given (as the reader
// does). Texts are escaped, so a name with '&' or '<' stays one string (the property-list
// fuzzer writes its texts the same way). A particle effect's
// values are given as text and written as the content's files write them: "true"/"false" as
// booleans, numbers as reals, anything else (a texture's name, "{x, y}") as a string.
// Header-only. Depends on the standard library.
#pragma once

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace sltest {

/// One value of a property list, as its XML.
struct PlistValue {
    std::string xml;
};

/// `text` with the characters XML gives a meaning escaped, and blanks and line ends written
/// as references, so the reader's handling of white space leaves them as they are.
inline std::string escapedXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case ' ':
                out += "&#32;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

inline PlistValue plistString(const std::string& text) {
    return {"<string>" + escapedXml(text) + "</string>"};
}
/// A number, written as it is given ("600", "-0.5").
inline PlistValue plistReal(const std::string& number) { return {"<real>" + number + "</real>"}; }
inline PlistValue plistBool(bool value) { return {value ? "<true/>" : "<false/>"}; }

/// Names and their values, in order.
using PlistEntries = std::vector<std::pair<std::string, PlistValue>>;

inline PlistValue plistDict(const PlistEntries& entries) {
    std::string xml = "<dict>\n";
    for (const auto& [key, value] : entries) xml += "<key>" + escapedXml(key) + "</key>" + value.xml + "\n";
    return {xml + "</dict>"};
}

inline PlistValue plistArray(const std::vector<PlistValue>& items) {
    std::string xml = "<array>";
    for (const PlistValue& item : items) xml += item.xml;
    return {xml + "</array>"};
}

/// The whole file holding `root`.
inline std::string plistFile(const PlistValue& root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + root.xml + "</plist>\n";
}

/// Frame names and their rectangles in the atlas's picture ("{{x, y}, {w, h}}"), in order.
using AtlasFrames = std::vector<std::pair<std::string, std::string>>;

/// An atlas: the picture its frames are cut from (none when empty) and the frames.
inline std::string atlasFile(const std::string& texture, const AtlasFrames& frames) {
    PlistEntries rects;
    for (const auto& [name, rect] : frames) rects.push_back({name, plistString(rect)});
    PlistEntries entries;
    if (!texture.empty()) entries.push_back({"texture", plistString(texture)});
    entries.push_back({"frames", plistDict(rects)});
    return plistFile(plistDict(entries));
}

/// A folder's list of its atlases (their description files, by name).
inline std::string atlasListFile(const std::vector<std::string>& atlases) {
    std::vector<PlistValue> names;
    for (const std::string& atlas : atlases) names.push_back(plistString(atlas));
    return plistFile(plistArray(names));
}

/// Keys of a particle effect and their values as text, in order.
using ParticleKeys = std::vector<std::pair<std::string, std::string>>;

/// A particle effect's definition.
inline std::string particleFile(const ParticleKeys& keys) {
    PlistEntries entries;
    for (const auto& [key, value] : keys) {
        const bool number = !value.empty() && value.find('{') == std::string::npos &&
                            (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-');
        if (value == "true" || value == "false")
            entries.push_back({key, plistBool(value == "true")});
        else
            entries.push_back({key, number ? plistReal(value) : plistString(value)});
    }
    return plistFile(plistDict(entries));
}

}  // namespace sltest
