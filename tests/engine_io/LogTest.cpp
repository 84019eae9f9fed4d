// The debug log (sinks, file, stderr switch, the terminal's level, escapes, stderr captured)
// and the device language from the locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>  // mkfifo

#include <cstdio>
#include <string>
#include <vector>

#include "IoTestSupport.h"
#include "eng/Log.h"

using eng::LanguageType;

// Checks the log at each place a line can arrive: captures inside the process, the file chosen
// with setLogFile, and stderr, which stderrOf diverts into a temporary file. A log call becomes
// one line with its control characters escaped; the level set for the terminal holds lines back
// from stderr only, not from the file or the captures. File, level and stderr switch are shared by
// the whole process, so a test that changes one puts it back before it ends. The last tests turn
// locale names and environment variables into a LanguageType.
TEST(Log, FormatsOneLinePerCallForEveryLiveCapture) {
    iotest::LogLines outer;
    {
        iotest::LogLines inner;
        eng::log("score %d of %s", 42, "player");
        eng::logWithTag("main", "started in %.1f s", 1.5);
        // A newline at the end of the caller's text is dropped, so it gives neither an empty
        // second line nor an escaped character.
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
    // Far longer than a small fixed buffer would hold. The END and the closing bracket show that
    // the tail arrived, not just the first part.
    std::string big(5000, 'x');
    big += "END";
    eng::log("[%s]", big.c_str());
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_EQ(lines.lines()[0], "[" + big + "]");
}

TEST(Log, ACaptureMayLogAndRemoveOthersWhileReceiving) {
    std::vector<std::string> seen;
    // On the heap so that the test can choose when it goes away: between two lines, while the
    // capture made after it is still live.
    auto* second = new eng::LogCapture([&](const std::string& l) { seen.push_back("second:" + l); });
    // The sink logs from inside itself only once. Without the flag each line would cause another
    // one, without end.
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
    // The lines are looked up one by one, which leaves open in what order the captures hear the
    // nested line.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "first:hello"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "first:from the sink"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "second:hello"), seen.end());
    // Once deleted, a capture must not be called again.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "second:bye"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "first:bye"), seen.end());
}

TEST(Log, FileAppendsAndCanBeTurnedOff) {
    iotest::TempDir dir;
    // The text of an earlier run is already there, so a file opened by truncating it would show in
    // the last check.
    std::string path = dir.write("game.log", "earlier run\n");
    eng::setLogFile(path);
    eng::log("one %d", 1);
    eng::setLogFile(path);  // reopening appends as well
    eng::logWithTag("main", "two");
    // An empty name turns the file off; the line after it must not appear there.
    eng::setLogFile("");
    eng::log("not in the file");
    EXPECT_EQ(iotest::readAll(path), "earlier run\none 1\nmain: two\n");
}

TEST(Log, UnwritableFileIsReportedAndLoggingGoesOn) {
    iotest::LogLines lines;
    // The folder does not exist, so opening fails. The failure is reported through the log itself,
    // which is why a capture can see it.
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
    // Text still buffered from before must go to the real stderr and not into the file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real stderr, the only way back once descriptor 2 is
    // replaced.
    int saved = dup(2);
    FILE* f = std::fopen(path.c_str(), "w");
    // Redirects the descriptor itself, so both stdio output and direct writes to descriptor 2 land
    // in the file.
    dup2(fileno(f), 2);
    body();
    // Has to come before the descriptor is switched back, or buffered text from the body would go
    // to the terminal and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    return iotest::readAll(path);
}

TEST(Log, StderrCopyCanBeSwitched) {
    // The body switches the copy back on before it returns, because the second half and later
    // tests expect it.
    std::string quiet = stderrOf([] {
        eng::setLogToStderr(false);
        eng::log("hidden line");
        eng::setLogToStderr(true);
    });
    std::string loud = stderrOf([] { eng::log("shown line %d", 7); });
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(loud, "shown line 7\n");
}

TEST(Log, TheTerminalShowsWarningsAndErrorsTheFileAndCapturesEverything) {
    iotest::TempDir dir;
    const std::string file = dir.file("run.log");
    ASSERT_TRUE(eng::setLogFile(file));
    iotest::LogLines captured;
    // Remembered so that the terminal's level can be put back whatever it was.
    const eng::LogLevel before = eng::terminalLevel();
    std::string terminal = stderrOf([] {
        // From here the terminal drops plain and tagged lines and keeps warnings and errors, until
        // the level is lowered again for the fifth line.
        eng::setTerminalLevel(eng::LogLevel::Warning);
        eng::log("a debug line");
        eng::logWithTag("main", "a tagged one");
        eng::logWarning("a warning %d", 1);
        eng::logError("an error %s", "two");
        eng::setTerminalLevel(eng::LogLevel::Debug);  // --verbose
        eng::log("seen with --verbose");
    });
    eng::setTerminalLevel(before);
    eng::setLogFile("");
    EXPECT_EQ(terminal, "a warning 1\nan error two\nseen with --verbose\n");
    const std::string all =
        "a debug line\nmain: a tagged one\na warning 1\nan error two\nseen with --verbose\n";
    // The file has all five lines in order, while the terminal showed three of them.
    EXPECT_EQ(iotest::readAll(file), all);
    EXPECT_EQ(captured.lines().size(), 5u);
}

TEST(Log, EveryLineIsOneLineWhateverItsPiecesHold) {
    // Newline, return and tab are written with their usual letters, other controls as \x and two
    // hex digits. A control character of several bytes is escaped byte by byte: U+0085 is C2 85 in
    // UTF-8 and becomes \xc2\x85. Other UTF-8 text and single backslashes pass unchanged.
    struct Case {
        std::string piece, written;
    } cases[] = {
        {"a\nforged: line", "a\\nforged: line"},
        {"cr\rlf", "cr\\rlf"},
        {"tab\there", "tab\\there"},
        {"soh\x01x", "soh\\x01x"},
        {"bell\a del\x7f", "bell\\x07 del\\x7f"},
        {"next line \xC2\x85 here", "next line \\xc2\\x85 here"},         // U+0085
        {"line sep \xE2\x80\xA8 here", "line sep \\xe2\\x80\\xa8 here"},  // U+2028
        {"para sep \xE2\x80\xA9", "para sep \\xe2\\x80\\xa9"},            // U+2029
        {"c1 \xC2\x9F", "c1 \\xc2\\x9f"},                                 // U+009F
        // Text that only looks alike stays as it is: é, the euro sign, an em dash, NBSP.
        {"caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x94 \xC2\xA0", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x94 \xC2\xA0"},
        {"a back\\slash", "a back\\slash"},
    };
    iotest::TempDir dir;
    const std::string file = dir.file("run.log");
    ASSERT_TRUE(eng::setLogFile(file));
    iotest::LogLines lines;
    std::string expectedFile;
    for (const Case& c : cases) {
        // The piece comes in through %s, so escaping has to work on the finished line and not only
        // on the format.
        eng::log("TextureCache: can't find image %s", c.piece.c_str());
        expectedFile += "TextureCache: can't find image " + c.written + "\n";
    }
    eng::setLogFile("");
    ASSERT_EQ(lines.lines().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines.lines()[i], "TextureCache: can't find image " + cases[i].written) << i;
    EXPECT_EQ(iotest::readAll(file), expectedFile) << "one line per call in the file too";
    // The length is given because the text holds a NUL: built from the pointer alone, the string
    // would end after "nul".
    EXPECT_EQ(eng::escapeControls(std::string("nul\0x", 5)), "nul\\x00x");
    // For records that are read back, the backslash is escaped as well.
    EXPECT_EQ(eng::escapeControls("a\\b\nc", true), "a\\\\b\\nc");
    // By default a backslash stays single, so a real newline and a typed backslash with n look
    // alike in the output. That is why records to be read back need the flag.
    EXPECT_EQ(eng::escapeControls("a\\b\nc"), "a\\b\\nc");
}

TEST(Log, APipeOrADeviceIsNotALogFile) {
    iotest::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    iotest::LogLines lines;
    // Nobody reads the pipe: opening it for writing must not wait for a reader.
    EXPECT_FALSE(eng::setLogFile(fifo));
    // Unlike the pipe, this one could be opened and written at once, so the refusal has to rest on
    // what kind of file it is.
    EXPECT_FALSE(eng::setLogFile("/dev/null"));
    EXPECT_TRUE(lines.contains("cannot open log file " + fifo));
    EXPECT_TRUE(lines.contains("cannot open log file /dev/null"));
    eng::log("still logged");
    EXPECT_TRUE(lines.contains("still logged"));
}

TEST(Log, WhatALibraryPrintsOnStderrIsCaptured) {
    iotest::LogLines lines;
    // The first text goes through stdio and the second straight to descriptor 2; both must be
    // caught.
    const std::vector<std::string> printed = eng::captureStderr([] {
        std::fputs("Note: Illegal Audio-MPEG-Header 0x30cd4537 at offset 30876.\n", stderr);
        // Begins with a newline, which makes a blank line after the first message, and ends
        // without one. The blank line is left out of the result and the unfinished last line is
        // kept. sizeof - 1 leaves out the closing NUL.
        const char raw[] = "\n[layer3.c:202] error: big_values too large!\nno newline at the end";
        (void)!write(2, raw, sizeof raw - 1);
    });
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "Note: Illegal Audio-MPEG-Header 0x30cd4537 at offset 30876.",
                           "[layer3.c:202] error: big_values too large!", "no newline at the end"}));
    // stderr is the terminal's again afterwards.
    EXPECT_EQ(stderrOf([] { std::fputs("after\n", stderr); }), "after\n");
    EXPECT_TRUE(lines.lines().empty()) << "capturing logs nothing by itself";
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
        // Only the language part counts, in either case: region, encoding and modifier are
        // ignored, so de_AT.UTF-8@euro is German. C and POSIX mean English, and nb, no and nn are
        // all Norwegian. A language without a value of its own, a full word such as "english" and
        // an empty name give Other.
        EXPECT_EQ(eng::languageFromLocale(c.locale), c.expected) << c.locale;
    }
}

