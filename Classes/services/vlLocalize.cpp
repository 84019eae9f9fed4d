// vlLocalize.cpp — choosing the language and merging its texts.
#include "services/vlLocalize.h"

#include <algorithm>  // find

#include "eng/Ref.h"
#include "eng/Value.h"
#include "services/DictionaryFromFile.h"
#include "services/vlSaves.h"
#include "services/vlStudioLinks.h"

namespace {
// Nested dictionaries only group texts in the file: their entries join the top level.
// The first occurrence of a key wins.
void mergeTexts(const eng::ValueDict& texts, std::map<std::string, std::string>& into) {
    // A group's own name is dropped: "menu" holding "play" yields just the key "play". Since
    // emplace leaves a taken key alone, the target must be empty for a language's texts to count
    // in full. Values that are neither dictionary nor string are skipped.
    for (const auto& [key, value] : texts) {
        if (value.isDict())
            mergeTexts(value.asDict(), into);
        else if (value.isString())
            into.emplace(key, value.asString());
    }
}
}  // namespace

vlLocalize& vlLocalize::instance() {
    // Runs on the first call only, so the saved language is read once; a later choice has to go
    // through useLanguage.
    static vlLocalize table = [] {
        vlLocalize texts("applicationSettings.plist", "localization.plist", vlSaves::getLanguage());
        // The link in shared posts is the game's page as the build set it, in every language
        // (a language's texts may still give one of their own).
        texts.builtIn_ = {{"pageLink", vlStudioLinks::gamePage}};
        // The constructor has already run useLanguage while builtIn_ was empty, so the built-in
        // texts are added here by hand. insert does not replace a key the language gave.
        texts.strings.insert(texts.builtIn_.begin(), texts.builtIn_.end());
        return texts;
    }();
    return table;
}

vlLocalize::vlLocalize(const std::string& settingsFile, const std::string& textsFile,
                       const std::string& chosen)
    : textsFile_(textsFile) {
    eng::RefPtr<eng::Dictionary> settings(DictionaryFromFile(settingsFile));
    // Without the settings or their list `languages` stays empty, and useLanguage then ends at
    // "en" whatever was chosen.
    if (const eng::ValueArray* codes = settings ? settings->values().arrayFor("localization") : nullptr) {
        for (const eng::Value& code : *codes) {
            if (code.isString()) languages.push_back(code.asString());
        }
    }
    // Comes after the list is filled, because useLanguage accepts only codes found in it.
    useLanguage(chosen);
}

void vlLocalize::useLanguage(const std::string& chosen) {
    auto shipped = [&](const std::string& code) {
        return std::find(languages.begin(), languages.end(), code) != languages.end();
    };
    const std::string device = getDeviceLocal();
    // An empty choice means the device's language. If "fr" is chosen but not shipped and the
    // device gives a shipped "de", the result is "de"; if neither is shipped it is "en", which is
    // not checked against the list.
    currentLocale = !chosen.empty() && shipped(chosen) ? chosen : shipped(device) ? device : "en";

    // Emptied first because merging keeps existing keys; otherwise the former language's texts
    // would win over the new ones.
    strings.clear();
    eng::RefPtr<eng::Dictionary> texts(DictionaryFromFile(textsFile_));
    if (texts) {
        if (const eng::ValueDict* language = texts->values().dictFor(currentLocale))
            mergeTexts(*language, strings);
    }
    strings.insert(builtIn_.begin(), builtIn_.end());  // what the texts do not give
}

std::string vlLocalize::languageName(const std::string& code) const {
    eng::RefPtr<eng::Dictionary> texts(DictionaryFromFile(textsFile_));
    // Points into the dictionary that `texts` holds, so it is good only while `texts` lives. The
    // file is read on each call, and the current language and its strings are left alone.
    const eng::ValueDict* language = texts ? texts->values().dictFor(code) : nullptr;
    const std::string name = language ? language->stringFor("languageName") : "";
    return name.empty() ? code : name;
}

std::string vlLocalize::getStr(const std::string& key) const {
    auto it = strings.find(key);
    if (it == strings.end()) {
        eng::log("vlLocalize Warning: Can't find value for key %s", key.c_str());
        // A missing text shows up on the screen as its key.
        return key;
    }
    return it->second;
}

std::string vlLocalize::getDeviceLocal() const { return codeForLanguage(eng::deviceLanguage()); }

// These codes are compared as text with the settings' list, so both must use the same spelling.
std::string vlLocalize::codeForLanguage(eng::LanguageType language) {
    using L = eng::LanguageType;
    switch (language) {
        case L::English:
            return "en";
        case L::Chinese:
            return "zh";
        case L::French:
            return "fr";
        case L::Italian:
            return "it";
        case L::German:
            return "de";
        case L::Spanish:
            return "es";
        case L::Dutch:
            return "en";
        case L::Russian:
            return "ru";
        case L::Korean:
            return "ko";
        case L::Japanese:
            return "ja";
        case L::Hungarian:
            return "hu";
        case L::Portuguese:
            return "pt";
        case L::Arabic:
            return "ar";
        case L::Norwegian:
            return "nb";
        case L::Polish:
            return "pl";
        default:
            return "en";
    }
}
