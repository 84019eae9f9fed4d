// The debug log (sinks, file, stderr switch) and the device language from the locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "IoTestSupport.h"
#include "eng/Log.h"

using eng::LanguageType;

TEST(Log, FormatsOneLinePerCallForEveryLiveCapture) {
    iotest::LogLines outer;
    {
        iotest::LogLines inner;
        eng::log("score %d of %s", 42, "player");
        eng::logWithTag("main", "started in %.1f s", 1.5);
        eng::log("ends with a newline\n");
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"score 42 of player", "main: started in 1.5 s",
                                                           "ends with a newline"}));
    }
    // The inner capture is gone; the outer one still hears.
    eng::log("after");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"score 42 of player", "main: started in 1.5 s",
                                                       "ends with a newline", "after"}));
}

TEST(Log, LongLinesAreNotCut) {
    iotest::LogLines lines;
    std::string big(5000, 'x');
    big += "END";
    eng::log("[%s]", big.c_str());
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_EQ(lines.lines()[0], "[" + big + "]");
}

TEST(Log, ACaptureMayLogAndRemoveOthersWhileReceiving) {
    std::vector<std::string> seen;
    auto* second = new eng::LogCapture([&](const std::string& l) { seen.push_back("second:" + l); });
    bool reentered = false;
    eng::LogCapture first([&](const std::string& l) {
        seen.push_back("first:" + l);
        if (!reentered) {
            reentered = true;
            eng::log("from the sink");
        }
    });
    eng::log("hello");
    delete second;
    eng::log("bye");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "first:hello"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "first:from the sink"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "second:hello"), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "second:bye"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "first:bye"), seen.end());
}

TEST(Log, FileAppendsAndCanBeTurnedOff) {
    iotest::TempDir dir;
    std::string path = dir.write("game.log", "earlier run\n");
    eng::setLogFile(path);
    eng::log("one %d", 1);
    eng::setLogFile(path);  // reopening appends as well
    eng::logWithTag("main", "two");
    eng::setLogFile("");
    eng::log("not in the file");
    EXPECT_EQ(iotest::readAll(path), "earlier run\none 1\nmain: two\n");
}

TEST(Log, UnwritableFileIsReportedAndLoggingGoesOn) {
    iotest::LogLines lines;
    eng::setLogFile("/nonexistent-folder/for/sure/game.log");
    eng::log("still logged");
    eng::setLogFile("");
    EXPECT_TRUE(lines.contains("cannot open log file /nonexistent-folder/for/sure/game.log"));
    EXPECT_TRUE(lines.contains("still logged"));
}

// Points stderr at a file for the duration of `body` and returns what was written.
template <class F>
std::string stderrOf(F body) {
    iotest::TempDir dir;
    std::string path = dir.file("stderr.txt");
    std::fflush(stderr);
    int saved = dup(2);
    FILE* f = std::fopen(path.c_str(), "w");
    dup2(fileno(f), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    return iotest::readAll(path);
}

TEST(Log, StderrCopyCanBeSwitched) {
    std::string quiet = stderrOf([] {
        eng::setLogToStderr(false);
        eng::log("hidden line");
        eng::setLogToStderr(true);
    });
    std::string loud = stderrOf([] { eng::log("shown line %d", 7); });
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(loud, "shown line 7\n");
}

TEST(DeviceLanguage, LocaleNamesMapToLanguages) {
    // clang-format off
    struct Case {
        const char* locale;
        LanguageType expected;
    } cases[] = {
        {"ru_RU.UTF-8", LanguageType::Russian},   {"en_GB.UTF-8", LanguageType::English},
        {"C", LanguageType::English},             {"POSIX", LanguageType::English},
        {"C.UTF-8", LanguageType::English},       {"zh_CN.GB2312", LanguageType::Chinese},
        {"zh_TW", LanguageType::Chinese},         {"fr_CA", LanguageType::French},
        {"it_IT", LanguageType::Italian},         {"de_AT.UTF-8@euro", LanguageType::German},
        {"es_MX", LanguageType::Spanish},         {"nl_BE", LanguageType::Dutch},
        {"ko_KR.EUC-KR", LanguageType::Korean},   {"ja_JP", LanguageType::Japanese},
        {"hu_HU", LanguageType::Hungarian},       {"pt_BR", LanguageType::Portuguese},
        {"ar_EG", LanguageType::Arabic},          {"nb_NO.UTF-8", LanguageType::Norwegian},
        {"no_NO", LanguageType::Norwegian},       {"nn", LanguageType::Norwegian},
        {"pl_PL", LanguageType::Polish},          {"sv_SE.UTF-8", LanguageType::Other},
        {"RU_ru", LanguageType::Russian},         {"e", LanguageType::Other},
        {"english", LanguageType::Other},         {"", LanguageType::Other},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(eng::languageFromLocale(c.locale), c.expected) << c.locale;
    }
}

// A replay keeps the device's language as a locale name, which must read back as the same
// language, Other included.
TEST(DeviceLanguage, EveryLanguageHasALocaleNameThatReadsBackAsIt) {
    for (int i = 0; i <= static_cast<int>(LanguageType::Other); ++i) {
        const auto language = static_cast<LanguageType>(i);
        const std::string locale = eng::localeOfLanguage(language);
        EXPECT_FALSE(locale.empty()) << i;
        EXPECT_EQ(eng::languageFromLocale(locale), language) << i << " as " << locale;
    }
    EXPECT_EQ(eng::localeOfLanguage(LanguageType::English), "en");
    EXPECT_EQ(eng::localeOfLanguage(LanguageType::Norwegian), "nb");
}

TEST(DeviceLanguage, FirstNonEmptyVariableWins) {
    // clang-format off
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        LanguageType expected;
    } cases[] = {
        {"ru_RU.UTF-8", "de_DE", "fr_FR", "it", LanguageType::Russian},
        {"", "de_DE", "fr_FR", "it", LanguageType::German},  // empty means unset
        {nullptr, nullptr, "fr_FR.UTF-8", "it", LanguageType::French},
        {nullptr, nullptr, nullptr, "ja:en", LanguageType::Japanese},
        {nullptr, nullptr, "", "", LanguageType::English},  // nothing: the C locale
        {"C", "ru_RU", nullptr, nullptr, LanguageType::English},
        {nullptr, nullptr, "sv_SE", nullptr, LanguageType::Other},
    };
    // clang-format on
    for (const Case& c : cases) {
        iotest::EnvGuard env;
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        env.set("LANGUAGE", c.language);
        EXPECT_EQ(eng::deviceLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
    }
}