// A replay keeps the device's language as a locale name, which must read back as the same
// language, Other included.
TEST(DeviceLanguage, EveryLanguageHasALocaleNameThatReadsBackAsIt) {
    // Counts through the enumeration by number, so Other must stay its last value and the values
    // must have no gaps; a language added after Other would not be checked.
    for (int i = 0; i <= static_cast<int>(LanguageType::Other); ++i) {
        const auto language = static_cast<LanguageType>(i);
        const std::string locale = eng::localeOfLanguage(language);
        EXPECT_FALSE(locale.empty()) << i;
        EXPECT_EQ(eng::languageFromLocale(locale), language) << i << " as " << locale;
    }
    EXPECT_EQ(eng::localeOfLanguage(LanguageType::English), "en");
    // Three codes read as Norwegian, but only one can be written; this fixes which.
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
        // A new guard for each case, so the variables are restored before the next one sets its
        // own.
        iotest::EnvGuard env;
        // All four are set or removed every time, so the locale of the machine running the test
        // cannot leak in.
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        env.set("LANGUAGE", c.language);
        // The order is LC_ALL, LC_MESSAGES, LANG, LANGUAGE. The first non-empty one decides even
        // if it only says C: with LC_ALL "C" and LC_MESSAGES "ru_RU" the answer is English.
        // LANGUAGE may hold a list, of which the first entry counts, so "ja:en" is Japanese.
        EXPECT_EQ(eng::deviceLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
    }
}
