// vlLocalize.h — the user-visible texts in the player's language.
//
// Built once from "applicationSettings.plist" (the language codes the game ships, under
// "localization") and "localization.plist" (a text dictionary per code; nested
// dictionaries are merged into the same table). The device language picks the code when
// the game ships it, English otherwise, unless the player chose one of the shipped languages
// in the settings (then that one, at once). A missing text shows its key. The game's table
// also holds "pageLink", the game's page as the build set it (cmake/Links.cmake), in every
// language.
// Depends on eng/Log.h (device language, warnings); services/DictionaryFromFile.h,
// services/vlSaves.h and services/vlStudioLinks.h in the .cpp.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "eng/Log.h"

/// The table of texts.
class vlLocalize {
public:
    /// The game's table, built from the two files on first use, in the saved language.
    static vlLocalize& instance();
    /// A table built from these two files (instance() uses the game's) in the device's
    /// language, or in `chosen` when the game ships it.
    vlLocalize(const std::string& settingsFile, const std::string& textsFile, const std::string& chosen = "");

    /// Reads the texts again in `chosen` (a shipped code), or in the device's language when
    /// `chosen` is empty or not shipped.
    void useLanguage(const std::string& chosen);
    /// The codes the game ships texts for, in the settings file's order.
    const std::vector<std::string>& getLanguages() const { return languages; }
    /// The name a shipped language gives itself (its "languageName" text); the code when it has none.
    std::string languageName(const std::string& code) const;

    /// The text for `key`; the key itself (with a warning) when there is none.
    std::string getStr(const std::string& key) const;
    /// The chosen language code, e.g. "en".
    std::string getCurrentLocal() const { return currentLocale; }
    /// The device language's code.
    std::string getDeviceLocal() const;
    /// The code the game uses for a device language ("en" for any it does not know).
    static std::string codeForLanguage(eng::LanguageType language);

    std::map<std::string, std::string> strings;
    std::string currentLocale;

private:
    std::string textsFile_;
    std::map<std::string, std::string> builtIn_;  // texts the build gives, kept over a change of language
    std::vector<std::string> languages;
};
