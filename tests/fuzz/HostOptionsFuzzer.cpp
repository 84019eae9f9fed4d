// HostOptionsFuzzer.cpp — the desktop host's command line.
//
// The input is split at zero bytes into arguments. A command line that is accepted holds
// only values the host can use (counts and sizes positive, a frame time finite and
// positive); one that is refused says why.
#include <cmath>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "HostOptions.h"

namespace {

void parseCommandLine(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() <= 64; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(char(data[i]));
    }
    const host::ParseResult result = host::parseHostOptions(args);
    if (!result.ok) {
        fuzz::require(!result.error.empty(), "a refused command line without a reason");
        return;
    }
    const host::HostOptions& o = result.options;
    fuzz::require(o.frames >= 0, "a negative frame count");
    fuzz::require(o.fixedDt == 0 || (std::isfinite(o.fixedDt) && o.fixedDt > 0), "an unusable frame time");
    for (int side : {o.pixelWidth, o.pixelHeight, o.pointWidth, o.pointHeight})
        fuzz::require(side >= 0 && side <= 100000, "a size outside what a window can be");
    fuzz::require((o.pixelWidth == 0) == (o.pixelHeight == 0) && (o.pointWidth == 0) == (o.pointHeight == 0),
                  "half a size");
}

const fuzz::Registration harness("cmdline", &parseCommandLine);

}  // namespace
