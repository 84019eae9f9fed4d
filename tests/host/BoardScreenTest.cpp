// The leaderboard screen with a score server behind it, as a player meets it: opened from the
// main menu's button, it says it is loading and then shows the server's best ten of the
// period of its tab (all time, this week, today; tabs by touch and by keys) and the player's
// own row, marked among them or on a line of its own below them; a server that cannot be
// reached, answers an error or answers garbage leaves this computer's board on the screen
// with the line that says so, and so does having no server. Against a real score server on
// loopback (the golden runs verified by it) and, where a server must misbehave or tell the
// periods apart, an HTTP server in the test.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <ctime>
#include <map>
#include <thread>

#include "BoardPeriods.h"
#include "HostServicesKit.h"
#include "LeaderboardView.h"
#include "LoopbackServer.h"
#include "ScoreUploader.h"  // the player the uploader keeps
#include "ServerBoard.h"
#include "ServerKit.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Label.h"
#include "screens/vlMainMenuView.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlViewController.h"

using namespace hosttest;
using host::LeaderboardView;
using servertest::json;

namespace {

using Showing = LeaderboardView::Showing;

using FakeBoardServer = servertest::LoopbackServer;

// A board's JSON body of rows (player id, name, score), ranked in order.
std::string boardBody(const std::vector<std::tuple<std::string, std::string, int>>& rows) {
    json entries = json::array();
    int rank = 0;
    for (const auto& [id, name, score] : rows)
        entries.push_back({{"rank", ++rank}, {"player", id}, {"name", name}, {"score", score},
                           {"at", "2027-01-02T10:00:00Z"}, {"run", "r" + id}});
    return json({{"entries", entries}}).dump();
}

class BoardScreenTest : public HostServicesTest {
protected:
    void TearDown() override {
        controller.reset();
        HostServicesTest::TearDown();
    }
    /// The services with the score server at `url` ("" for none), and the main menu over a
    /// game controller, as the game shows it between battles.
    void startWithServer(const std::string& url) {
        start([&](host::ServicesConfig& config) { config.serverUrl = url; });
        controller = vlViewController::create();
        vlWindow::instance().pushViewController(controller.get());
        menu = vlMainMenuView::create();
        ASSERT_NE(menu, nullptr);
        controller->pushView(menu);
        frame();
    }
    /// Keeps `player` as this save folder's player on `url`, as the uploader would.
    void bePlayer(const std::string& url, const std::string& id) {
        ASSERT_TRUE(host::saveServerPlayer(host::serverPlayerFile(saveDir()), url, {id, "token"}));
    }
    /// A tap on the centre of the node tagged `tag` of `view`, and the frame that delivers it.
    void tap(vlView* view, const std::string& tag) {
        eng::Node* node = view ? view->getNodeForTag(tag) : nullptr;
        ASSERT_NE(node, nullptr) << tag;
        const eng::Rect box = vlUINodeViewHolder::worldBoundingBox(node);
        const eng::Vec2 at(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
        platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, at)});
        platform().queueTouches(eng::TouchPhase::Ended, {eng::Touch(0, at)});
        frame();
    }
    void press(eng::Key key) {
        platform().queueKey(key);
        frame();
    }
    LeaderboardView* board() const { return LeaderboardView::shown(); }
    /// Opens the board from the menu's button, in the frame of the tap: no answer can have
    /// been handed over yet (the services' turn comes before the game's in a frame).
    void openBoard() {
        tap(menu, "topBtn");
        ASSERT_NE(board(), nullptr) << "the leaderboard over the menu";
    }
    /// Frames (a few milliseconds apart) until the board no longer loads, at most ten seconds.
    void frameUntilLoaded() {
        for (int i = 0; i < 1000 && board() && board()->showing() == Showing::Loading; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            frame();
        }
        ASSERT_NE(board(), nullptr);
        ASSERT_NE(board()->showing(), Showing::Loading) << "no answer in ten seconds";
    }
    std::string text(const char* tag) const {
        auto* label = board() ? dynamic_cast<eng::Label*>(board()->getNodeForTag(tag)) : nullptr;
        return label ? label->getString() : "<no label " + std::string(tag) + ">";
    }
    bool visible(const char* tag) const {
        eng::Node* node = board() ? board()->getNodeForTag(tag) : nullptr;
        return node && node->isVisible();
    }
    /// The line of the columns (0 first) the own mark is on, or -1 when it is not shown.
    int markedLine() const {
        if (!visible("boardOwnMark")) return -1;
        const eng::Rect mark = vlUINodeViewHolder::worldBoundingBox(board()->getNodeForTag("boardOwnMark"));
        const eng::Rect ranks = vlUINodeViewHolder::worldBoundingBox(board()->getNodeForTag("boardRanks"));
        const size_t lines = split(text("boardRanks"), '\n').size();
        const float centre = (mark.minY() + mark.maxY()) / 2;
        const float lineHeight = ranks.size.height / static_cast<float>(lines);
        return static_cast<int>((ranks.maxY() - centre) / lineHeight);
    }
    /// What the screen says about where its scores come from.
    std::string note() const {
        std::string said;
        for (const char* tag : {"boardNoServer", "boardOutOfReach"})
            if (visible(tag)) said += tag;
        return said.empty() ? "none" : said;
    }
    /// Reports `score` to the local board at `time`, as a new record would.
    void reportLocal(int score, long long time) {
        host::Leaderboard board(saveDir() + "/" + host::DesktopServices::kLeaderboardFile);
        ASSERT_TRUE(board.report("leaderbord", "tester", score, time));
    }

    eng::RefPtr<vlViewController> controller;
    vlMainMenuView* menu = nullptr;
};

