// CorpusMain.cpp — runs harnesses once over the files of their corpus folders.
//
//   fuzz_corpus                  every harness over tests/fuzz/corpus/<name>/
//   fuzz_corpus NAME...          those harnesses only
//   fuzz_corpus NAME FILE...     one harness over the given files (a finding, say)
// A crash or a sanitizer report ends the program; so does a harness without a corpus, since
// a check over nothing would pass whatever the reader does. Built without libFuzzer, so the
// quick regression check needs neither clang nor a fuzzing build.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzKit.h"

#ifndef SL_FUZZ_CORPUS_DIR
#define SL_FUZZ_CORPUS_DIR "tests/fuzz/corpus"
#endif

namespace {

std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `run` over `files`; the count run.
size_t runFiles(const std::string& name, fuzz::Harness run, std::vector<std::filesystem::path> files) {
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::vector<uint8_t> bytes = readAll(file);
        // Announced before, so the last line names the input of a crash.
        std::fprintf(stderr, "%s: %s\n", name.c_str(), file.filename().c_str());
        run(bytes.data(), bytes.size());
    }
    return files.size();
}

std::vector<std::filesystem::path> corpusOf(const std::string& name) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SL_FUZZ_CORPUS_DIR) + "/" + name, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    const auto& all = fuzz::harnesses();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && all.count(args[0]) && !all.count(args[1])) {
        const std::vector<std::filesystem::path> files(args.begin() + 1, args.end());
        std::printf("%s: %zu inputs\n", args[0].c_str(), runFiles(args[0], all.at(args[0]), files));
        return 0;
    }
    std::vector<std::string> names = args;
    if (names.empty())
        for (const auto& [name, run] : all) names.push_back(name);
    int status = 0;
    for (const std::string& name : names) {
        auto found = all.find(name);
        if (found == all.end()) {
            std::fprintf(stderr, "fuzz_corpus: no harness %s\n", name.c_str());
            status = 1;
            continue;
        }
        const size_t count = runFiles(name, found->second, corpusOf(name));
        if (count == 0) {
            std::fprintf(stderr, "fuzz_corpus: %s has no corpus in %s/%s\n", name.c_str(), SL_FUZZ_CORPUS_DIR,
                         name.c_str());
            status = 1;
        }
        std::printf("%s: %zu inputs\n", name.c_str(), count);
    }
    return status;
}
