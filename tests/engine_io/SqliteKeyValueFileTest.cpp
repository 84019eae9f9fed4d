// The desktop's key-value file, an SQLite database: a failed open, damaged files salvaged, an
// empty file, the shared store's file in the save folder and its lock, durability against
// SIGKILL, read-modify-writes of two processes, a save folder that can only be read, and a
// full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <sqlite3.h>  // finding and damaging the index page

#include <fstream>
#include <vector>

#include "ChildProcess.h"
#include "IoTestSupport.h"
#include "SmallDisk.h"
#include "eng/KeyValueStore.h"

using eng::KeyValueStore;

TEST(KeyValueStore, FailedOpenIsLoggedAndAnswersDefaults) {
    iotest::TempDir dir;
    for (std::string path : {dir.file("no/such/folder/s.sqlite"), dir.path()}) {
        iotest::LogLines log;
        KeyValueStore store(path);
        EXPECT_FALSE(store.isOpen()) << path;
        EXPECT_TRUE(log.contains("KeyValueStore: cannot open " + path)) << path;
        EXPECT_TRUE(store.getString("a", "d") == "d");
        // Not kept, but the session goes on with it: points earned stay on the menu.
        store.setInt("a", 5);
        EXPECT_EQ(store.getInt("a", -1), 5);
        EXPECT_FALSE(store.keepsChanges());
        store.remove("a");
        EXPECT_FALSE(store.has("a"));
        KeyValueStore again(path);
        EXPECT_EQ(again.getInt("a", -1), -1);
    }
}

TEST(KeyValueStore, WritesTogetherOnAStoreThatCannotOpenStillRun) {
    iotest::TempDir dir;
    iotest::LogLines log;
    KeyValueStore closed(dir.path());  // a folder: cannot be opened
    bool ran = false;
    closed.writeTogether([&] { ran = true; });
    EXPECT_TRUE(ran);
}