// Uploads `golden` for a new player named `name` (its progress set as the run's header
// claims) and waits for its verdict; the player.
servertest::Player verifiedPlayer(const servertest::Server& server, const std::string& name,
                                  const std::string& golden) {
    servertest::Player player = server.newPlayer();
    auto named = server.client().Put(("/v1/players/" + player.id + "/name").c_str(),
                                     {{"Authorization", "Bearer " + player.token}}, json({{"name", name}}).dump(),
                                     "application/json");
    EXPECT_TRUE(named && named->status == 200);
    const std::string replay = servertest::goldenReplay(golden);
    server.setProgress(player, servertest::headerSettings(replay));
    const std::string run = server.upload(player, replay);
    EXPECT_EQ(server.verdict(run)["status"], "verified") << name;
    return player;
}

TEST_F(BoardScreenTest, TheServersBoardOfEachTabWithYourOwnRowBelowOrMarkedAmongTheRows) {
    SL_NEED_DATABASE();
    servertest::Server server;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    // Ten players above you (five of each of the two better golden runs), and you.
    std::vector<servertest::Player> others;
    for (int i = 0; i < 10; ++i)
        others.push_back(verifiedPlayer(server, "pilot " + std::to_string(i), i < 5 ? "bonuses" : "top-levels"));
    const servertest::Player me = verifiedPlayer(server, "me", "first-battle");
    const int best = servertest::goldenReport("bonuses")["battles"][0]["score"];
    const int next = servertest::goldenReport("top-levels")["battles"][0]["score"];
    const int mine = servertest::goldenReport("first-battle")["battles"][0]["score"];
    ASSERT_GT(next, mine);
    reportLocal(99999, std::time(nullptr));  // this computer's best is not what the server shows
    bePlayer(url, me.id);
    startWithServer(url);

    openBoard();
    EXPECT_EQ(board()->showing(), Showing::Loading);
    EXPECT_TRUE(visible("boardLoading"));
    EXPECT_EQ(text("boardScores"), "");
    frameUntilLoaded();
    // Each tab by the way a player picks it: a touch, the right arrow, Tab back to the first.
    struct Step {
        const char* how;
        std::string period;
    } steps[] = {{"opened", "all"}, {"touch on tabWeek", "week"}, {"Right", "day"}, {"TabBack", "week"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        if (step.how == std::string("touch on tabWeek")) tap(board(), "tabWeek");
        if (step.how == std::string("Right")) press(eng::Key::Right);
        if (step.how == std::string("TabBack")) press(eng::Key::TabBack);
        EXPECT_EQ(board()->period(), step.period);
        frameUntilLoaded();
        EXPECT_EQ(board()->showing(), Showing::ServerBoard);
        EXPECT_FALSE(visible("boardLoading"));
        EXPECT_EQ(note(), "none");
        const std::string b = std::to_string(best), n = std::to_string(next);
        EXPECT_EQ(text("boardScores"), b + "\n" + b + "\n" + b + "\n" + b + "\n" + b + "\n" + n + "\n" + n + "\n" +
                                           n + "\n" + n + "\n" + n);
        EXPECT_EQ(text("boardRanks"), "1\n1\n1\n1\n1\n6\n6\n6\n6\n6") << "ties share their rank";
        std::vector<std::string> names = split(text("boardNames"), '\n');
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names.front(), "pilot 0");
        EXPECT_EQ(names.back(), "pilot 9");
        // You are eleventh: your row below the ten, not marked among them.
        EXPECT_EQ(markedLine(), -1);
        EXPECT_TRUE(visible("boardOwnRowMark"));
        EXPECT_EQ(text("boardOwnRank"), "11");
        EXPECT_EQ(text("boardOwnName"), "me");
        EXPECT_EQ(text("boardOwnScore"), std::to_string(mine));
        EXPECT_TRUE(visible("boardOwnScore"));
    }
    board()->close();
    frame();

    // Seen as one of the ten (the seventh): that line is marked and there is no row below.
    const std::string seventh = [&] {
        auto res = server.client().Get("/v1/leaderboard?period=all&limit=10");
        return json::parse(res->body)["entries"][6]["player"].get<std::string>();
    }();
    bePlayer(url, seventh);
    openBoard();
    frameUntilLoaded();
    EXPECT_EQ(board()->showing(), Showing::ServerBoard);
    EXPECT_EQ(markedLine(), 6);
    EXPECT_FALSE(visible("boardOwnRowMark"));
    EXPECT_FALSE(visible("boardOwnScore"));
    // Esc closes it, and the menu is on top again.
    press(eng::Key::Escape);
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(vlWindow::instance().topViewController(), controller.get());
}

