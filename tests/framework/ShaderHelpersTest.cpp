// Shader helpers: the circle-against-rectangle test, whole-file reading and program loading.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "eng/Log.h"
#include "framework/vlShaderHelpers.h"

namespace {

using sltest::LogLines;

// Touching counts as a hit: the rows come in pairs on either side of a limit, so changing a <= to
// a < in the test of edges or corners fails here.
TEST(Intersects, CircleAgainstTheRectangleCentredOnTheTopEdge) {
    // box (0, 0, 100, 40): reference centre (50, 40), half sizes 50 × 20, so the reference
    // rectangle spans x 0..100 and y 20..60.
    const eng::Rect box(0, 0, 100, 40);
    struct Case {
        eng::Vec2 p;
        float r;
        bool expected;
        const char* what;
    };
    // Near a corner, the distance to the corner decides. From (100, 60), the point (103, 64) is
    // off by (3, 4), which is 5 away and a hit at r = 5; (104, 64) is off by (4, 4), about 5.66
    // away and a miss, though each offset alone is below 5.
    const Case cases[] = {
        {{50, 40}, 0, true, "the reference centre"},
        {{50, 10}, 0, false, "inside the box but below the reference rectangle"},
        {{50, 10}, 10, true, "r reaches the reference rectangle's bottom edge exactly"},
        {{50, 9.5f}, 10, false, "just short of the bottom edge"},
        {{150, 40}, 50, true, "r reaches the right edge exactly"},
        {{150.5f, 40}, 50, false, "just beyond the right edge"},
        {{103, 64}, 5, true, "exactly r from the top-right corner (3, 4, 5)"},
        {{-3, 16}, 5, true, "exactly r from the bottom-left corner"},
        {{103.1f, 64}, 5, false, "a little farther than r from the corner"},
        {{104, 64}, 5, false, "inside both bands' reach but outside the corner's circle"},
        {{100, 80}, 19.9f, false, "above the top edge, out of reach"},
        {{30, 80}, 20, true, "straight above, r touching the top edge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intersects(c.p, c.r, box), c.expected) << c.what;
    }
}

TEST(Intersects, FlashReachOfTwoSixOnADesignWideWindow) {
    // params.y 2.6 at k = 1 reaches 260 units beyond the half sizes around the reference centre.
    const eng::Rect box(100, 300, 400, 200);  // reference centre (300, 500), half sizes 200 × 100
    // 2.6f has no exact binary form, so the checks stay 0.1 to either side of the limit instead of
    // on it.
    const float r = 2.6f * 100 * 1.0f;
    // The right edge is at x = 500, so the limit is x = 760; the lower edge is at y = 400, so the
    // limit there is y = 140.
    EXPECT_TRUE(intersects({300 + 200 + 259.9f, 500}, r, box));
    EXPECT_FALSE(intersects({300 + 200 + 260.1f, 500}, r, box));
    EXPECT_TRUE(intersects({300, 500 - 100 - 259.9f}, r, box));
    EXPECT_FALSE(intersects({300, 500 - 100 - 260.1f}, r, box));
}

class LoadProgSourceTest : public ::testing::Test {
protected:
    void SetUp() override { eng::setLogToStderr(false); }
    // The log switch outlives a test, so it is turned back on for the tests that follow.
    void TearDown() override { eng::setLogToStderr(true); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    sltest::TempDir dir{"sl-fw-src"};
};

TEST_F(LoadProgSourceTest, ReadsTheWholeFileAndItsLength) {
    // The length 20 is needed: without it the string would end at the zero byte, after 15
    // characters.
    const std::string text = std::string("void main() {}\n\0tail", 20);  // a zero byte inside
    const std::string path = write("a.glsl", text);
    size_t size = 0;
    LogLines log;
    EXPECT_EQ(LoadProgSource(path, size), text);
    EXPECT_EQ(size, text.size());
    EXPECT_TRUE(log.lines().empty());

    const std::string empty = write("empty.glsl", "");
    // A non-zero start shows that reading an empty file really writes 0.
    size = 99;
    EXPECT_EQ(LoadProgSource(empty, size), "");
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(log.lines().empty()) << "an empty file is read, not a failure";
}

TEST_F(LoadProgSourceTest, MissingFileLogsCantLoadAndLeavesTheSize) {
    const std::string path = dir.file("missing.glsl");
    // An empty file also returns "", so the untouched size and the log line are what mark a
    // failure.
    size_t size = 12345;
    LogLines log;
    EXPECT_EQ(LoadProgSource(path, size), "");
    EXPECT_EQ(size, 12345u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Can't load: " + path), std::string::npos) << log.lines()[0];
}

TEST_F(LoadProgSourceTest, UnreadableFileLogsCantRead) {
    // A folder opens for reading on this system, but no block can be read from it.
    size_t size = 7;
    LogLines log;
    EXPECT_EQ(LoadProgSource(dir.path(), size), "");
    // Stops the test here if nothing was logged, since the next line reads the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Can't read: " + dir.path()), std::string::npos) << log.lines()[0];
}

}  // namespace
