// Files the program writes or reads are opened only when they are regular files, and never
// wait: a FIFO (with or without a reader), a device or a folder is refused at once; a missing
// file is created for writing; appending appends and replacing starts from empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EngineTest.h"
#include "eng/RegularFile.h"

namespace {

using eng::FileUse;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeThrough(const std::string& path, FileUse use, const std::string& text) {
    std::FILE* file = eng::openRegularFile(path, use);
    if (!file) return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

TEST(RegularFile, AnythingButARegularFileIsRefusedAtOnce) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's file system has no FIFOs or devices";
#endif
    sltest::TempDir dir("sl-regular");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader on the FIFO: an open for writing would no longer fail by itself.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const struct {
        std::string path;
        FileUse use;
        std::string why;
    } cases[] = {
        {fifo, FileUse::Append, eng::kNotARegularFile},
        {fifo, FileUse::Replace, eng::kNotARegularFile},
        {fifo, FileUse::Read, eng::kNotARegularFile},
        {"/dev/null", FileUse::Append, eng::kNotARegularFile},
        {"/dev/null", FileUse::Read, eng::kNotARegularFile},
        {dir.path(), FileUse::Read, eng::kNotARegularFile},
        {dir.path(), FileUse::Append, "Is a directory"},
        {dir.file("none/at/all"), FileUse::Replace, "No such file or directory"},
        {dir.file("missing"), FileUse::Read, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " for use " + std::to_string(int(c.use)));
        std::string why;
        std::FILE* file = eng::openRegularFile(c.path, c.use, &why);
        EXPECT_EQ(file, nullptr);
        if (file) std::fclose(file);
        EXPECT_EQ(why, c.why);
    }
    ::close(reader);
    // Without its reader a FIFO refuses a writer that does not wait (the open would block).
    std::string why;
    EXPECT_EQ(eng::openRegularFile(fifo, FileUse::Append, &why), nullptr);
    EXPECT_EQ(why, eng::kNotARegularFile);
    struct stat status {};
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "left as it was";
}

TEST(RegularFile, RegularFilesAreCreatedAppendedReplacedAndRead) {
    sltest::TempDir dir("sl-regular");
    const std::string path = dir.file("log.txt");
    ASSERT_TRUE(writeThrough(path, FileUse::Append, "one\n"));
    ASSERT_TRUE(writeThrough(path, FileUse::Append, "two\n"));
    EXPECT_EQ(contents(path), "one\ntwo\n");
    ASSERT_TRUE(writeThrough(path, FileUse::Replace, "three\n"));
    EXPECT_EQ(contents(path), "three\n");
    std::FILE* in = eng::openRegularFile(path, FileUse::Read);
    ASSERT_NE(in, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in), 6u);
    EXPECT_EQ(std::string(buffer), "three\n");
    std::fclose(in);
    // A created file gets the mode asked for (under the umask, which never adds rights).
    const std::string secret = dir.file("secret.log");
    std::FILE* made = eng::openRegularFile(secret, FileUse::Append, nullptr, 0600);
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    struct stat status {};
    ASSERT_EQ(stat(secret.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u);
    // A link to a regular file is that file.
    const std::string link = dir.file("link.txt");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(writeThrough(link, FileUse::Append, "four\n"));
    EXPECT_EQ(contents(path), "three\nfour\n");
}

}  // namespace
