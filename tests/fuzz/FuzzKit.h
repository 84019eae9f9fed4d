// FuzzKit.h — what every fuzz harness shares: a registry of harnesses, the engine they run
// in, a scratch file for readers that only take files, and a check that stops the run.
//
// A harness is one function that takes the bytes of one input and feeds them to one reader
// of outside data; it registers itself with one line:
//     static const fuzz::Registration harness("plist", &readPropertyList);
// The name is the harness's corpus folder under tests/fuzz/corpus/. Linked with libFuzzer's
// entry (FuzzEntry.cpp) a harness becomes a fuzzer of its own; linked together with the
// corpus runner (CorpusMain.cpp) every harness runs once over each file of its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzz {

/// Feeds one input to a reader.
using Harness = void (*)(const uint8_t* data, size_t size);

/// Every harness linked into this program, by name.
const std::map<std::string, Harness>& harnesses();

/// Constructing one registers `run` under `name`; meant for namespace-scope objects.
struct Registration {
    Registration(const char* name, Harness run);
};

/// Once per process: the headless engine with a renderer that wants pixels (so images are
/// decoded and text is rasterised as with a window), the real content folder with the
/// game's search paths, a scene running, and the log kept off stderr (SL_FUZZ_LOG=1 shows it).
void setUpEngine();

/// Ends one input: the scene loses its children, actions and listeners stop, and everything
/// waiting for release goes, so no input sees what the one before left behind.
void endInput();

/// Writes `data` to this process's scratch file ending in `suffix` and returns its path.
const std::string& scratchFile(const uint8_t* data, size_t size, const std::string& suffix);

/// The input as text.
inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Stops the run with `what` when `holds` is false: a broken promise of the reader is a
/// finding like a crash.
void require(bool holds, const char* what);

}  // namespace fuzz
