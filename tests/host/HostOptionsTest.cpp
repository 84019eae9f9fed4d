// The desktop host's command line: every option, both spellings, and refused input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostOptions.h"

namespace {

using Args = std::vector<std::string>;

// Two passes over the same options: the first gives name and value as two arguments, the second
// joins them with an equals sign. Options without a value look the same in both passes.
TEST(HostOptions, EveryOptionIsReadInBothSpellings) {
    for (bool inlineValues : {false, true}) {
        SCOPED_TRACE(inlineValues ? "--name=value" : "--name value");
        // Makes one option's arguments for the current pass: `opt("--frames", "120")` gives the
        // two elements `--frames` and `120` in the first pass and the single element
        // `--frames=120` in the second.
        auto opt = [&](const std::string& name, const std::string& value) {
            return inlineValues ? Args{name + "=" + value} : Args{name, value};
        };
        // `--headless` has to be in this list because `--no-drawing` is refused without it.
        // `--autoplay` is left out on purpose: the check near the end expects
        // `--autoplay-upgrades` to switch it on by itself.
        Args args = {"--headless", "--fullscreen", "--no-auto-pause", "--autoplay-upgrades", "--no-drawing"};
        // The four numbers of `--size` and `--points` all differ, so a swap of width and height,
        // or of pixels and points, would fail a check below. `--replay` can't join these options,
        // since it refuses `--points` and `--autoplay`.
        for (const Args& part :
             {opt("--frames", "120"), opt("--fixed-dt", "0.016"), opt("--size", "1080x1920"),
              opt("--points", "640x960"), opt("--screenshot", "shot.png"),
              opt("--capture-frame", "frame.drawlist"), opt("--save-dir", "/tmp/saves"),
              opt("--content", "../content"), opt("--log", "run.log"), opt("--opener", "/bin/true"),
              opt("--analytics-log", "/tmp/a.log"), opt("--record", "run.rpl"), opt("--report", "run.json"),
              opt("--battles", "3")}) {
            args.insert(args.end(), part.begin(), part.end());
        }
        host::ParseResult r = host::parseHostOptions(args);
        // Stops here when the line is refused, with the parser's reason, as the field checks below
        // mean something only for an accepted line.
        ASSERT_TRUE(r.ok) << r.error;
        const host::HostOptions& o = r.options;
        EXPECT_TRUE(o.headless);
        EXPECT_TRUE(o.fullscreen);
        EXPECT_TRUE(o.noAutoPause);
        EXPECT_FALSE(o.help);
        EXPECT_EQ(o.frames, 120);
        // 0.016 has no exact binary form, so the comparison allows a few units in the last place.
        EXPECT_FLOAT_EQ(o.fixedDt, 0.016f);
        EXPECT_EQ(o.pixelWidth, 1080);
        EXPECT_EQ(o.pixelHeight, 1920);
        EXPECT_EQ(o.pointWidth, 640);
        EXPECT_EQ(o.pointHeight, 960);
        EXPECT_EQ(o.screenshot, "shot.png");
        EXPECT_EQ(o.captureFrame, "frame.drawlist");
        EXPECT_EQ(o.saveDir, "/tmp/saves");
        EXPECT_EQ(o.contentDir, "../content");
        EXPECT_EQ(o.logFile, "run.log");
        EXPECT_EQ(o.opener, "/bin/true");
        EXPECT_EQ(o.analyticsLog, "/tmp/a.log");
        EXPECT_EQ(o.record, "run.rpl");
        EXPECT_EQ(o.report, "run.json");
        EXPECT_EQ(o.battles, 3);
        EXPECT_TRUE(o.autoplay) << "the upgrades come with the autopilot";
        EXPECT_TRUE(o.autoplayUpgrades);
        EXPECT_TRUE(o.noDrawing);
    }
    // Parsed apart from the options above. The two spellings are mixed in one line here, and the
    // digest is accepted only because `--replay` is present.
    host::ParseResult replay =
        host::parseHostOptions({"--replay=bug.rpl", "--headless", "--content-digest", "0123456789abcdef"});
    ASSERT_TRUE(replay.ok) << replay.error;
    EXPECT_EQ(replay.options.replay, "bug.rpl");
    EXPECT_EQ(replay.options.contentDigest, "0123456789abcdef");
    // The link goes one way: the upgrades bring the autopilot, but the autopilot alone leaves them
    // off.
    EXPECT_FALSE(host::parseHostOptions({"--autoplay"}).options.autoplayUpgrades);
}

TEST(HostOptions, NoArgumentsMeanAWindowRunUntilClosedWithDefaults) {
    host::ParseResult r = host::parseHostOptions({});
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.noAutoPause) << "a battle pauses when the window loses the focus";
    // Zero can stand for "not given" here and in `fixedDt`, because a typed `--frames 0` or
    // `--fixed-dt 0` is refused.
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.fixedDt, 0);
    EXPECT_TRUE(r.options.saveDir.empty());
    EXPECT_TRUE(r.options.contentDir.empty());
    EXPECT_TRUE(host::parseHostOptions({"-h"}).options.help);
    EXPECT_TRUE(host::parseHostOptions({"--help"}).options.help);
}