TEST_F(BoardScreenTest, AServerThatCannotBeReachedLeavesThisComputersBoardAndSaysSo) {
    const int closedPort = [] {
        FakeBoardServer gone;
        return gone.port();
    }();
    reportLocal(300, std::time(nullptr));
    reportLocal(700, std::time(nullptr));
    startWithServer("http://127.0.0.1:" + std::to_string(closedPort));
    sltest::LogLines log;
    openBoard();
    EXPECT_EQ(board()->showing(), Showing::Loading);
    frameUntilLoaded();
    EXPECT_EQ(board()->showing(), Showing::LocalBoard);
    EXPECT_EQ(text("boardScores"), "700\n300");
    EXPECT_EQ(text("boardNames"), "tester\ntester");
    EXPECT_EQ(note(), "boardOutOfReach");
    EXPECT_EQ(markedLine(), -1);
    EXPECT_FALSE(visible("boardOwnRowMark"));
    EXPECT_EQ(log.count("leaderboard: the board of http://127.0.0.1:" + std::to_string(closedPort) +
                        " cannot be read (the server cannot be reached"),
              1u);
    // The other tabs fall back the same way.
    press(eng::Key::Right);
    frameUntilLoaded();
    EXPECT_EQ(board()->period(), "week");
    EXPECT_EQ(note(), "boardOutOfReach");
    EXPECT_EQ(text("boardScores"), "700\n300");
}

