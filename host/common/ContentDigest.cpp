// ContentDigest.cpp — the files of a folder, sorted, through one digest.
#include "ContentDigest.h"

#include <algorithm>   // sort
#include <filesystem>  // the walk
#include <fstream>
#include <vector>

#include "Digest.h"

namespace host {

// Folds a folder's regular files into one digest in two passes: the walk collects relative paths
// with forward slashes, then each file is read in sorted order.
std::string contentDigest(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    if (ec) return {};
    // Directory iteration has no fixed order, so equal folders give equal digests only after this
    // sort.
    std::sort(files.begin(), files.end());
    Digest digest;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        std::ifstream in(fs::path(root) / name, std::ios::binary);
        if (!in) return {};
        digest.add(name);
        // Ends the name, so "a1" with size 2 and "a" with size 12 stay different.
        digest.add("\0", 1);
        digest.addNumber(static_cast<long long>(fs::file_size(fs::path(root) / name, ec)));
        // A short last read fails, but gcount() still counts its bytes, so the tail is added.
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
            digest.add(buffer.data(), size_t(in.gcount()));
    }
    return digest.hex();
}

}  // namespace host
