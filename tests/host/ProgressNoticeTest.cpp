// The notice that progress is not being saved: posted once when the shared store cannot keep
// the changes (here: another process owns the save folder), and not at all when it can.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "ProgressNotice.h"
#include "eng/KeyValueStore.h"
#include "eng/Notice.h"

namespace {

using eng::KeyValueStore;

TEST(ProgressNotice, IsPostedOnceWhenTheSavesCannotBeKeptAndNotOtherwise) {
    sltest::TempDir owned("sl-notice"), free("sl-notice-free");
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t owner = fork();
    if (owner == 0) {
        // Another copy of the game, on the folder until told to go.
        KeyValueStore::setSaveDirectory(owned.path());
        KeyValueStore::shared().setInt("Scores", 1);
        char c = 1;
        ssize_t n = write(ready[1], &c, 1);
        n = read(release[0], &c, 1);
        (void)n;
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    host::announceUnkeptProgress();
    eng::Notices::instance().clear();
    KeyValueStore::setSaveDirectory(free.path());
    KeyValueStore::shared().setInt("Scores", 5);
    EXPECT_TRUE(eng::Notices::instance().take().empty()) << "a folder of its own keeps everything";

    KeyValueStore::setSaveDirectory(owned.path());
    KeyValueStore& store = KeyValueStore::shared();
    store.setInt("Scores", store.getInt("Scores", 0) + 10);
    store.setInt("Scores", store.getInt("Scores", 0) + 10);
    EXPECT_EQ(eng::Notices::instance().take(), std::vector<std::string>{"progressNotKept"});
    EXPECT_EQ(store.getInt("Scores", -1), 21) << "the session's points add up";

    ASSERT_EQ(write(release[1], &c, 1), 1);
    int status = 0;
    waitpid(owner, &status, 0);
    KeyValueStore::setChangesNotKeptHandler(nullptr);
    KeyValueStore::setSaveDirectory(free.path());
    EXPECT_EQ(KeyValueStore(owned.file("settings.sqlite")).getInt("Scores", -1), 1) << "the owner's saves";
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

}  // namespace
