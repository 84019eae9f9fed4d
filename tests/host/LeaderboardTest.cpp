// The desktop leaderboard: a reported score becomes a row of the database in the save folder
// (text bound, never read as SQL), the board ranks the best ten, and showLeaderBord shows
// them over the game on a screen of its own that takes every touch and key and closes by its
// button, a tap outside or Esc; headless, the board goes to the log. A damaged board is
// rebuilt from the rows it still holds and kept aside.
#include <gtest/gtest.h>
#include <sqlite3.h>  // finding the index page to damage

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "HostServicesKit.h"
#include "LeaderboardView.h"
#include "bridge/vlGaming.h"
#include "eng/Label.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlViewController.h"

using namespace hosttest;
using host::Leaderboard;
using host::LeaderboardEntry;
using host::LeaderboardView;

namespace {

// The fixture drives the board through the vlGaming singleton or opens a Leaderboard directly on
// the file in the save folder. The first way needs start() beforehand, since that registers the
// services. What is on screen is then read back through tagged nodes of LeaderboardView::shown(),
// and touches and keys are queued on the platform and delivered by frame(). Rows written one way
// can be read the other, because both meet in the same file.
class LeaderboardTest : public HostServicesTest {
protected:
    std::string boardFile() const { return saveDir() + "/leaderboard.sqlite"; }
    /// The text of a tagged label of the board shown.
    std::string column(const char* tag) {
        // A missing board or label yields a marker text instead of a null dereference, so a failed
        // comparison says which was absent. An empty string therefore means the label exists and
        // holds nothing, which the empty board's test relies on.
        LeaderboardView* view = LeaderboardView::shown();
        if (!view) return "<no board>";
        auto* label = dynamic_cast<eng::Label*>(view->getNodeForTag(tag));
        return label ? label->getString() : "<no label>";
    }
    /// A tap (down and up) at `point`, one frame each.
    void tap(const eng::Vec2& point) {
        // Both phases carry touch id 0, so they belong to the same finger. frame() dereferences
        // services, so start() must have run before any tap.
        platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, point)});
        frame();
        platform().queueTouches(eng::TouchPhase::Ended, {eng::Touch(0, point)});
        frame();
    }
    eng::Vec2 centreOf(const char* tag) {
        // There is no null check here: call it only while a board is shown and for a tag it has.
        // The box is in world coordinates, the same ones the queued touches are given in.
        eng::Rect box = vlUINodeViewHolder::worldBoundingBox(LeaderboardView::shown()->getNodeForTag(tag));
        return eng::Vec2((box.minX() + box.maxX()) / 2, (box.minY() + box.maxY()) / 2);
    }
};

TEST_F(LeaderboardTest, AReportedScoreBecomesARowOfTheBoardInTheSaveFolder) {
    start();
    EXPECT_TRUE(vlGaming::instance()->authenticateLocalUser());
    EXPECT_TRUE(vlGaming::instance()->reportScore("leaderbord", 1234));
    // Text that would end the statement if it were pasted into SQL is stored as it is.
    const std::string hostile = "x'); DROP TABLE scores; --";
    // The hostile text is the board's name here, so it passes through both the insert and the
    // later lookup by board.
    EXPECT_TRUE(vlGaming::instance()->reportScore(hostile, 7));

    // A second Leaderboard reads the file while the services are still alive, so a reported score
    // must be visible to others at once, not only after shutdown. top() is called without open()
    // first.
    Leaderboard reader(boardFile());
    std::vector<LeaderboardEntry> rows = reader.top("leaderbord", 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[0].player, "tester");
    EXPECT_EQ(rows[0].score, 1234);
    // The row's time is wall-clock time in seconds, not the kit's movable clock, which stands at
    // 100. The 5 seconds allow for the time between reporting and checking.
    EXPECT_LE(std::abs(rows[0].time - static_cast<long long>(std::time(nullptr))), 5);
    ASSERT_EQ(reader.top(hostile, 10).size(), 1u);
    EXPECT_EQ(reader.top(hostile, 10)[0].score, 7);
}