TEST_F(BoardScreenTest, AServerAnsweringAnErrorOrGarbageFallsBackTheSameWay) {
    struct Case {
        const char* what;
        int status;
        std::string body;
    } cases[] = {
        {"an error", 500, R"({"error": "the database is down"})"},
        {"not found", 404, "<html>no such page</html>"},
        {"not JSON", 200, "entries: none"},
        {"cut short", 200, R"({"entries": [{"rank": 1, "player": "a", "na)"},
        {"no entries", 200, R"({"rows": []})"},
        {"entries not a list", 200, R"({"entries": "all of them"})"},
        {"a row not an object", 200, R"({"entries": [7]})"},
        {"a row without its score", 200,
         R"({"entries": [{"rank": 1, "player": "a", "name": "n", "at": "2027-01-02T10:00:00Z"}]})"},
        {"a score as text", 200,
         R"({"entries": [{"rank": 1, "player": "a", "name": "n", "score": "9", "at": "2027-01-02T10:00:00Z"}]})"},
        {"a score past an int", 200,
         R"({"entries": [{"rank": 1, "player": "a", "name": "n", "score": 99999999999, "at": "2027-01-02T10:00:00Z"}]})"},
        {"a rank of zero", 200,
         R"({"entries": [{"rank": 0, "player": "a", "name": "n", "score": 9, "at": "2027-01-02T10:00:00Z"}]})"},
        {"a time that is no time", 200,
         R"({"entries": [{"rank": 1, "player": "a", "name": "n", "score": 9, "at": "yesterday"}]})"},
    };
    std::atomic<size_t> current{0};  // before the server, which waits for its handler
    FakeBoardServer fake;
    fake.server.Get("/v1/leaderboard", [&](const httplib::Request&, httplib::Response& res) {
        res.status = cases[current].status;
        res.set_content(cases[current].body, "application/json");
    });
    reportLocal(450, std::time(nullptr));
    startWithServer(fake.url());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        current = i;
        openBoard();
        frameUntilLoaded();
        EXPECT_EQ(board()->showing(), Showing::LocalBoard);
        EXPECT_EQ(text("boardScores"), "450");
        EXPECT_EQ(note(), "boardOutOfReach");
        board()->close();
        frame();
    }
}

