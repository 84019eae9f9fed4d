// LaterContent.h — the part of the content a page brings after its first frame.
//
// The page's program comes with what the loading screen's end and the main menu need; the
// battle's and the dialogs' atlases and the sounds come after the first frame, in one pack
// beside the page (searchlight-later.data). The content's `later.txt` lists the pack's files
// (path, start, length, and a picture's width and height): before the launch the engine is
// told of each, so screens are laid out with the pictures' real sizes and a battle waits for
// them. Once the pack has come its files are written into the content folder and the engine
// told they are there; a pack that cannot be fetched is asked for again, a little later
// each time. Depends on the engine's FileSystem, TextureCache and Log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

/// One file of the later pack, as `later.txt` lists it.
struct LaterFile {
    std::string path;  // in the content folder
    uint64_t start = 0, length = 0;
    int width = 0, height = 0;  // a picture's, else 0
};

/// The files listed by `list` (the text of `later.txt`); false, with `why`, when a line is
/// not "path start length width height" or names a path outside the content folder.
bool parseLaterList(const std::string& list, std::vector<LaterFile>& files, std::string& why);

/// Writes each file of `files` from `pack` under the content root `root`; false, with `why`,
/// when the pack is shorter than the list says or a file cannot be written.
bool unpackLater(const std::vector<LaterFile>& files, const uint8_t* pack, size_t size,
                 const std::string& root, std::string& why);

/// Reads the content root's `later.txt` and tells the engine of each file on its way; the
/// number of files (0 when there is no list: everything came with the page).
size_t awaitLaterContent(const std::string& root);

/// Fetches the later pack at `url` and unpacks it under `root`; then the engine hears that
/// the files are there, and the page's script (Module.searchlight.contentArrived).
void fetchLaterContent(const std::string& url, const std::string& root);

}  // namespace host
