// Small helpers: number texts, first-match replacement, sign, level paths, the two sounds.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "EngineTest.h"
#include "eng/Audio.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "services/DictionaryFromFile.h"
#include "services/SoundController.h"
#include "services/vlSearchPaths.h"
#include "services/vlUtils.h"

namespace {

TEST(Utils, ToString) {
    // INT_MIN is the edge case: its magnitude does not fit in an int, so a conversion that negates
    // first would overflow.
    const std::pair<int, const char*> cases[] = {{0, "0"},
                                                 {7, "7"},
                                                 {-12, "-12"},
                                                 {100500, "100500"},
                                                 {INT_MIN, "-2147483648"},
                                                 {INT_MAX, "2147483647"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(toString(value), text);
}

TEST(Utils, IntToStringPadsWithZeros) {
    struct Case {
        int value, width;
        const char* text;
    };
    // The width is a minimum, not a limit: 1234 at width 2 keeps all four digits. Zeros go in
    // front of the finished text, so -5 at width 3 is "-5" plus one zero, giving "0-5".
    const Case cases[] = {
        {5, 3, "005"},  {42, 2, "42"},  {1234, 2, "1234"},
        {0, 4, "0000"}, {-5, 3, "0-5"},  // the sign counts as a character
        {7, 0, "7"},    {7, -4, "7"},    // a negative width never pads
    };
    for (const Case& c : cases)
        EXPECT_EQ(intToString(c.value, c.width), c.text) << c.value << " / " << c.width;
}

TEST(Utils, ReplaceChangesOnlyTheFirstOccurrence) {
    // The text is edited in place and the result tells whether the marker was found, so a caller
    // can repeat the call until it returns false.
    std::string text = "A$breakB$breakC";
    EXPECT_TRUE(replace(text, "$break", "\n"));
    EXPECT_EQ(text, "A\nB$breakC");

    std::string untouched = "no marker here";
    EXPECT_FALSE(replace(untouched, "$break", "\n"));
    EXPECT_EQ(untouched, "no marker here");

    // The replacement may be longer than the marker (two characters become five here) or empty,
    // which deletes the marker and closes the gap.
    std::string grows = "score: %d";
    EXPECT_TRUE(replace(grows, "%d", "12345"));
    EXPECT_EQ(grows, "score: 12345");

    std::string removes = "xxABxx";
    EXPECT_TRUE(replace(removes, "AB", ""));
    EXPECT_EQ(removes, "xxxx");
}

TEST(Utils, SignIsMinusOneForZero) {
    // Zero counts as negative, and -0.0f compares equal to 0, so it takes the same branch.
    const std::pair<float, float> floats[] = {{2.5f, 1}, {0.0001f, 1}, {0, -1}, {-0.0f, -1}, {-3, -1}};
    for (const auto& [x, s] : floats) EXPECT_EQ(sign(x), s) << x;
    const std::pair<int, int> ints[] = {{5, 1}, {1, 1}, {0, -1}, {-1, -1}, {INT_MIN, -1}};
    for (const auto& [a, s] : ints) EXPECT_EQ(sign(a), s) << a;
}

TEST(Utils, LevelPathGoesThroughTheSearchPaths) {
    auto& files = eng::FileSystem::instance();
    // The content root is process-wide, so it is put back at the end for the tests that run after
    // this one.
    const std::string saved = files.getContentRoot();
    files.setContentRoot(SL_TEST_DATA_DIR);
    std::string path = getLevelPath(3, 14);
    EXPECT_FALSE(path.empty());
    EXPECT_NE(path.find("level_3_14.plist"), std::string::npos);
    EXPECT_TRUE(files.isFileExist(path));
    // A level without a file gives an empty path, not a guessed name.
    EXPECT_EQ(getLevelPath(3, 15), "");
    files.setContentRoot(saved);
}

TEST(SoundControllerTest, PlaysEachEffectOnceWithoutLoop) {
    auto platform = std::make_unique<eng::HeadlessPlatform>();
    // Taken before the move below; moving the unique_ptr hands over ownership but leaves the
    // platform, and so this reference, in place.
    eng::RecordingAudioDevice& audio = platform->recordingAudio();
    eng::FrameDriver::instance().setPlatform(std::move(platform));
    eng::Audio::instance().setDevice(&audio);
    auto& files = eng::FileSystem::instance();
    const std::string saved = files.getContentRoot();
    files.setContentRoot(SL_CONTENT_DIR);
    vlSearchPaths::add();

    SoundController::click();
    SoundController::enemyDeath();

    // Only Play calls are kept, so other recorded calls cannot upset the count or the order.
    std::vector<eng::RecordedAudioCall> plays;
    for (const auto& call : audio.calls())
        if (call.kind == eng::RecordedAudioCall::Kind::Play) plays.push_back(call);
    // Fatal on a mismatch, because the loop below indexes two entries.
    ASSERT_EQ(plays.size(), 2u);
    const char* names[] = {"click.mp3", "enemyDeath.mp3"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(plays[i].path.find(names[i]), std::string::npos) << plays[i].path;
        EXPECT_FALSE(plays[i].loop);
        EXPECT_FLOAT_EQ(plays[i].pitch, 1);
        EXPECT_FLOAT_EQ(plays[i].pan, 0);
        EXPECT_FLOAT_EQ(plays[i].gain, 1);
    }
    eng::Audio::instance().setDevice(nullptr);
    files.setContentRoot(saved);
}

TEST(DictionaryFromFile, AMissingFileIsLoggedUnderTheNameAskedFor) {
    // Must exist before the load, since it collects only lines logged during its lifetime.
    sltest::LogLines log;
    eng::RefPtr<eng::Dictionary> dict(DictionaryFromFile("noSuchDescription.plist"));
    // A missing file yields an empty dictionary rather than null.
    ASSERT_TRUE(dict);
    EXPECT_TRUE(dict->values().empty());
    EXPECT_TRUE(log.contains("noSuchDescription.plist")) << (log.lines().empty() ? "" : log.lines().front());
}

}  // namespace
