// The desktop analytics: every call of the analytics connector is one flushed line of
// analytics.log in the save folder (or the file given instead): ISO time, method and
// arguments, tab-separated, with tabs, newlines, backslashes, control characters and the
// Unicode line breaks escaped.
#include <gtest/gtest.h>

#include <regex>

#include "EscapedText.h"
#include "HostServicesKit.h"
#include "bridge/vlMarcketing.h"

using namespace hosttest;

namespace {

// Sends calls through the analytics connector and reads the resulting log back from disk,
// splitting each line at its tabs. The services have to be started before the first call, and are
// reset before they are started again with another configuration. Escaping is checked both in a
// written line and directly on the function that does it.
class AnalyticsTest : public HostServicesTest {
protected:
    std::string logFile() const { return saveDir() + "/analytics.log"; }
};

TEST_F(AnalyticsTest, EveryCallIsOneLineOfTimeMethodAndArguments) {
    start();
    vlMarcketing* m = vlMarcketing::instance();
    m->didFinishLaunching();
    m->logViewShowed("mainView");
    m->logEvent("Marcketing", "GoToVK");
    // The text "10" and the number 10 are separate arguments and become two fields that look
    // alike.
    m->logEvent("GamePlay", "CountSession", "10", 10);
    m->didBecomeActive();
    // Flushed at once: read while the services are still open.
    const std::vector<std::string> lines = readLines(logFile());
    // Fatal on a mismatch, because the loop below uses the line index to reach into expected.
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::vector<std::string>> expected = {
        {"didFinishLaunching"},
        {"logViewShowed", "mainView"},
        {"logEvent", "Marcketing", "GoToVK"},
        {"logEvent", "GamePlay", "CountSession", "10", "10"},
        {"didBecomeActive"}};
    const std::regex iso("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields = split(lines[i], '\t');
        ASSERT_FALSE(fields.empty());
        EXPECT_TRUE(std::regex_match(fields[0], iso)) << fields[0];
        // The time in field 0 varies from run to run, so only the fields after it are compared
        // exactly.
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 1, fields.end()), expected[i]) << lines[i];
    }
}

TEST_F(AnalyticsTest, TextsAreEscapedSoALineIsAlwaysOneRecord) {
    start();
    // The space after \x07 matters: a hex escape takes in every hex digit that follows, so a "c"
    // directly behind it would join the number.
    vlMarcketing::instance()->logEvent("a\tb", "line\nbreak\\", "bell\x07 cr\r del\x7f", -3);
    const std::vector<std::string> lines = readLines(logFile());
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> fields = split(lines[0], '\t');
    // Time, method and four arguments; an unescaped tab in "a\tb" would make a seventh field.
    ASSERT_EQ(fields.size(), 6u) << lines[0];
    EXPECT_EQ(fields[1], "logEvent");
    EXPECT_EQ(fields[2], "a\\tb");
    EXPECT_EQ(fields[3], "line\\nbreak\\\\");
    EXPECT_EQ(fields[4], "bell\\x07 cr\\r del\\x7f");
    EXPECT_EQ(fields[5], "-3");
}

TEST_F(AnalyticsTest, EscapingKeepsUtf8AndIsOneToOne) {
    struct Case {
        std::string text, escaped;
    } cases[] = {
        {"plain", "plain"},
        {"Рекорд №1 ✓", "Рекорд №1 ✓"},
        {"\\t", "\\\\t"},  // a backslash and a t stay apart from a tab
        {"\t", "\\t"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x1f\x1b", "\\x1f\\x1b"},
        // The Unicode line breaks that some readers end a line at, and the other C1 controls.
        {"a\xC2\x85" "b", "a\\xc2\\x85b"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9"},
        {"\xC2\x80\xC2\x9F", "\\xc2\\x80\\xc2\\x9f"},
        {"\xE2\x80\x94 \xC2\xA0", "\xE2\x80\x94 \xC2\xA0"},  // an em dash and NBSP are text
    };
    for (const Case& c : cases) EXPECT_EQ(host::escapeText(c.text), c.escaped) << c.escaped;
}

TEST_F(AnalyticsTest, UnicodeLineBreaksInATextCannotStartARecord) {
    start();
    vlMarcketing::instance()->logViewShowed(
        "game\xE2\x80\xA8"
        "2024-01-01T00:00:00Z\tlogViewShowed\tforged");
    vlMarcketing::instance()->logEvent(
        "a\xC2\x85"
        "b",
        "c");
    const std::string written = readFile(logFile());
    EXPECT_EQ(written.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(written.find("\xC2\x85"), std::string::npos);
    const std::vector<std::string> lines = readLines(logFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(split(lines[0], '\t').size(), 3u) << lines[0];
    EXPECT_EQ(split(lines[0], '\t')[2], "game\\xe2\\x80\\xa82024-01-01T00:00:00Z\\tlogViewShowed\\tforged");
}

TEST_F(AnalyticsTest, AnotherFileCanBeGivenAndAnUnwritableOneIsLoggedOnce) {
    const std::string elsewhere = records.file("elsewhere.log");
    start([&](host::ServicesConfig& config) { config.analyticsLog = elsewhere; });
    vlMarcketing::instance()->logViewShowed("game");
    EXPECT_EQ(readLines(elsewhere).size(), 1u);
    // The given file replaces the default one, so nothing may appear in the save folder's log.
    EXPECT_TRUE(readFile(logFile()).empty());

    services.reset();
    start([&](host::ServicesConfig& config) { config.analyticsLog = records.file("no/such/folder/a.log"); });
    sltest::LogLines log;
    vlMarcketing::instance()->logViewShowed("game");
    vlMarcketing::instance()->logViewShowed("pause");
    // Two calls cannot be written, yet only one message appears, so a bad path does not flood the
    // log.
    EXPECT_EQ(log.count("analytics: cannot write"), 1u);
}

}  // namespace
