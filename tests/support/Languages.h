// Languages.h — the game's texts switched to another shipped language, as a device set to it
// would choose them, and put back.
//
// LanguageScope keeps the game's table of texts and restores it when it goes; useLanguage()
// rebuilds the table for a language code; shippedLanguages() lists the codes the game ships.
// Header-only; links the game's services (vlLocalize, DictionaryFromFile).
#pragma once

#include <stdlib.h>  // setenv, getenv

#include <map>
#include <string>
#include <vector>

#include "eng/PropertyList.h"
#include "eng/Ref.h"
#include "services/DictionaryFromFile.h"
#include "services/vlLocalize.h"

namespace sltest {

/// Switches the game's texts to language `code`, as a device set to it would.
inline void useLanguage(const std::string& code) {
    const char* before = getenv("LC_ALL");
    const std::string keep = before ? before : "";
    setenv("LC_ALL", code.c_str(), 1);
    vlLocalize::instance() = vlLocalize("applicationSettings.plist", "localization.plist");
    if (before)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

/// The language codes the game ships, in the order of its settings file.
inline std::vector<std::string> shippedLanguages() {
    std::vector<std::string> codes;
    eng::RefPtr<eng::Dictionary> settings(DictionaryFromFile("applicationSettings.plist"));
    if (settings)
        if (const eng::ValueArray* list = settings->values().arrayFor("localization"))
            for (const eng::Value& v : *list) codes.push_back(v.asString());
    return codes;
}

/// Keeps the game's texts and language while it lives and puts them back when it goes.
class LanguageScope {
public:
    LanguageScope() : strings_(vlLocalize::instance().strings), locale_(vlLocalize::instance().currentLocale) {}
    ~LanguageScope() {
        vlLocalize::instance().strings = strings_;
        vlLocalize::instance().currentLocale = locale_;
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    std::map<std::string, std::string> strings_;
    std::string locale_;
};

}  // namespace sltest