TEST_F(LeaderboardTest, TheBoardRanksTheBestTenTiesInTheOrderReported) {
    Leaderboard board(boardFile());
    ASSERT_TRUE(board.open());
    // Twelve scores for ten places: 10 (p4) and 20 (p6) fall out. p2 and p3 tie at 300 with times
    // 1002 and 1003, so the earlier report must come first.
    const int scores[] = {50, 900, 300, 300, 10, 700, 20, 30, 40, 60, 70, 80};
    for (int i = 0; i < 12; ++i) board.report("b", "p" + std::to_string(i), scores[i], 1000 + i);
    // 5000 would lead the list if rows of different boards were mixed.
    board.report("other", "q", 5000, 1);
    std::vector<LeaderboardEntry> best = board.top("b", 10);
    ASSERT_EQ(best.size(), 10u);
    std::vector<std::string> order;
    for (const LeaderboardEntry& e : best) order.push_back(e.player + ":" + std::to_string(e.score));
    EXPECT_EQ(order, (std::vector<std::string>{"p1:900", "p5:700", "p2:300", "p3:300", "p11:80", "p10:70",
                                               "p9:60", "p0:50", "p8:40", "p7:30"}));
    for (size_t i = 0; i < best.size(); ++i) EXPECT_EQ(best[i].rank, static_cast<int>(i) + 1);
}

TEST_F(LeaderboardTest, ABoardThatCannotBeOpenedIsLoggedOnceAndAnswersNothing) {
    sltest::LogLines log;
    Leaderboard board(saveDir() + "/no/such/folder/leaderboard.sqlite");
    EXPECT_FALSE(board.open());
    EXPECT_FALSE(board.report("b", "p", 1, 1));
    EXPECT_TRUE(board.top("b", 10).empty());
    // open(), report() and top() each meet the missing folder, yet a single line is logged.
    EXPECT_EQ(log.count("leaderboard: cannot open"), 1u);
}

namespace {

// The damaged copies kept beside `path`.
size_t damagedCopies(const std::string& path) {
    size_t n = 0;
    // For leaderboard.sqlite the prefix is "leaderboard.sqlite.corrupt-". rfind(prefix, 0) can
    // match only at position 0, so it tests how the name starts, and each match adds 1.
    const std::string prefix = std::filesystem::path(path).filename().string() + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        n += entry.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

// The first page of the board's index, or 0.
long indexPage(const std::string& path) {
    // Both pointers start as null because SQLite accepts null in finalize and close, so the
    // clean-up below works wherever the chain of calls stops. The statement must be finalized
    // before the connection is closed, or the close is refused.
    sqlite3* db = nullptr;
    sqlite3_stmt* q = nullptr;
    long page = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'scores_by_board'", -1, &q,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        page = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return page;
}

void overwrite(const std::string& path, size_t from, size_t length) {
    // Opening for both input and output keeps the existing bytes; output alone would truncate the
    // file. Only the given range changes, so the rest of the database stays readable.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(from));
    for (size_t i = 0; i < length; ++i) file.put(char(0xA5));
}

}  // namespace

TEST_F(LeaderboardTest, ADamagedBoardKeepsEveryScoreItStillHoldsAndEachDamagedCopy) {
    {
        // The inner scope ends this board before the file is damaged, so the overwriting does not
        // happen under a live Leaderboard.
        Leaderboard board(boardFile());
        for (int i = 0; i < 40; ++i) board.report("leaderbord", "p" + std::to_string(i), 100 + i, 1000 + i);
    }
    const long page = indexPage(boardFile());
    // 0 means the index was not found, and page 1 holds the database header and schema. Damaging
    // either place would test something other than a broken index.
    ASSERT_GT(page, 1);
    // SQLite numbers pages from 1, so page 3, for example, starts at byte 8192 with the 4096-byte
    // pages assumed here. The table's own pages are untouched, which is why all 40 scores can be
    // recovered.
    overwrite(boardFile(), size_t(page - 1) * 4096, 4096);
    {
        sltest::LogLines log;
        Leaderboard board(boardFile());
        // This first query has to notice the damage, rebuild the board and still answer from the
        // rebuilt rows.
        const std::vector<LeaderboardEntry> best = board.top("leaderbord", 10);
        ASSERT_EQ(best.size(), 10u);
        // The last report, i = 39, has score 139 and time 1039, so name, score and time must all
        // survive the rebuild.
        EXPECT_EQ(best[0].player + ":" + std::to_string(best[0].score), "p39:139");
        EXPECT_EQ(best[0].time, 1039);
        EXPECT_EQ(log.count("a fresh board begins with the 40 scores that could be read"), 1u);
        EXPECT_EQ(damagedCopies(boardFile()), 1u);
    }
    // A file that is no database at all: a fresh board that takes scores again, the copy kept beside the first.
    std::ofstream(boardFile(), std::ios::trunc) << std::string(5000, 'x');
    // The temporary stream above is closed at the end of its statement, so the 5000 bytes are on
    // disk before this board opens the file.
    Leaderboard board(boardFile());
    EXPECT_TRUE(board.report("leaderbord", "after", 5, 1));
    // No old row can be read from this file, so the new score stands alone.
    ASSERT_EQ(board.top("leaderbord", 10).size(), 1u);
    EXPECT_EQ(damagedCopies(boardFile()), 2u);
}

TEST_F(LeaderboardTest, ThePlayerIsTheLoginNameWithoutControlsAndAtMost32Characters) {
    // Only the control characters themselves go: dropping the escape byte from a colour sequence
    // leaves its printable "[31m". A name with nothing left becomes "Player", just like an empty
    // one.
    struct Case {
        std::string login, player;
    } cases[] = {
        {"alice", "alice"},
        {"bad\nname\t\x1b[31m", "badname[31m"},
        {"del\x7f", "del"},
        {"c1\xC2\x85"
         "x",
         "c1x"},  // U+0085, a control in UTF-8
        {std::string(40, 'a'), std::string(32, 'a')},
        // 33 two-byte characters: cut after 32 characters, not 32 bytes.
        {[] {
             // 33 characters are 66 bytes in UTF-8 and the expected 32 are 64 bytes; a cut at 32
             // bytes would leave only 16 characters.
             std::string s;
             for (int i = 0; i < 33; ++i) s += "\xD0\xB6";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 32; ++i) s += "\xD0\xB6";
             return s;
         }()},
        {"", "Player"},
        {"\n\t", "Player"},
    };
    for (const Case& c : cases) EXPECT_EQ(Leaderboard::playerName(c.login), c.player) << c.login;
    // With no name given, the services take the account's login name.
    start([](host::ServicesConfig& config) { config.player.clear(); });
    // The expected name is computed from the account running the test, so no particular login is
    // needed.
    EXPECT_EQ(services->player(), Leaderboard::playerName(Leaderboard::loginName()));
}

