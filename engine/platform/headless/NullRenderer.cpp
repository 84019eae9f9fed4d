// NullRenderer.cpp — the headless renderer: batches and counts like any renderer, draws
// nothing, and stands in for shader programs by their declared uniforms.
//
// A program's "build" reads the uniform declarations of both sources ("uniform [precision]
// type name[, name...];", comments skipped) and numbers the names in order, so a uniform's
// location is stable from one build to the next and distinct from every other's.
// Depends on: eng/HeadlessPlatform.h.
#include <cctype>  // isalnum
#include <vector>

#include "eng/HeadlessPlatform.h"

namespace eng {

namespace {

// Source without comments, so declarations inside them are not taken for real ones.
std::string stripComments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        if (src[i] == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            out += '\n';
        } else if (src[i] == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) ++i;
            ++i;
            out += ' ';
        } else {
            out += src[i];
        }
    }
    return out;
}

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Adds the uniforms `source` declares to `locations`, numbered on from what is there.
void declareUniforms(const std::string& source, std::map<std::string, int>& locations) {
    const std::string src = stripComments(source);
    size_t pos = 0;
    while ((pos = src.find("uniform", pos)) != std::string::npos) {
        const bool wordStart = pos == 0 || !isIdentChar(src[pos - 1]);
        const size_t after = pos + 7;
        pos = after;
        if (!wordStart || after >= src.size() || isIdentChar(src[after])) continue;
        const size_t end = src.find(';', after);
        if (end == std::string::npos) break;
        // "uniform [precision] type name[, name...]" — the names follow the type word.
        std::vector<std::string> words;
        std::string word;
        for (size_t i = after; i <= end; ++i) {
            char c = i < end ? src[i] : ';';
            if (isIdentChar(c)) {
                word += c;
                continue;
            }
            if (c == '[') {  // array size: skip to the closing bracket
                while (i < end && src[i] != ']') ++i;
            }
            if (!word.empty()) words.push_back(word), word.clear();
            if (c == ',' || c == ';') words.push_back(",");
        }
        // Skip the precision qualifier and the type; every word before a comma is a name.
        size_t i = 0;
        if (i < words.size() && (words[i] == "lowp" || words[i] == "mediump" || words[i] == "highp")) ++i;
        ++i;  // the type
        for (; i < words.size(); ++i) {
            if (words[i] == ",") continue;
            if (!locations.count(words[i])) locations[words[i]] = int(locations.size());
        }
        pos = end + 1;
    }
}

}  // namespace

unsigned NullRenderer::createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                     const std::string&, const std::string&) {
    std::map<std::string, int>& locations = programs_[++lastProgram_];
    declareUniforms(vertexSource, locations);
    declareUniforms(fragmentSource, locations);
    return lastProgram_;
}

bool NullRenderer::linkProgram(unsigned program, const std::map<std::string, int>&, const std::string&) {
    return programs_.count(program) > 0;
}

int NullRenderer::uniformLocation(unsigned program, const std::string& name) {
    auto found = programs_.find(program);
    if (found == programs_.end()) return -1;
    auto location = found->second.find(name);
    return location != found->second.end() ? location->second : -1;
}

}  // namespace eng
