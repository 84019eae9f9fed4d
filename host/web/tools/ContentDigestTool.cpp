// ContentDigestTool.cpp — writes the digest of a content folder into a source file of the web
// build, which stamps its recordings with it: the page's pack is a copy of that folder made
// smaller for the network (its pictures in palettes), and a score server replays the page's
// runs with the folder itself. Compiled for Node (its file system is the machine's), with the
// desktop's own ContentDigest, so both hosts tell the same content by the same digest.
//   node content_digest.js CONTENT_DIR OUT_FILE
#include <cstdio>
#include <fstream>

#include "ContentDigest.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: content_digest CONTENT_DIR OUT_FILE\n", stderr);
        return 2;
    }
    const std::string digest = host::contentDigest(argv[1]);
    if (digest.empty()) {
        std::fprintf(stderr, "content_digest: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::trunc);
    out << "// Made by ContentDigestTool from " << argv[1] << ".\n"
        << "namespace host {\nconst char* builtContentDigest() { return \"" << digest << "\"; }\n}  // namespace host\n";
    return out.flush() ? 0 : 1;
}