TEST_F(LeaderboardTest, ShowLeaderBordShowsTheTopTenOverTheGame) {
    start();
    // Eleven scores from 100 to 1100 are one more than the board shows, so 100 must be missing
    // below.
    for (int i = 1; i <= 11; ++i) vlGaming::instance()->reportScore("leaderbord", i * 100);
    vlGaming::instance()->reportScore("another board", 99999);
    // A controller beneath the board makes the stack go from one to two, and shows that the board
    // is put on top rather than in the game's place.
    vlViewController* game = vlViewController::create();
    vlWindow::instance().pushViewController(game);

    EXPECT_TRUE(vlGaming::instance()->showLeaderBord("leaderbord"));
    ASSERT_NE(LeaderboardView::shown(), nullptr);
    EXPECT_EQ(vlWindow::instance().viewControllers.size(), 2u);
    EXPECT_NE(vlWindow::instance().topViewController(), game);
    frame();
    EXPECT_EQ(vlWindow::instance().topViewController()->views,
              std::vector<vlView*>{LeaderboardView::shown()});

    // Each column is one label with a line per row, so row n is the nth line of all four labels.
    EXPECT_EQ(column("boardRanks"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    EXPECT_EQ(column("boardScores"), "1100\n1000\n900\n800\n700\n600\n500\n400\n300\n200");
    EXPECT_EQ(split(column("boardNames"), '\n'), std::vector<std::string>(10, "tester"));
    EXPECT_EQ(split(column("boardDates"), '\n'),
              std::vector<std::string>(10, Leaderboard::dateText(std::time(nullptr))));
    EXPECT_FALSE(LeaderboardView::shown()->getNodeForTag("boardEmpty")->isVisible());

    // Asked again while it is shown: the same screen, refreshed.
    LeaderboardView* first = LeaderboardView::shown();
    // The new best score must appear without a second controller or view: the stack stays at two
    // and 5000 moves to the first line.
    vlGaming::instance()->reportScore("leaderbord", 5000);
    vlGaming::instance()->showLeaderBord("leaderbord");
    EXPECT_EQ(LeaderboardView::shown(), first);
    EXPECT_EQ(split(column("boardScores"), '\n').front(), "5000");
    EXPECT_EQ(vlWindow::instance().viewControllers.size(), 2u);
}

TEST_F(LeaderboardTest, AnEmptyBoardSaysSo) {
    start();
    vlGaming::instance()->showLeaderBord("leaderbord");
    frame();
    ASSERT_NE(LeaderboardView::shown(), nullptr);
    EXPECT_TRUE(LeaderboardView::shown()->getNodeForTag("boardEmpty")->isVisible());
    EXPECT_EQ(column("boardRanks"), "");
    EXPECT_EQ(column("boardNames"), "");
}

TEST_F(LeaderboardTest, TheBoardTakesEveryTouchAndClosesByItsButtonOrATapOutside) {
    start();
    vlGaming::instance()->reportScore("leaderbord", 10);
    struct Case {
        const char* where;
        bool closes;
    } cases[] = {{"button", true}, {"outside", true}, {"panel", false}};
    // Each case pushes its own game controller and empties the window at the end, so one case's
    // outcome cannot reach the next.
    for (const Case& c : cases) {
        vlViewController* game = vlViewController::create();
        vlWindow::instance().pushViewController(game);
        vlGaming::instance()->showLeaderBord("leaderbord");
        frame();
        ASSERT_NE(LeaderboardView::shown(), nullptr) << c.where;
        eng::Rect panel =
            vlUINodeViewHolder::worldBoundingBox(LeaderboardView::shown()->getNodeForTag("boardPanel"));
        // where is compared as a std::string because comparing two char pointers would compare
        // addresses. "outside" lies halfway across the margin left of the panel: with the panel
        // starting at x = 200, the tap is at x = 100. "panel" is centred, 5 units inside the maxY
        // edge.
        const eng::Vec2 point = c.where == std::string("button") ? centreOf("boardClose")
                                : c.where == std::string("outside")
                                    ? eng::Vec2(panel.minX() / 2, 10)
                                    : eng::Vec2((panel.minX() + panel.maxX()) / 2, panel.maxY() - 5);
        tap(point);
        EXPECT_EQ(LeaderboardView::shown() == nullptr, c.closes) << c.where;
        EXPECT_EQ(vlWindow::instance().topViewController() == game, c.closes) << c.where;
        EXPECT_TRUE(game->touchViews.empty()) << c.where << ": the game below got no finger";
        // After the "panel" case the board is still up, and a board left standing would only be
        // refreshed by the next showLeaderBord.
        vlWindow& window = vlWindow::instance();
        while (!window.viewControllers.empty()) window.pullViewController(window.viewControllers.back());
        frame();
    }
}

TEST_F(LeaderboardTest, TheBoardTakesEveryKeyButF11AndEscClosesIt) {
    start();
    std::vector<eng::Key> below;
    auto* game = eng::KeyListener::create();
    // This listener stands for the game: it records each key that gets past the board.
    game->onKeyPressed = [&](eng::Key key) {
        below.push_back(key);
        return true;
    };
    driver().getKeyDispatch().addListener(game, 100);
    vlGaming::instance()->showLeaderBord("leaderbord");
    frame();
    for (eng::Key key : {eng::Key::M, eng::Key::Enter, eng::Key::Space, eng::Key::F11})
        platform().queueKey(key);
    // All four keys are delivered in this one frame, and F11 alone may reach the listener.
    frame();
    EXPECT_NE(LeaderboardView::shown(), nullptr);
    EXPECT_EQ(below, std::vector<eng::Key>{eng::Key::F11});

    platform().queueKey(eng::Key::Escape);
    frame();
    EXPECT_EQ(LeaderboardView::shown(), nullptr);
    EXPECT_TRUE(vlWindow::instance().viewControllers.empty());
    EXPECT_EQ(below, std::vector<eng::Key>{eng::Key::F11}) << "the Esc that closed the board was its own";
    // The same key again, now with no board to take it, proves that closing also gave up the
    // board's hold on the keys.
    platform().queueKey(eng::Key::Escape);
    frame();
    EXPECT_EQ(below, (std::vector<eng::Key>{eng::Key::F11, eng::Key::Escape}))
        << "closed: keys reach the game";
}

TEST_F(LeaderboardTest, HeadlessTheTopTenGoToTheLog) {
    start([](host::ServicesConfig& config) { config.showScreens = false; });
    for (int i = 1; i <= 12; ++i) vlGaming::instance()->reportScore("leaderbord", i);
    // Capturing starts after the reports, so the counts cover only what showLeaderBord writes.
    sltest::LogLines log;
    vlGaming::instance()->showLeaderBord("leaderbord");
    EXPECT_EQ(LeaderboardView::shown(), nullptr);
    EXPECT_TRUE(vlWindow::instance().viewControllers.empty());
    // Of the scores 1 to 12 the best ten are 12 down to 3, so 3 has rank 10 and 2 is left out.
    // Ranks are padded to two places, hence the space before "1.".
    EXPECT_EQ(log.count("leaderboard leaderbord: 10 entries"), 1u);
    EXPECT_EQ(log.count(" 1. tester 12 " + Leaderboard::dateText(std::time(nullptr))), 1u);
    EXPECT_EQ(log.count("10. tester 3 "), 1u);
    EXPECT_EQ(log.count(". tester 2 "), 0u);
}

// A board that keeps its rows in memory and can only give its best ones, as the web
// build's does: its rows of a period are picked from the whole board.
class MemoryBoard : public host::ScoreBoard {
public:
    bool open() override { return true; }
    bool report(const std::string& board, const std::string& player, int score, long long time) override {
        rows.push_back({board, player, score, time});
        return true;
    }
    // Matching rows are copied in the order reported and sorted stably, so ties keep that order.
    // Ranks are given after the cut, counting from 1. topSince is not overridden, so calling it on
    // this class runs the one inherited from ScoreBoard.
    std::vector<LeaderboardEntry> top(const std::string& board, int count) override {
        std::vector<LeaderboardEntry> best;
        for (const Row& r : rows)
            if (r.board == board) best.push_back({0, r.player, r.score, r.time, ""});
        std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
        if (static_cast<int>(best.size()) > count) best.resize(static_cast<size_t>(count));
        for (size_t i = 0; i < best.size(); ++i) best[i].rank = static_cast<int>(i) + 1;
        return best;
    }
    struct Row {
        std::string board, player;
        int score;
        long long time;
    };
    std::vector<Row> rows;
};

TEST_F(LeaderboardTest, ABoardsRowsOfAPeriodAreThoseReportedSinceItBeganRankedAmongThemselves) {
    Leaderboard sqlite(boardFile());
    MemoryBoard memory;
    // Both boards get the same reports and must give the same answers, whichever way they pick a
    // period's rows.
    for (host::ScoreBoard* board : std::initializer_list<host::ScoreBoard*>{&sqlite, &memory}) {
        SCOPED_TRACE(board == &sqlite ? "SQLite" : "in memory");
        // Scores by time: the best are old.
        const struct {
            int score;
            long long time;
        } reported[] = {{900, 100}, {800, 200}, {50, 300}, {700, 300}, {60, 400}, {600, 500}, {70, 500}};
        for (const auto& r : reported) board->report("b", "p", r.score, r.time);
        board->report("other", "q", 5000, 1000);
        auto scores = [](const std::vector<LeaderboardEntry>& rows) {
            std::vector<std::string> out;
            for (const LeaderboardEntry& e : rows) out.push_back(std::to_string(e.rank) + ":" + std::to_string(e.score));
            return out;
        };
        EXPECT_EQ(scores(board->topSince("b", 10, 0)),
                  (std::vector<std::string>{"1:900", "2:800", "3:700", "4:600", "5:70", "6:60", "7:50"}));
        // The start is inclusive: 50 and 700, reported at exactly 300, count, while 900 at 100 and
        // 800 at 200 drop out. Ranks begin again at 1 for those left.
        EXPECT_EQ(scores(board->topSince("b", 10, 300)),
                  (std::vector<std::string>{"1:700", "2:600", "3:70", "4:60", "5:50"}));
        // The limit applies after the period: the two best of the whole board, 900 and 800, are
        // both too old, so taking the top two first would leave nothing.
        EXPECT_EQ(scores(board->topSince("b", 2, 300)), (std::vector<std::string>{"1:700", "2:600"}));
        // One second after the last report on "b" the list is empty; the row of "other" at 1000
        // must not slip in.
        EXPECT_EQ(scores(board->topSince("b", 10, 501)), std::vector<std::string>{});
    }
}

TEST(LeaderboardNames, LongNamesEndInAnEllipsis) {
    EXPECT_EQ(LeaderboardView::shortName("short"), "short");
    EXPECT_EQ(LeaderboardView::shortName("twelve chars"), "twelve chars");
    // Twelve characters fit; the thirteenth is replaced by the ellipsis, U+2026, which is three
    // bytes in UTF-8.
    EXPECT_EQ(LeaderboardView::shortName("thirteen char"), "thirteen cha\xE2\x80\xA6");
    std::string cyrillic;
    for (int i = 0; i < 13; ++i) cyrillic += "\xD0\xB6";
    // The limit counts characters: twelve two-byte letters are the 24 bytes kept here.
    EXPECT_EQ(LeaderboardView::shortName(cyrillic), cyrillic.substr(0, 24) + "\xE2\x80\xA6");
}

}  // namespace
