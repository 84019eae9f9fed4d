// Localisation: the device language's code, the choice of language against the shipped
// list, the merge of nested text dictionaries, and the missing-text fallback; one check
// against the game's real tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EngineTest.h"  // LogLines
#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "services/vlLocalize.h"
#include "services/vlSearchPaths.h"

namespace {

// Points the file lookup at this folder's fixtures and sets the device locale.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        auto& files = eng::FileSystem::instance();
        savedRoot = files.getContentRoot();
        files.setContentRoot(SL_TEST_DATA_DIR);
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            const char* v = std::getenv(name);
            saved.push_back({name, v ? std::string(v) : std::string(), v != nullptr});
            unsetenv(name);
        }
    }
    void TearDown() override {
        eng::FileSystem::instance().setContentRoot(savedRoot);
        for (const auto& s : saved) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
    static void device(const char* locale) { setenv("LC_ALL", locale, 1); }

    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    std::string savedRoot;
};

TEST_F(LocalizeTest, DeviceLanguageCodes) {
    using L = eng::LanguageType;
    const std::pair<L, const char*> table[] = {
        {L::English, "en"}, {L::Chinese, "zh"},   {L::French, "fr"},    {L::Italian, "it"},
        {L::German, "de"},  {L::Spanish, "es"},   {L::Dutch, "en"},     {L::Russian, "ru"},
        {L::Korean, "ko"},  {L::Japanese, "ja"},  {L::Hungarian, "hu"}, {L::Portuguese, "pt"},
        {L::Arabic, "ar"},  {L::Norwegian, "nb"}, {L::Polish, "pl"},    {L::Other, "en"},
    };
    for (const auto& [language, code] : table) EXPECT_EQ(vlLocalize::codeForLanguage(language), code) << code;

    device("ru_RU.UTF-8");
    vlLocalize table1("settings.plist", "texts.plist");
    EXPECT_EQ(table1.getDeviceLocal(), "ru");
}

TEST_F(LocalizeTest, LanguageChoice) {
    struct Case {
        const char* locale;
        const char* settings;
        const char* chosen;
        const char* hello;  // what getStr("hello") gives
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "settings.plist", "ru", "Привет"},
        {"en_GB.UTF-8", "settings.plist", "en", "Hello"},
        // Dutch reads as English, even though "nl" is listed and has texts.
        {"nl_NL.UTF-8", "settings.plist", "en", "Hello"},
        // Not listed: English.
        {"fr_FR.UTF-8", "settings.plist", "en", "Hello"},
        // Listed but without texts: an empty table, every text shows its key.
        {"ja_JP.UTF-8", "settings.plist", "ja", "hello"},
        // No list, or no settings file at all: English.
        {"ru_RU.UTF-8", "settingsWithoutList.plist", "en", "Hello"},
        {"ru_RU.UTF-8", "noSuchSettings.plist", "en", "Hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " with " + c.settings);
        device(c.locale);
        sltest::LogLines log;
        vlLocalize table(c.settings, "texts.plist");
        EXPECT_EQ(table.getCurrentLocal(), c.chosen);
        EXPECT_EQ(table.getStr("hello"), c.hello);
    }
}

TEST_F(LocalizeTest, MissingTextsFileLeavesAnEmptyTable) {
    device("en_US.UTF-8");
    vlLocalize table("settings.plist", "noSuchTexts.plist");
    EXPECT_EQ(table.getCurrentLocal(), "en");
    EXPECT_TRUE(table.strings.empty());
}

TEST_F(LocalizeTest, NestedDictionariesJoinTheTopLevelAndTheFirstKeyMetWins) {
    device("en_US.UTF-8");
    vlLocalize table("settings.plist", "texts.plist");
    EXPECT_EQ(table.getStr("record"), "Record: %d");  // two levels down
    // "hello" stands at the top first, then in the menu group: the top one is met first.
    EXPECT_EQ(table.getStr("hello"), "Hello");
    // "play" stands in the menu group first, then at the top: the group's is met first.
    EXPECT_EQ(table.getStr("play"), "Play");
    // Group names are not texts.
    EXPECT_EQ(table.strings.count("menu"), 0u);
    EXPECT_EQ(table.strings.count("deeper"), 0u);
    EXPECT_EQ(table.strings.size(), 3u);
}

TEST_F(LocalizeTest, MissingTextWarnsAndShowsTheKey) {
    device("en_US.UTF-8");
    vlLocalize table("settings.plist", "texts.plist");
    sltest::LogLines log;
    EXPECT_EQ(table.getStr("noSuchText"), "noSuchText");
    EXPECT_EQ(log.count("vlLocalize Warning: Can't find value for key noSuchText"), 1u);
    EXPECT_EQ(table.getStr("hello"), "Hello");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LocalizeTest, RealTablesShipEveryListedLanguage) {
    auto& files = eng::FileSystem::instance();
    files.setContentRoot(SL_CONTENT_DIR);
    vlSearchPaths::add();
    // Found through the game's search paths, as the game finds them.
    ASSERT_FALSE(files.fullPathFor("applicationSettings.plist").empty());
    ASSERT_FALSE(files.fullPathFor("localization.plist").empty());
    device("en_US.UTF-8");
    vlLocalize& game = vlLocalize::instance();
    EXPECT_EQ(game.getCurrentLocal(), "en");
    EXPECT_FALSE(game.strings.empty());
    // Every code the settings list must have texts, or players of that language see keys.
    for (const char* locale : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8",
                               "pt_PT.UTF-8", "zh_CN.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8"}) {
        device(locale);
        vlLocalize t("applicationSettings.plist", "localization.plist");
        if (t.getCurrentLocal() == "en") continue;  // not shipped: English, fine
        EXPECT_FALSE(t.strings.empty()) << t.getCurrentLocal();
    }
}

}  // namespace