TEST(HostOptions, MalformedInputIsRefusedWithAReason) {
    // `reason` is a part of the expected message, not all of it. `12x` fails if parsing stops at
    // the first bad character, the long row of nines exceeds 64 bits, and `nan` would slip past a
    // plain `<= 0` test. `--replay` comes first in one conflict and last in the other, so the
    // order must not matter. The capital-letter digest has the right length and fails on its case
    // alone.
    struct Case {
        Args args;
        const char* reason;
    } cases[] = {
        {{"--frames"}, "needs a value"},
        {{"--frames", "0"}, "positive whole number"},
        {{"--frames", "-4"}, "positive whole number"},
        {{"--frames", "12x"}, "positive whole number"},
        {{"--frames", "99999999999999999999999"}, "positive whole number"},
        {{"--fixed-dt", "0"}, "positive number of seconds"},
        {{"--fixed-dt", "nan"}, "positive number of seconds"},
        {{"--fixed-dt", "fast"}, "positive number of seconds"},
        {{"--size", "800"}, "a size WxH"},
        {{"--size", "800x"}, "a size WxH"},
        {{"--size", "0x600"}, "a size WxH"},
        {{"--points", "640X960"}, "a size WxH"},
        {{"--points", "640x960x2"}, "a size WxH"},
        // Sizes past 100000 on either side are no screen (and would overflow the layout's sums).
        {{"--points", "640x200000"}, "a size WxH"},
        {{"--size", "100001x600"}, "a size WxH"},
        {{"--save-dir="}, "a file or folder name"},
        {{"--opener", ""}, "is not a program"},
        {{"--analytics-log"}, "needs a value"},
        {{"--headless=yes"}, "takes no value"},
        {{"--no-auto-pause=1"}, "takes no value"},
        {{"--window"}, "unknown option '--window'"},
        {{"--battles", "0"}, "positive whole number"},
        {{"--no-drawing"}, "needs --headless"},
        {{"--record="}, "a file or folder name"},
        {{"--autoplay=yes"}, "takes no value"},
        {{"--replay", "a.rpl", "--autoplay"}, "--autoplay cannot be used with --replay"},
        {{"--points", "640x960", "--replay", "a.rpl"}, "--points cannot be used with --replay"},
        {{"frames"}, "unknown option 'frames'"},
        {{"--replay", "a.rpl", "--content-digest", "0123456789ABCDEF"}, "16 hexadecimal digits"},
        {{"--replay", "a.rpl", "--content-digest", "0123"}, "16 hexadecimal digits"},
        {{"--content-digest", "0123456789abcdef"}, "needs --replay"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the row's last argument, so each row needs at least one: `back()`
        // on an empty list is undefined.
        SCOPED_TRACE(c.args.back());
        host::ParseResult r = host::parseHostOptions(c.args);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

// The default folders are passed in, so the test can look for made-up paths instead of this
// machine's own.
TEST(HostOptions, HelpListsEveryOptionAndTheDefaultsItIsGiven) {
    const std::string text = host::hostUsage("/src/content", "/home/u/.local/share/searchlight");
    // Kept by hand, so a new option has to be added here too. Entries with a value include its
    // placeholder, and `SEARCHLIGHT_OPENER` is no option but must be in the text as well.
    for (const char* option : {"--help",           "--headless",           "--frames N",
                               "--fixed-dt S",     "--size WxH",           "--points WxH",
                               "--fullscreen",     "--screenshot FILE",    "--capture-frame FILE",
                               "--save-dir DIR",   "--content DIR",        "--log FILE",
                               "--opener PROGRAM", "--analytics-log FILE", "SEARCHLIGHT_OPENER",
                               "--autoplay",       "--autoplay-upgrades",  "--battles N",
                               "--record FILE",    "--replay FILE",        "--report FILE",
                               "--content-digest D", "--no-drawing"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    EXPECT_NE(text.find("/src/content"), std::string::npos);
    EXPECT_NE(text.find("/home/u/.local/share/searchlight"), std::string::npos);
}

}  // namespace
