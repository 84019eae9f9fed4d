// What ./run and ./test build: ./run the program only (the window opens after the game's own
// build, not after every test, benchmark and fuzzer), ./test's build step everything. The
// scripts run for real in a copy of the project's scripts, with a cmake that only writes
// down how it was called and a program that only says it ran.
#include <gtest/gtest.h>
#include <sys/stat.h>  // chmod

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"

using hosttest::readFile;
using hosttest::runProgram;

namespace {

namespace fs = std::filesystem;

class BuildScripts : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root.file("scripts"));
        fs::create_directories(root.file("bin"));
        fs::create_directories(root.file("build/host/desktop"));
        fs::copy_file(std::string(SL_SOURCE_DIR) + "/run", root.file("run"));
        fs::copy_file(std::string(SL_SOURCE_DIR) + "/scripts/build", root.file("scripts/build"));
        script("scripts/install-deps", "#!/bin/sh\nexit 0\n");
        // Writes its arguments as one line, as a build that did work would say so.
        script("bin/cmake", "#!/bin/sh\necho \"$@\" >> \"" + root.file("cmake.calls") +
                                "\"\necho 'Building CXX object'\nexit 0\n");
        script("build/host/desktop/searchlight", "#!/bin/sh\necho \"ran $*\"\n");
    }
    void script(const std::string& name, const std::string& text) {
        std::ofstream(root.file(name)) << text;
        chmod(root.file(name).c_str(), 0755);
    }
    hosttest::ProgramResult run(const std::string& program, const std::vector<std::string>& args) {
        const char* path = std::getenv("PATH");
        return runProgram(root.file(program), args,
                          {"PATH=" + root.file("bin") + ":" + (path ? path : "/usr/bin:/bin"), "SL_JOBS=3"});
    }
    std::vector<std::string> buildCalls() const {
        std::vector<std::string> calls;
        std::istringstream lines(readFile(root.file("cmake.calls")));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("--build", 0) == 0) calls.push_back(line);
        return calls;
    }
    sltest::TempDir root{"sl-scripts"};
};

TEST_F(BuildScripts, RunBuildsTheProgramOnlyAndThenPlays) {
    hosttest::ProgramResult played = run("run", {"--frames", "5"});
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_EQ(buildCalls(),
              std::vector<std::string>{"--build " + root.file("build") + " -j 3 --target searchlight"});
    EXPECT_NE(played.out.find("ran --content " + root.file("content") + " --frames 5"), std::string::npos)
        << played.out;
}

TEST_F(BuildScripts, TheFullBuildBuildsEverything) {
    hosttest::ProgramResult built = run("scripts/build", {});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    EXPECT_EQ(buildCalls(), std::vector<std::string>{"--build " + root.file("build") + " -j 3"});
}

}  // namespace