namespace {

// The damaged copies kept beside `path`, oldest name first.
std::vector<std::string> damagedCopies(const std::string& path) {
    std::vector<std::string> found;
    const std::string prefix = std::filesystem::path(path).filename().string() + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Writes over page `page` (from 1) of the database at `path` with a pattern.
void damagePage(const std::string& path, long page) {
    std::string bytes = iotest::readAll(path);
    const size_t pageSize = 4096, start = size_t(page - 1) * pageSize;
    ASSERT_GE(bytes.size(), start + pageSize);
    for (size_t i = start; i < start + pageSize; i += 3) bytes[i] = static_cast<char>(0xA5);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The first page of the settings table's index.
long indexRootPage(const std::string& path) {
    sqlite3* db = nullptr;
    long page = 0;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'",
                           -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        page = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return page;
}

}  // namespace

TEST(KeyValueStore, AFileThatIsNoStoreIsKeptAsideUnderItsOwnNameEachTimeAndAFreshStoreStarts) {
    iotest::TempDir dir;
    std::string path = dir.file("settings.sqlite");
    std::string garbage;
    for (int i = 0; i < 200; ++i) garbage += "this is not a database, only text. ";
    for (int damage = 1; damage <= 2; ++damage) {
        dir.write("settings.sqlite", garbage + std::to_string(damage));
        iotest::LogLines log;
        KeyValueStore store(path);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(log.contains("was damaged; a fresh store begins with the 0 values that could be read"))
            << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(store.getInt("Record", 3), 3);
        store.setInt("Record", 120);
    }
    // The second damage did not write over the first copy.
    const std::vector<std::string> copies = damagedCopies(path);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(iotest::readAll(copies[0]), garbage + "1");
    EXPECT_EQ(iotest::readAll(copies[1]), garbage + "2");
    iotest::LogLines log;
    KeyValueStore reopened(path);
    EXPECT_TRUE(reopened.isOpen());
    EXPECT_EQ(reopened.getInt("Record", 0), 120);
    EXPECT_FALSE(log.contains("damaged"));
}

TEST(KeyValueStore, ADamagedIndexPageLosesNoValue) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    const std::vector<std::pair<std::string, int>> saved = {{"Record", 4321}, {"Scores", 987},   {"HouseLevel", 3},
                                                            {"GunLevel", 2},  {"SupportLevel", 5}, {"CountSession", 41}};
    {
        KeyValueStore store(path);
        for (const auto& [key, value] : saved) store.setInt(key, value);
    }
    const long page = indexRootPage(path);
    ASSERT_GT(page, 1);
    damagePage(path, page);
    iotest::LogLines log;
    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    ASSERT_TRUE(store.isWritable());
    for (const auto& [key, value] : saved) EXPECT_EQ(store.getInt(key, -1), value) << key;
    EXPECT_TRUE(log.contains("a fresh store begins with the 6 values that could be read (CountSession, GunLevel, "
                             "HouseLevel, Record, Scores, SupportLevel); the damaged file is kept as " +
                             damagedCopies(path).at(0)))
        << (log.lines().empty() ? "" : log.lines().back());
    store.setInt("Scores", 1000);
    KeyValueStore again(path);
    EXPECT_EQ(again.getInt("Scores", -1), 1000);
    EXPECT_EQ(again.getInt("Record", -1), 4321);
}

TEST(KeyValueStore, DamagedPagesAreTreatedAsCorrupt) {
    iotest::TempDir dir;
    std::string path = dir.file("settings.sqlite");
    {
        KeyValueStore store(path);
        for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // Keep the 100-byte header, scribble over the pages behind it.
    std::string bytes = iotest::readAll(path);
    ASSERT_GT(bytes.size(), 8192u);
    // The write-ahead log was folded back in when the store closed.
    for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    dir.write("settings.sqlite", bytes);
    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    store.setInt("after", 1);
    EXPECT_EQ(store.getInt("after", 0), 1);
    EXPECT_EQ(damagedCopies(path).size(), 1u);
}

TEST(KeyValueStore, EmptyFileIsANewStore) {
    iotest::TempDir dir;
    std::string path = dir.write("settings.sqlite", "");
    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    store.setInt("a", 1);
    EXPECT_EQ(store.getInt("a", 0), 1);
    EXPECT_TRUE(damagedCopies(path).empty());
}

TEST(KeyValueStore, SharedStoreLivesInTheSaveFolderAndFollowsIt) {
    iotest::TempDir dir;
    std::string first = dir.file("first/save");
    std::string second = dir.file("second");
    KeyValueStore::setSaveDirectory(first);
    EXPECT_TRUE(std::filesystem::is_directory(first));
    KeyValueStore& shared = KeyValueStore::shared();
    EXPECT_EQ(shared.getPath(), first + "/settings.sqlite");
    shared.setInt("CountSession", 4);
    EXPECT_TRUE(std::filesystem::exists(first + "/settings.sqlite"));

    KeyValueStore::setSaveDirectory(second + "/");
    EXPECT_EQ(&KeyValueStore::shared(), &shared);  // the same object, reopened
    EXPECT_EQ(shared.getPath(), second + "/settings.sqlite");
    EXPECT_EQ(shared.getInt("CountSession", 0), 0);
    shared.setInt("CountSession", 9);

    KeyValueStore::setSaveDirectory(first);
    EXPECT_EQ(shared.getInt("CountSession", 0), 4);
}

// ---- durability against SIGKILL ----

namespace {

// Runs `child` in a forked process; returns the wait status.
template <class F>
int runChild(F child) {
    pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

}  // namespace

TEST(KeyValueStoreDurability, ValueSetJustBeforeSigkillIsKept) {
    iotest::TempDir dir;
    std::string path = dir.file("settings.sqlite");
    int status = runChild([&] {
        KeyValueStore store(path);
        store.setInt("Record", 4321);
        store.setString("name", "survivor");
        kill(getpid(), SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    EXPECT_EQ(store.getInt("Record", 0), 4321);
    EXPECT_EQ(store.getString("name", ""), "survivor");
}

TEST(KeyValueStoreDurability, KilledInTheMiddleOfManySetsEveryAcknowledgedSetIsKept) {
    iotest::TempDir dir;
    std::string path = dir.file("settings.sqlite");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        KeyValueStore store(path);
        for (int i = 1;; ++i) {
            store.setInt("counter", i);
            store.setString("key" + std::to_string(i % 50), std::string(i % 997, 'x'));
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(fds[1]);
    // Let the child get well into its writes, then kill it with no warning.
    int acknowledged = 0;
    for (int got; acknowledged < 300 && read(fds[0], &got, sizeof got) == sizeof got;) acknowledged = got;
    kill(pid, SIGKILL);
    for (int got; read(fds[0], &got, sizeof got) == sizeof got;) acknowledged = got;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(acknowledged, 300);

    iotest::LogLines log;
    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    EXPECT_FALSE(log.contains("damaged"));
    int counter = store.getInt("counter", -1);
    // Every set the child reported done is there; at most the one in flight is extra.
    EXPECT_GE(counter, acknowledged);
    EXPECT_LE(counter, acknowledged + 1);
    // The text the last acknowledged round wrote; the round in flight writes another key.
    EXPECT_EQ(store.getString("key" + std::to_string(acknowledged % 50), "absent"),
              std::string(static_cast<size_t>(acknowledged % 997), 'x'));
    store.setInt("after", 1);
    EXPECT_EQ(store.getInt("after", 0), 1);
    EXPECT_TRUE(damagedCopies(path).empty());
}

// Killed between two writes that belong together, the store keeps neither; what was
// committed before stays.
TEST(KeyValueStoreDurability, KilledInsideWritesTogetherKeepsNoneOfThem) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    const int status = runChild([&] {
        KeyValueStore store(path);
        store.setInt("Scores", 500);
        store.setInt("HouseLevel", 0);
        store.writeTogether([&] {
            store.setInt("Scores", 200);
            kill(getpid(), SIGKILL);
            store.setInt("HouseLevel", 1);
        });
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    KeyValueStore store(path);
    EXPECT_EQ(store.getInt("Scores", -1), 500) << "the points are not spent without the level";
    EXPECT_EQ(store.getInt("HouseLevel", -1), 0);
    store.setInt("after", 1);
    EXPECT_EQ(store.getInt("after", 0), 1) << "the store goes on after the lost transaction";
}

// ---- a save folder that can only be read ----

namespace {

// What `body` answers when run by a user who cannot write to `folder`, in a child process:
// as root the permission bits do not bind, so the child then becomes an ordinary user.
std::string answerWithoutWriting(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const int status = runChild([&] {
        close(fds[0]);
        std::string answer;
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            answer = "cannot leave root";
        else
            answer = body();
        ssize_t written = write(fds[1], answer.data(), answer.size());
        (void)written;
        close(fds[1]);
    });
    close(fds[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(n));
    close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer += " (the child failed)";
    return answer;
}

}  // namespace

TEST(KeyValueStore, AReadOnlySaveFolderAnswersTheSavedValuesAndSaysChangesAreNotKept) {
    iotest::TempDir dir;
    const std::string folder = dir.file("saves"), path = folder + "/settings.sqlite";
    std::filesystem::create_directories(folder);
    {
        KeyValueStore store(path);
        store.setInt("Record", 4321);
        store.setString("name", "kept");
    }
    // The child owns the store's file, as a player owns theirs; only the folder is closed.
    if (geteuid() == 0) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    namespace stdfs = std::filesystem;
    // Readable for everyone (the child may be another user), writable for no one.
    stdfs::permissions(dir.path(), stdfs::perms::owner_all | stdfs::perms::group_read |
                                       stdfs::perms::group_exec | stdfs::perms::others_read |
                                       stdfs::perms::others_exec);
    stdfs::permissions(folder, stdfs::perms::owner_read | stdfs::perms::owner_exec |
                                   stdfs::perms::group_read | stdfs::perms::group_exec |
                                   stdfs::perms::others_read | stdfs::perms::others_exec);
    const std::string answer = answerWithoutWriting([&] {
        iotest::LogLines log;
        KeyValueStore store(path);
        const std::string before = store.getString("name", "lost") + " " + std::to_string(store.getInt("Record", -1));
        // Not kept, no failure per write, and the session goes on with the new values.
        store.setInt("Record", 1);
        store.setInt("Scores", 50);
        std::string said;
        for (const std::string& line : log.lines()) said += line + "|";
        return std::to_string(store.isOpen()) + std::to_string(store.isWritable()) +
               std::to_string(store.keepsChanges()) + " " + before + " " + std::to_string(store.getInt("Record", -1)) +
               " " + std::to_string(store.getInt("Scores", -1)) + " " + said;
    });
    stdfs::permissions(folder, stdfs::perms::owner_all, stdfs::perm_options::add);
    EXPECT_EQ(answer.substr(0, answer.find('|')),
              "100 kept 4321 1 50 KeyValueStore: " + path +
                  " can only be read (attempt to write a readonly database); the saved values are used, but "
                  "changes will not be kept")
        << answer;
    EXPECT_EQ(std::count(answer.begin(), answer.end(), '|'), 1) << "one line: " << answer;
    KeyValueStore again(path);
    EXPECT_EQ(again.getInt("Record", -1), 4321) << "the write was dropped";
    EXPECT_EQ(again.getInt("Scores", -1), -1);
}

// ---- a full disk ----

TEST(KeyValueStore, OnAFullDiskTheSavedValuesAreReadTheSessionsAddUpAndAreWrittenWhenSpaceComesBack) {
    iotest::TempDir dir;
    std::string why;
    const std::string path = dir.file("settings.sqlite");
    const std::string answer = sltest::onSmallDisk(
        dir.path(), 256,
        [&] {
            std::string out;
            {
                KeyValueStore store(path);
                store.setInt("Scores", 700);
                store.setInt("Record", 300);
            }
            const std::string fill = sltest::fillDisk(dir.path());
            {
                iotest::LogLines log;
                KeyValueStore store(path);  // the open itself needs room
                out += std::to_string(store.isOpen()) + std::to_string(store.isWritable()) + " ";
                out += std::to_string(store.getInt("Scores", -1)) + " ";
                store.setInt("Scores", store.getInt("Scores", 0) + 250);
                out += std::to_string(store.getInt("Scores", -1)) + std::to_string(store.keepsChanges()) + " ";
                // Space comes back: the next write takes the held one with it.
                std::filesystem::remove(fill);
                store.setInt("Record", 301);
                out += std::to_string(store.keepsChanges()) + " ";
                for (const std::string& line : log.lines()) out += line + "|";
            }
            {
                KeyValueStore store(path);
                out += "/ " + std::to_string(store.getInt("Scores", -1)) + " " + std::to_string(store.getInt("Record", -1));
            }
            // A disk that fills while the store is open: a write too big for what is left is held.
            {
                KeyValueStore store(path);
                const std::string again = sltest::fillDisk(dir.path());
                store.setString("big", std::string(64 * 1024, 'b'));
                store.setInt("Scores", 1);
                out += " / " + std::to_string(store.keepsChanges()) + std::to_string(store.getInt("Scores", -1));
                std::filesystem::remove(again);
                store.flush();
                out += std::to_string(store.keepsChanges());
            }
            KeyValueStore store(path);
            out += " " + std::to_string(store.getInt("Scores", -1)) + " " + std::to_string(store.getString("big", "").size());
            return out;
        },
        why);
    if (answer.empty()) GTEST_SKIP() << "no small disk in this sandbox: " << why;
    EXPECT_EQ(answer.substr(0, answer.find('|')).substr(0, 14), "10 700 9500 1 ") << answer;
    EXPECT_NE(answer.find("can only be read (disk I/O error)"), std::string::npos) << answer;
    EXPECT_NE(answer.find("can be written again"), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(answer.find("/ ")), "/ 950 301 / 011 1 65536") << answer;
}

// ---- two processes on one store ----

TEST(KeyValueStore, ReadModifyWritesOfTwoProcessesAtOnceLoseNothing) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    { KeyValueStore(path).setInt("Scores", 0); }
    constexpr int kAdds = 150;
    auto adder = [&] {
        return [&] {
            KeyValueStore store(path);
            for (int i = 0; i < kAdds; ++i)
                store.writeTogether([&] { store.setInt("Scores", store.getInt("Scores", 0) + 1); });
            return std::string("done");
        };
    };
    pid_t first = fork();
    if (first == 0) {
        adder()();
        _exit(0);
    }
    const sltest::ChildResult second = sltest::runChild(adder());
    int status = 0;
    waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(second.output, "done");
    EXPECT_EQ(KeyValueStore(path).getInt("Scores", -1), 2 * kAdds);
}

TEST(KeyValueStore, ASecondProcessOnTheSaveFolderReadsItAndKeepsNothing) {
    iotest::TempDir dir;
    KeyValueStore::setSaveDirectory(dir.path());
    KeyValueStore& shared = KeyValueStore::shared();
    shared.setInt("Scores", 40);
    ASSERT_TRUE(shared.isWritable());
    const sltest::ChildResult other = sltest::runChild([&] {
        // A copy of the game started on the same folder: the lock is this process's.
        iotest::LogLines log;
        int told = 0;  // the game shows its notice from here
        KeyValueStore::setChangesNotKeptHandler([&] { ++told; });
        KeyValueStore::setSaveDirectory(dir.file("elsewhere"));
        KeyValueStore::setSaveDirectory(dir.path());
        KeyValueStore& store = KeyValueStore::shared();
        store.setInt("Scores", store.getInt("Scores", 0) + 5);
        store.setInt("Scores", store.getInt("Scores", 0) + 5);
        KeyValueStore::setChangesNotKeptHandler(nullptr);
        return std::to_string(store.isWritable()) + " " + std::to_string(store.getInt("Scores", -1)) + " " +
               std::to_string(log.contains("another copy of the game is using " + dir.path())) + " told " +
               std::to_string(told);
    });
    EXPECT_EQ(other.output, "0 50 1 told 1");
    EXPECT_EQ(shared.getInt("Scores", -1), 40);
    shared.setInt("Scores", 41);
    EXPECT_EQ(KeyValueStore(dir.file("settings.sqlite")).getInt("Scores", -1), 41);
    KeyValueStore::setSaveDirectory(dir.file("elsewhere"));  // the folder is let go before it is removed
}