TEST_F(BoardScreenTest, EachTabAsksForItsOwnPeriodAndAnAnswerForATabLeftIsDropped) {
    std::atomic<bool> dayReleased{false};  // before the server, which waits for its handler
    std::atomic<int> dayAsked{0};
    FakeBoardServer fake;
    fake.server.Get("/v1/leaderboard", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string period = req.get_param_value("period");
        if (period == "day") {
            ++dayAsked;
            for (int i = 0; i < 1000 && !dayReleased; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::map<std::string, std::string> boards = {
            {"all", boardBody({{"a1", "always", 900}, {"a2", "ever", 800}})},
            {"week", boardBody({{"w1", "weekly", 500}, {"w2", "", 400}})},
            {"day", boardBody({{"d1", "daily", 100}})},
        };
        const auto found = boards.find(period);
        if (found == boards.end()) {
            res.status = 400;
            res.set_content(R"({"error": "period is all, week or day"})", "application/json");
            return;
        }
        res.set_content(found->second, "application/json");
    });
    startWithServer(fake.url());
    openBoard();
    frameUntilLoaded();
    EXPECT_EQ(text("boardNames"), "always\never");
    tap(board(), "tabWeek");
    frameUntilLoaded();
    EXPECT_EQ(text("boardNames"), "weekly\nPlayer") << "a player without a name";
    tap(board(), "tabDay");
    EXPECT_EQ(board()->showing(), Showing::Loading);
    // The day's board is slow; the player goes back to the first tab before it comes.
    for (int i = 0; i < 500 && dayAsked == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tap(board(), "tabAll");
    dayReleased = true;
    frameUntilLoaded();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(board()->period(), "all");
    EXPECT_EQ(text("boardNames"), "always\never");
    EXPECT_EQ(text("boardScores"), "900\n800");
}

TEST_F(BoardScreenTest, WithoutAServerThisComputersBoardOfEachPeriodAndItsLine) {
    const long long now = std::time(nullptr);
    const long long weekStart = host::periodStart("week", now * 1000) / 1000;
    const long long dayStart = host::periodStart("day", now * 1000) / 1000;
    reportLocal(100, now);                // today
    reportLocal(200, dayStart - 1);       // yesterday (last week when today is a Monday)
    reportLocal(300, weekStart - 86400);  // last week
    reportLocal(400, now - 40 * 86400);   // weeks ago
    startWithServer("");
    openBoard();
    // No server: no waiting.
    EXPECT_EQ(board()->showing(), Showing::LocalBoard);
    EXPECT_EQ(note(), "boardNoServer");
    EXPECT_EQ(text("boardScores"), "400\n300\n200\n100");
    press(eng::Key::Right);
    EXPECT_EQ(text("boardScores"), dayStart == weekStart ? "100" : "200\n100");
    EXPECT_EQ(text("boardRanks"), dayStart == weekStart ? "1" : "1\n2");
    press(eng::Key::Right);
    EXPECT_EQ(text("boardScores"), "100");
    EXPECT_EQ(note(), "boardNoServer");
    press(eng::Key::Right);  // round to the first again
    EXPECT_EQ(board()->period(), "all");
    EXPECT_EQ(text("boardScores"), "400\n300\n200\n100");
}

TEST(ServerBoardAnswers, TheTimesOfABoard) {
    struct Case {
        const char* text;
        long long seconds;
    } cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2027-01-03T19:22:30Z", 1799004150},
        {"2027-01-03T19:22:30", -1},
        {"2027-01-03 19:22:30Z", -1},
        {"2027-13-03T19:22:30Z", -1},
        {"2027-01-03T19:22:30Zjunk", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(host::ServerBoard::parseTime(c.text), c.seconds) << c.text;
}

}  // namespace

namespace {

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST_F(BoardScreenTest, InARealWindowTheMenusButtonOpensTheServersBoardItsTabsSwitchAndEscClosesIt) {
    SL_NEED_DATABASE();
    ASSERT_TRUE(onPath("xvfb-run") && onPath("xdotool")) << "scripts/install-deps installs xvfb and xdotool";
    // Where the buttons are, read from the screens themselves (768 × 1024 points, one pixel
    // each in the window below; y from the top there).
    startWithServer("");
    ASSERT_EQ(driver().getWinSize(), eng::Size(768, 1024));
    auto centre = [](vlView* view, const char* tag) {
        const eng::Rect box = vlUINodeViewHolder::worldBoundingBox(view->getNodeForTag(tag));
        return eng::Vec2(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
    };
    auto click = [](eng::Vec2 p) {
        return "click " + std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(1024 - p.y)) + "\n";
    };
    const eng::Vec2 top = centre(menu, "topBtn"), play = centre(menu, "startBtn");
    openBoard();
    frame();  // the screen in place
    const eng::Vec2 week = centre(board(), "tabWeek");
    board()->close();
    frame();

    servertest::Server server;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    verifiedPlayer(server, "ace", "bonuses");
    const servertest::Player me = verifiedPlayer(server, "me", "first-battle");
    sltest::TempDir dir("sl-board-window");
    std::filesystem::create_directories(dir.file("saves"));
    ASSERT_TRUE(host::saveServerPlayer(host::serverPlayerFile(dir.file("saves")), url, {me.id, me.token}));
    // Open the board, the week's tab by a click, the day's by the right arrow, Esc; then Play
    // is the menu's again.
    const std::string steps = click(top) + "wait 2\n" + click(week) + "wait 2\nkey Right\nwait 2\nkey Escape\n" +
                              "wait 1\n" + click(play) + "wait 1\n";
    const std::vector<std::string> args = {"-a", "-s", "-screen 0 1280x1100x24",
                                           SL_SOURCE_DIR "/tests/host/data/play-in-window.sh", steps,
                                           SL_SEARCHLIGHT_EXE, "--content", SL_CONTENT_DIR, "--save-dir",
                                           dir.file("saves"), "--analytics-log", dir.file("analytics.log"),
                                           "--size", "768x1024", "--frames", "1500", "--server", url};
    const hosttest::ProgramResult run = hosttest::runProgram(
        "/usr/bin/xvfb-run", args, {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string log = hosttest::readFile(dir.file("saves") + "/searchlight.log");
    const std::string mine = std::to_string(int(servertest::goldenReport("first-battle")["battles"][0]["score"]));
    size_t at = 0;
    for (const char* period : {"all", "week", "day"}) {
        const std::string line = std::string("leaderboard: the server's board of ") + period +
                                 ": 2 rows, yours at rank 2 with " + mine;
        at = log.find(line, at);
        EXPECT_NE(at, std::string::npos) << "no \"" << line << "\" in order in the log:\n" << log;
        if (at == std::string::npos) break;
    }
    EXPECT_NE(log.find("leaderboard: closed"), std::string::npos) << log;
    EXPECT_NE(hosttest::readFile(dir.file("analytics.log")).find("logViewShowed\tgame"), std::string::npos)
        << "Play after Esc started a battle";
}
