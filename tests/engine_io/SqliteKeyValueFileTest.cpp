// The desktop's key-value file, an SQLite database: a failed open, corrupt-file recovery, an
// empty file, the shared store's file in the save folder, durability against SIGKILL, and a
// save folder that can only be read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "IoTestSupport.h"
#include "eng/KeyValueStore.h"

using eng::KeyValueStore;

TEST(KeyValueStore, FailedOpenIsLoggedAndAnswersDefaults) {
    iotest::TempDir dir;
    for (std::string path : {dir.file("no/such/folder/s.sqlite"), dir.path()}) {
        iotest::LogLines log;
        KeyValueStore store(path);
        EXPECT_FALSE(store.isOpen()) << path;
        EXPECT_TRUE(log.contains("KeyValueStore: cannot open " + path)) << path;
        store.setInt("a", 5);  // ignored, not a crash
        EXPECT_EQ(store.getInt("a", -1), -1);
        EXPECT_FALSE(store.has("a"));
        EXPECT_EQ(store.getString("a", "d"), "d");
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

TEST(KeyValueStore, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    iotest::TempDir dir;
    std::string path = dir.file("settings.sqlite");
    std::string garbage;
    for (int i = 0; i < 200; ++i) garbage += "this is not a database, only text. ";
    dir.write("settings.sqlite", garbage);
    {
        iotest::LogLines log;
        KeyValueStore store(path);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(log.contains("is not a readable store")) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(store.getInt("Record", 3), 3);
        store.setInt("Record", 120);
    }
    EXPECT_EQ(iotest::readAll(path + ".corrupt"), garbage);
    iotest::LogLines log;
    KeyValueStore reopened(path);
    EXPECT_TRUE(reopened.isOpen());
    EXPECT_EQ(reopened.getInt("Record", 0), 120);
    EXPECT_FALSE(log.contains("not a readable store"));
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
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
}

TEST(KeyValueStore, EmptyFileIsANewStore) {
    iotest::TempDir dir;
    std::string path = dir.write("settings.sqlite", "");
    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    store.setInt("a", 1);
    EXPECT_EQ(store.getInt("a", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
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
    EXPECT_FALSE(log.contains("not a readable store"));
    int counter = store.getInt("counter", -1);
    // Every set the child reported done is there; at most the one in flight is extra.
    EXPECT_GE(counter, acknowledged);
    EXPECT_LE(counter, acknowledged + 1);
    // The text the last acknowledged round wrote; the round in flight writes another key.
    EXPECT_EQ(store.getString("key" + std::to_string(acknowledged % 50), "absent"),
              std::string(static_cast<size_t>(acknowledged % 997), 'x'));
    store.setInt("after", 1);
    EXPECT_EQ(store.getInt("after", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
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
        store.setInt("Record", 1);  // not kept, and no failure per write
        std::string said;
        for (const std::string& line : log.lines()) said += line + "|";
        return std::to_string(store.isOpen()) + std::to_string(store.isWritable()) + " " +
               std::to_string(store.getInt("Record", -1)) + " " + store.getString("name", "lost") + " " +
               said;
    });
    stdfs::permissions(folder, stdfs::perms::owner_all, stdfs::perm_options::add);
    EXPECT_EQ(answer.substr(0, answer.find('|')),
              "10 4321 kept KeyValueStore: " + path +
                  " can only be read; the saved values are used, but changes will not be kept")
        << answer;
    EXPECT_EQ(std::count(answer.begin(), answer.end(), '|'), 1) << "one line: " << answer;
    KeyValueStore again(path);
    EXPECT_EQ(again.getInt("Record", -1), 4321) << "the write was dropped";
}
